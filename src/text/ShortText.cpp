/*
 * Trims, measures, cuts and parses byte strings. The right trims differ by character set, because
 * a byte that is blank in one set belongs to a letter in another, while all of them share one left
 * trim. The view functions do the work and the string versions copy their results, so a view lasts
 * only as long as the text it was taken from. Number parsing splits off blanks, sign and prefix in
 * TextToInt and leaves the digits to two helpers that work in 64 bits.
 */
#include "ShortText.h"

#include <algorithm>

namespace kbl {

std::string CutTo(std::string_view s, std::size_t n) {
    return std::string(s.substr(0, std::min(n, s.size())));
}

namespace {

// s without its trailing bytes of `blanks`.
std::string_view RTrimOf(std::string_view s, std::string_view blanks) {
    const std::size_t end = s.find_last_not_of(blanks);
    return s.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

using namespace std::string_view_literals;
// The sv suffix keeps the final zero byte in the set; a plain literal would end before it.
constexpr std::string_view kDosBlanks = " \xFF\0"sv;
constexpr std::string_view kWindowsBlanks = " \xA0\0"sv;

} // namespace

std::string_view RTrimView(std::string_view s) {
    return RTrimOf(s, kDosBlanks);
}

std::string_view LTrimView(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
        // be trimmed as blanks.
        if (static_cast<unsigned char>(s[i]) > 0x20) {
            return s.substr(i);
        }
    }
    return s;
}

std::string_view TrimView(std::string_view s) {
    // The right trim must come first: it empties a text of spaces, which the left trim alone would
    // return unchanged.
    return LTrimView(RTrimView(s));
}

std::string_view RTrimWindowsView(std::string_view s) {
    return RTrimOf(s, kWindowsBlanks);
}

std::string_view TrimWindowsView(std::string_view s) {
    return LTrimView(RTrimWindowsView(s));
}

std::string_view RTrimUtf8View(std::string_view s) {
    // Looping lets the kinds mix, as in a no-break space followed by a plain one. The no-break
    // space is matched as its two bytes, since a lone 0xA0 may end another character, such as "à"
    // (C3 A0).
    for (;;) {
        if (!s.empty() && (s.back() == ' ' || s.back() == '\0')) {
            s.remove_suffix(1);
        } else if (s.ends_with("\xC2\xA0")) { // 0xC2 never continues a character
            s.remove_suffix(2);
        } else {
            return s;
        }
    }
}

std::string_view TrimUtf8View(std::string_view s) {
    return LTrimView(RTrimUtf8View(s));
}

namespace {
bool ContinuesCharacter(char c) {
    // Continuation bytes have the top bits 10, that is 0x80 to 0xBF.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

std::size_t Utf8Length(std::string_view s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return !ContinuesCharacter(c); }));
}

std::string_view Utf8Prefix(std::string_view s, std::size_t n) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Stops at the first byte of character n + 1, so no character is split. For "aéb" and 2,
        // "a" and "é" are counted and the cut falls at "b", leaving 3 bytes.
        if (!ContinuesCharacter(s[i]) && characters++ == n) {
            return s.substr(0, i);
        }
    }
    return s;
}

std::string RTrim(std::string_view s) {
    return std::string(RTrimView(s));
}
std::string LTrim(std::string_view s) {
    return std::string(LTrimView(s));
}
std::string Trim(std::string_view s) {
    return std::string(TrimView(s));
}

void RemoveSpacesInto(std::string_view s, std::string& out) {
    out.resize(s.size());
    std::size_t n = 0;
    for (char c : s) {
        // Every byte is written, but the position moves on only past a non-space, so the next byte
        // overwrites a space. "a b" ends with n at 2. A reused `out` keeps its capacity between
        // calls.
        out[n] = c;
        n += c != ' ' ? 1 : 0;
    }
    out.resize(n);
}

std::string RemoveSpaces(std::string_view s) {
    std::string out;
    RemoveSpacesInto(s, out);
    return out;
}

bool IsBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::optional<std::int64_t> ParseHex(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    int significant = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0) {
            return std::nullopt;
        }
        // Leading zeros do not count towards the eight digits, so $0000000001 is 1, while nine
        // significant digits are refused before the value can outgrow 32 bits.
        if (value != 0 || d != 0) {
            if (++significant > 8) {
                return std::nullopt;
            }
        }
        value = value * 16 + static_cast<std::uint64_t>(d);
    }
    // All 32 bits are usable: $FFFFFFFF is -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int64_t> ParseDecimal(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Allows 2147483648, one above the largest int, so that TextToInt can still negate it to
        // the smallest one; without a minus sign it is refused there. Testing after each digit
        // also keeps long inputs from overflowing 64 bits.
        if (value > (std::int64_t{1} << 31)) {
            return std::nullopt;
        }
    }
    return value;
}

} // namespace

std::optional<std::int32_t> TextToInt(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // The sign stands before the prefix: "-$10" is -16, while "$-10" fails on the minus as a
    // digit.
    const bool hex = i < s.size() && s[i] == '$';
    const auto rest = s.substr(hex ? i + 1 : i);
    const auto parsed = hex ? ParseHex(rest) : ParseDecimal(rest);
    if (!parsed) {
        return std::nullopt;
    }
    std::int64_t value = negative ? -*parsed : *parsed;
    if (hex) {
        // Hexadecimal wraps to 32 bits instead of being range-checked: -$80000000 is 2147483648 in
        // 64 bits and comes back as -2147483648.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    if (value > INT32_MAX || value < INT32_MIN) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t TextToIntDef(std::string_view s, std::int32_t fallback) {
    return TextToInt(s).value_or(fallback);
}

std::string IntToText(std::int64_t value) {
    return std::to_string(value);
}

} // namespace kbl
