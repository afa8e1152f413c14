#include "TagPattern.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

using namespace std::string_literals;

TEST(TagPattern, MatchesAsTheDatabaseComparesTags) {
    const Charset charset({1252, 437});
    struct Case {
        std::string pattern; // UTF-8
        std::string tag;     // as stored, DOS bytes
        bool matches;
    };
    const Case cases[] = {
        {"PCUTIL", "PCUTIL", true},
        {"pcutil", "PCUTIL", true},
        {"PCUTIL", "pcutil", true},
        {"PCUTI", "PCUTIL", false},
        {"PCUTIL", "PCUTI", false},
        {"", "", true},
        {"", "A", false},
        {"*", "", true},
        {"PC*", "PCUTIL", true},
        {"PC*", "XPC", false},
        {"*UTIL", "PCUTIL", true},
        {"*a*b*c", "AXXBXXBXC", true}, // the star gives back what the next step needs
        {"*a*b*c", "AXXBXXBXCD", false},
        {"PC?TIL", "PCUTIL", true},
        {"?", "", false},
        {"??", "A", false},
        {"[a-c]*", "BBS", true},
        {"[a-c]*", "DOS", false},
        {"[!a-c]*", "DOS", true},
        {"[^a]*", "ABC", false},
        {"[]]", "]", true},
        {"[!]]", "]", false},
        {"[a\\]]", "]", true},
        {"[", "[", true}, // not closed: itself
        {"a[b", "A[B", true},
        {"\\*", "*", true},
        {"\\*", "AB", false},
        {"\\?", "?", true},
        {"trailing\\", "TRAILING\\", true},
        // The DOS rules' case pairs beyond ASCII, whichever form was stored.
        {"k\xC3\xA4se", "K\x8ESE", true},
        {"K\xC3\x84SE", "k\x84se", true},
        {"[\xC3\xA4]*", "\x8E", true},
        // A character DOS has no byte for can be in no tag, and never acts as a wildcard.
        {"\xE2\x82\xAC", "?", false},
        {"\xE2\x82\xAC*", "\x80", false},
        {"[\xE2\x82\xAC"
         "a]",
         "A", true},
        // Every stored byte is a character: a NUL neither ends the tag nor escapes a ?.
        {"A?C", "A\0C"s, true},
        {"A", "A\0C"s, false},
        {"A*", "A\0C"s, true},
        // A glyph copied from a listing names the control byte the PC shows as it.
        {"\xE2\x98\xBA*", "\x01X", true},
        {"X\xC2\xA7", "X\x15", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pattern '" + c.pattern + "', tag '" + c.tag + "'");
        EXPECT_EQ(TagPattern(c.pattern, charset).Matches(c.tag), c.matches);
    }
}

TEST(TagPattern, FollowsTheCasePairsOfTheDosCodePageInUse) {
    // Cyrillic in 866: the pattern's lower-case letters find a tag stored in capitals.
    const Charset charset({1251, 866});
    EXPECT_TRUE(TagPattern("\xD0\xB0*", charset).Matches("\x80\x81"));  // а* vs АБ
    EXPECT_FALSE(TagPattern("\xD0\xB1*", charset).Matches("\x80\x81")); // б* vs АБ
}

} // namespace
} // namespace kbl
