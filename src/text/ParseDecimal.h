#pragma once

// Strict decimal numbers for options and settings: digits only, a '-' only where the range has
// negative numbers, no '+', no spaces, no trailing text, no overflow. Window fields keep their
// own forgiving conversion (TextToInt); this one is for values a user types once and must mean
// exactly one number.

#include <optional>
#include <string_view>

namespace kbl {

// The number the text spells when it lies in [low, high]; nothing otherwise.
std::optional<int> ParseDecimal(std::string_view text, int low, int high);

} // namespace kbl
