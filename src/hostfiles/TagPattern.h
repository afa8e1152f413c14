#pragma once

// A shell-style pattern for tags ("PC*", "FIDO?", "[A-C]*UTIL"), matched as the database
// compares tags: upper-cased by the DOS rules on both sides, so a pattern without wildcards
// matches exactly the tag a lookup would find. It works on the stored DOS bytes: a ? is one
// DOS character, and a stored NUL or control byte is a character like any other.

#include "AreaDatabase.h"
#include "CodePage.h"

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

class TagPattern {
public:
    // The pattern in UTF-8: * any run of characters, ? one character, [...] one of a set
    // ([!...] or [^...] one not in it, a-z a range of DOS bytes), \ takes the next character
    // as itself. A character the DOS code page has no byte for matches no tag.
    TagPattern(std::string_view utf8, const Charset& charset);

    bool Matches(std::string_view tag) const;

private:
    using Set = std::bitset<256>;
    // One step of the pattern: a star, or one character out of a set.
    struct Step {
        bool star = false;
        Set set;
    };

    void Parse(const std::u32string& pattern);
    // The set of a bracket expression starting at pattern[i] ('['); moves i past it. False
    // when the bracket is not closed, so the '[' is a character of its own.
    bool ParseSet(const std::u32string& pattern, std::size_t& i, Set& set) const;
    void AddByte(std::uint8_t byte, Set& set) const;
    void AddCharacter(char32_t ch, Set& set) const;

    const Charset& charset_;
    std::vector<Step> steps_;
    mutable std::string key_; // the tag in the database's key form
};

} // namespace kbl
