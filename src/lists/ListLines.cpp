/*
 * Gives out a list's lines one at a time, straight from the reader for the DOS and Windows sets
 * and through a second, raw buffer for UTF-8. Read drops a byte order mark once and passes the raw
 * line to Decode, which limits it by characters instead of bytes. The two flags are cleared at the
 * start of each Read, so they speak of the last line alone.
 */
#include "ListLines.h"

#include <algorithm>
#include <unicode/utf8.h>
#include <utility>

namespace kbl {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A UTF-8 character takes four bytes at the most: this many bytes hold a line's characters.
constexpr std::size_t kMaxUtf8Line = 4 * ImportFileReader::kMaxLine + kByteOrderMark.size();

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}

} // namespace

// The reader counts bytes, so a UTF-8 list needs 4 * 255 + 3 = 1023 of them to be sure of 255
// characters behind a mark.
ListLines::ListLines(File& file, TextSet set)
    : reader_(file, std::size_t{64} * 1024,
              set == TextSet::Utf8 ? kMaxUtf8Line : ImportFileReader::kMaxLine),
      set_(set) {}

ListLines::Next ListLines::Read(std::string& line) {
    cut_ = false;
    invalid_ = false;
    if (set_ != TextSet::Utf8) {
        const Next next = reader_.Read(line);
        cut_ = reader_.lineCut();
        return next;
    }
    const Next next = reader_.Read(raw_);
    if (next != Next::Line) {
        line.clear();
        return next;
    }
    // The exchange clears first_ whether or not a mark is found, so the same bytes on a later line
    // stay text.
    if (std::exchange(first_, false) && raw_.starts_with(kByteOrderMark)) {
        raw_.erase(0, kByteOrderMark.size());
    }
    cut_ = reader_.lineCut();
    Decode(line);
    return next;
}

void ListLines::Decode(std::string& line) {
    // In ASCII a byte is a character, so the line needs no decoding and the buffers are swapped
    // instead of copied.
    if (raw_.size() <= ImportFileReader::kMaxLine && IsAscii(raw_)) {
        line.swap(raw_);
        return;
    }
    line.clear();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(raw_.data());
    const auto length = static_cast<int32_t>(raw_.size());
    std::size_t characters = 0;
    for (int32_t i = 0; i < length; ++characters) {
        // Tested before the next character is read: a line of exactly 255 is whole, and a 256th
        // sets the flag.
        if (characters == ImportFileReader::kMaxLine) {
            cut_ = true;
            return;
        }
        const int32_t start = i;
        UChar32 ch = 0;
        U8_NEXT(bytes, i, length, ch);
        if (ch < 0) {
            invalid_ = true;
            i = start + 1; // each byte of a malformed sequence is one '?'
            line.push_back('?');
        } else {
            line.append(raw_, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
        }
    }
}

} // namespace kbl
