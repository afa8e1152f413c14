#pragma once

// The two character-set conversions of the text helpers, over the code pages in force.

#include "platform/CodePage.h"

#include <string>
#include <string_view>

namespace kbl {

inline std::string ToOem(const Charset& charset, std::string_view ansi) {
    return charset.ToOem(ansi);
}

// Upper-cases by the case rules of the character set the text is in.
inline std::string UpperText(const Charset& charset, std::string_view text, TextSet set) {
    return charset.Upper(text, set);
}

} // namespace kbl
