/*
 * Checks ParseDecimal against a table of texts with their bounds, where std::nullopt stands for a
 * refusal and so stays distinct from a parsed 0.
 */
#include "ParseDecimal.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

TEST(ParseDecimal, TakesPlainDigitsInRangeAndNothingElse) {
    struct Case {
        const char* text;
        int low;
        int high;
        std::optional<int> expected;
    };
    // Both bounds are inclusive: with 0 to 255, 255 passes and 256 does not. "-0" counts as 0, so
    // 1 to 255 refuses it. The lowest int is written -2147483647 - 1 because 2147483648 does not
    // fit an int before the minus applies.
    const Case cases[] = {
        {"0", 0, 255, 0},
        {"255", 0, 255, 255},
        {"0010", 0, 255, 10}, // length limits are the caller's
        {"256", 0, 255, std::nullopt},
        {"-1", -1, 40, -1},
        {"-2", -1, 40, std::nullopt},
        {"-0", -1, 40, 0},
        {"-0", 0, 255, 0}, // as in a range with negatives: every number option takes it alike
        {"-0", 1, 255, std::nullopt},
        {"-1", 0, 255, std::nullopt},
        {"+1", 0, 255, std::nullopt},
        {"--1", -1, 40, std::nullopt},
        {"-", -1, 40, std::nullopt},
        {"", 0, 255, std::nullopt},
        {" 1", 0, 255, std::nullopt},
        {"1 ", 0, 255, std::nullopt},
        {"1x", 0, 255, std::nullopt},
        {"$10", 0, 255, std::nullopt},
        {"0x10", 0, 255, std::nullopt},
        {"1e2", 0, 255, std::nullopt},
        {"99999999999999999999", 0, 65535, std::nullopt}, // overflow, not wrap-around
        {"4294967297", 0, 65535, std::nullopt},           // 2^32 + 1 does not become 1
        {"2147483647", 0, 2147483647, 2147483647},
        {"-2147483648", -2147483647 - 1, 0, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        // The quotes make the empty text and outer blanks visible in a failure message.
        SCOPED_TRACE(std::string("'") + c.text + "'");
        EXPECT_EQ(ParseDecimal(c.text, c.low, c.high), c.expected);
    }
}

} // namespace
} // namespace kbl
