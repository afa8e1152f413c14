/*
 * Writes OEM text for listings and JSON from per-byte tables that the constructor fills once, so
 * the append methods only look up and concatenate. AppendJsonString serves text that is already
 * UTF-8 and calls the JSON library only when some byte needs it.
 */
#include "OemByteForms.h"

#include "DisplayWidth.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kbl {

namespace {

// The JSON library's own escape, without the quotes around it.
std::string JsonEscaped(std::string_view utf8) {
    // With the replace handler dump does not throw on malformed UTF-8; the false leaves non-ASCII
    // characters unescaped.
    const std::string quoted = nlohmann::json(std::string(utf8))
                                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return quoted.substr(1, quoted.size() - 2);
}

// Bytes that a JSON string holds as they are: printable ASCII but the quote and the backslash.
bool PlainJsonByte(unsigned char byte) {
    // Bytes from 0x80 up are not plain, so they reach the library, which checks them as UTF-8.
    return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
}

} // namespace

OemByteForms::OemByteForms(const Charset& charset) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string oem(1, static_cast<char>(byte));
        shown_[byte] = charset.DisplayFromOem(oem);
        shownWidth_[byte] = static_cast<std::uint8_t>(DisplayWidth(shown_[byte]));
        json_[byte] = JsonEscaped(charset.TextFromOem(oem));
    }
}

void OemByteForms::AppendShown(std::string& out, std::string_view oem, std::size_t columns) const {
    std::size_t width = 0;
    for (const char c : oem) {
        // char may be signed; without the cast, bytes from 0x80 up would index below the table.
        const auto byte = static_cast<std::uint8_t>(c);
        out += shown_[byte];
        width += shownWidth_[byte];
    }
    // Wider text is not cut: width 5 in 8 columns adds 3 spaces, width 9 adds none.
    out.append(width < columns ? columns - width : 0, ' ');
}

void OemByteForms::AppendJson(std::string& out, std::string_view oem) const {
    out += '"';
    for (const char c : oem) {
        out += json_[static_cast<std::uint8_t>(c)];
    }
    out += '"';
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    const bool plain = std::all_of(utf8.begin(), utf8.end(), [](char c) {
        return PlainJsonByte(static_cast<unsigned char>(c));
    });
    if (plain) {
        out.append(utf8);
    } else {
        out += JsonEscaped(utf8);
    }
    out += '"';
}

} // namespace kbl
