/*
 * Checks text measured, padded and cut by terminal columns, where bytes, characters and columns
 * all differ. The samples mix ASCII, accented letters, wide characters and bytes that are not
 * UTF-8.
 */
#include "DisplayWidth.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

TEST(DisplayWidth, CountsColumnsNotBytes) {
    struct Case {
        const char* why;
        std::string text;
        std::size_t columns;
    };
    // Käse takes five bytes but four columns, the two wide characters six bytes and four columns.
    // The stray byte E9 still counts as one column.
    const Case cases[] = {
        {"ASCII", "abc", 3},
        {"a letter of two bytes", "K\xC3\xA4se", 4},
        {"a PC glyph of three bytes", "\xE2\x98\xBA", 1},
        {"East Asian wide", "\xE4\xB8\xAD\xE6\x96\x87", 4},
        {"combining acute accent", "e\xCC\x81", 1},
        {"not UTF-8", "caf\xE9", 4},
        {"empty", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DisplayWidth(c.text), c.columns);
    }
}

TEST(DisplayWidth, PadsToColumnsOnEitherSide) {
    EXPECT_EQ(PadToWidth("K\xC3\xA4se", 6), "K\xC3\xA4se  ");
    // The character fills two of the three columns, so one space goes in front.
    EXPECT_EQ(PadToWidth("\xE4\xB8\xAD", 3, Align::Right), " \xE4\xB8\xAD");
    EXPECT_EQ(PadToWidth("toolong", 3), "toolong");
}

TEST(DisplayWidth, CutsToColumnsWithAnEllipsis) {
    EXPECT_EQ(CutToWidth("abcdef", 6), "abcdef");
    // The ellipsis takes a column itself, which leaves three for letters.
    EXPECT_EQ(CutToWidth("abcdef", 4), "abc\xE2\x80\xA6");
    EXPECT_EQ(CutToWidth("K\xC3\xA4se!", 4), "K\xC3\xA4s\xE2\x80\xA6");
    // A wide character that would reach past the last column goes whole.
    EXPECT_EQ(CutToWidth("a\xE4\xB8\xAD\xE6\x96\x87", 4), "a\xE4\xB8\xAD\xE2\x80\xA6");
    // With the wide character and the ellipsis this would need 2 + 2 + 1 = 5 columns, so the
    // result stops at three and is not padded.
    EXPECT_EQ(CutToWidth("ab\xE4\xB8\xAD\xE6\x96\x87", 4), "ab\xE2\x80\xA6");
    EXPECT_EQ(CutToWidth("abc", 0), "");
}

} // namespace
} // namespace kbl
