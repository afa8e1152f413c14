#include "ParseDecimal.h"

#include <charconv>

namespace kbl {

std::optional<int> ParseDecimal(std::string_view text, int low, int high) {
    // "-0" is 0, in every range that holds 0; a range of no negative numbers refuses any other.
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    // from_chars would take a second '-' or nothing at all after the first.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') {
        return std::nullopt;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

} // namespace kbl
