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
    EXPECT_EQ(PadToWidth("\xE4\xB8\xAD", 3, Align::Right), " \xE4\xB8\xAD");
    EXPECT_EQ(PadToWidth("toolong", 3), "toolong");
}

} // namespace
} // namespace kbl
