#pragma once

// A UTF-8 text as its code points, each a hexadecimal number followed by a space: the form in
// which a test and a script in another language compare texts exactly.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unicode/utf8.h>

namespace kbl::test {

inline std::string CodePoints(const std::string& utf8) {
    std::string out;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    for (int32_t i = 0; i < length;) {
        UChar32 ch = 0;
        U8_NEXT(bytes, i, length, ch);
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x ", static_cast<unsigned>(ch));
        out += hex;
    }
    return out;
}

} // namespace kbl::test
