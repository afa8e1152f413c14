#pragma once

// Each byte of the DOS page in the forms output writes it in: as a PC shows it (UTF-8) with the
// terminal columns that takes, and as the content of a JSON string. A text of the host's is the
// sum of its bytes, so written a byte at a time from these tables, no row of a listing or a
// preview looks a character up twice.

#include "CodePage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kbl {

class OemByteForms {
public:
    explicit OemByteForms(const Charset& charset);

    // The text as shown (Charset::DisplayFromOem), then spaces up to `columns` columns.
    void AppendShown(std::string& out, std::string_view oem, std::size_t columns = 0) const;
    // The text's characters (Charset::TextFromOem) as a JSON string, quotes included.
    void AppendJson(std::string& out, std::string_view oem) const;

private:
    std::array<std::string, 256> shown_;
    std::array<std::uint8_t, 256> shownWidth_{};
    std::array<std::string, 256> json_;
};

// A UTF-8 text as a JSON string, quotes included, escaped as the JSON library escapes it; bytes
// that are no UTF-8 become U+FFFD.
void AppendJsonString(std::string& out, std::string_view utf8);

} // namespace kbl
