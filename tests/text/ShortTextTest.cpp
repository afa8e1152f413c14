/*
 * Pins down the small text helpers: trimming, cutting, and conversion between text and numbers.
 * The trim tests run the same inputs through sibling functions, so that a change to one blank rule
 * shows up against the others. The bytes are spelled as escapes because the outcome depends on the
 * encoding each function assumes.
 */
#include "ShortText.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

using namespace std::string_literals;

struct TrimCase {
    std::string in;
    std::string rtrim, ltrim, trim, noSpaces;
};

TEST(ShortText, TrimFamilyKeepsTheirOwnBlankRules) {
    // The s suffix keeps the embedded NUL, where a plain literal would end. RTrim drops trailing
    // spaces, 0xFF and NUL; LTrim drops a leading 0x01 as well as spaces, but returns an all-blank
    // text unchanged. Tabs stay everywhere.
    const TrimCase cases[] = {
        {"ab \xFF\0 "s, "ab", "ab \xFF\0 "s, "ab", "ab\xFF\0"s},
        {"a\t", "a\t", "a\t", "a\t", "a\t"},
        {"\t\t", "\t\t", "\t\t", "\t\t", "\t\t"},
        {"  x ", "  x", "x ", "x", "x"},
        {"   ", "", "   ", "", ""},
        {" a b ", " a b", "a b ", "a b", "ab"},
        {" a  b ", " a  b", "a  b ", "a  b", "ab"},
        {"", "", "", "", ""},
        {"\x01 \x80z", "\x01 \x80z", "\x80z", "\x80z", "\x01\x80z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(RTrim(c.in), c.rtrim);
        EXPECT_EQ(LTrim(c.in), c.ltrim);
        EXPECT_EQ(Trim(c.in), c.trim);
        EXPECT_EQ(RemoveSpaces(c.in), c.noSpaces);
    }
}

// Windows text and UTF-8 keep 0xFF, a letter there, and lose the no-break space instead.
TEST(ShortText, WindowsAndUtf8TrimsKeepTheirLetters) {
    struct Case {
        std::string in;
        std::string windows, utf8;
    };
    // In Windows text 0xA0 alone is the no-break space; in UTF-8 it takes C2 A0. So the Windows
    // trim cuts the dagger E2 80 A0 to E2 80, while the UTF-8 trim must leave it whole.
    const Case cases[] = {
        {"ab \xFF\0 "s, "ab \xFF", "ab \xFF"},
        {"\xC8\xF1\xF2\xEE\xF0\xE8\xFF \xA0", "\xC8\xF1\xF2\xEE\xF0\xE8\xFF",
         "\xC8\xF1\xF2\xEE\xF0\xE8\xFF \xA0"},            // "История" + ... in 1251
        {"\xD1\x8F", "\xD1\x8F", "\xD1\x8F"},             // "я" in UTF-8
        {"x\xC2\xA0 \xC2\xA0\0"s, "x\xC2\xA0 \xC2", "x"}, // no-break spaces in UTF-8
        {"\xE2\x80\xA0", "\xE2\x80", "\xE2\x80\xA0"},     // a dagger is no space
        {"\x15x", "x", "x"}, // a control byte, not yet the DOS section sign
        {"  \xA7x\t", "\xA7x\t", "\xA7x\t"},
        {"   ", "", ""},
        {"\t\t", "\t\t", "\t\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TrimWindowsView(c.in), c.windows);
        EXPECT_EQ(TrimUtf8View(c.in), c.utf8);
    }
}

TEST(ShortText, Utf8PrefixNeverCutsACharacter) {
    // Five characters in 1 + 2 + 3 + 4 + 1 = 11 bytes. The prefix length counts characters: 2
    // gives three bytes, and 9 exceeds the five there are, giving the whole text.
    const std::string text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80z"; // a ä € 😀 z
    EXPECT_EQ(Utf8Length(text), 5u);
    EXPECT_EQ(Utf8Prefix(text, 0), "");
    EXPECT_EQ(Utf8Prefix(text, 2), "a\xC3\xA4");
    EXPECT_EQ(Utf8Prefix(text, 4), "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8Prefix(text, 9), text);
}

TEST(ShortText, TextToIntFollowsTheNumberRules) {
    struct Case {
        std::string in;
        std::optional<std::int32_t> out;
    };
    // Leading blanks are skipped, trailing ones refused. Hex fills the 32-bit pattern, so
    // $FFFFFFFF is -1, and the value rather than the digit count sets the limit: $000000001
    // passes, $100000000 does not.
    const Case cases[] = {
        {" 12", 12},
        {"12 ", std::nullopt},
        {"$1F", 31},
        {"$1f", 31},
        {"-1", -1},
        {"+7", 7},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"-$", std::nullopt},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483648", INT32_MIN},
        {"-2147483649", std::nullopt},
        {"$FFFFFFFF", -1},
        {"$000000001", 1},
        {"$100000000", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"abc", std::nullopt},
        {"1a", std::nullopt},
        {"0 ", std::nullopt},
        {"007", 7},
        {"<Ouf of importfile>", std::nullopt},
        {" -5", -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TextToInt(c.in), c.out);
    }
    EXPECT_EQ(TextToIntDef("abc", 0), 0);
    EXPECT_EQ(TextToIntDef("12", 0), 12);
}

TEST(ShortText, IntToTextAndCut) {
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(-42), "-42");
    EXPECT_EQ(IntToText(1000), "1000");
    EXPECT_EQ(CutTo("abcdef", 3), "abc");
    EXPECT_EQ(CutTo("ab", 3), "ab");
}

} // namespace
} // namespace kbl
