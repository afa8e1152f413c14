#pragma once

// Column widths of UTF-8 text on a terminal, for output laid out in columns: East Asian wide
// characters take two columns, combining marks and format characters none, the rest one.

#include <cstddef>
#include <string>
#include <string_view>

namespace kbl {

std::size_t DisplayWidth(std::string_view utf8);

enum class Align { Left, Right };

// The text with spaces added to fill `columns` columns; a wider text comes back as it is.
std::string PadToWidth(std::string_view utf8, std::size_t columns, Align align = Align::Left);

// The text cut to show in `columns` columns, its last one an ellipsis where anything was cut;
// a text that fits comes back as it is.
std::string CutToWidth(std::string_view utf8, std::size_t columns);

} // namespace kbl
