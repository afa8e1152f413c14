#include "Messages.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

TEST(MessagesTest, AreaCountsAreGroupedByThousands) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 areas"},
        {1, "1 area"},
        {2, "2 areas"},
        {999, "999 areas"},
        {1000, "1,000 areas"},
        {1234, "1,234 areas"},
        {123456, "123,456 areas"},
        {1234567, "1,234,567 areas"},
    };
    for (const auto& [n, text] : cases) {
        EXPECT_EQ(AreaCountText(n), text);
    }
}

TEST(MessagesTest, ALockHolderIsNamedAsFarAsTheSystemTells) {
    const std::string head = "Another program holds FAREAS.KBN open for writing";
    EXPECT_EQ(DatabaseLockedText(4321, "kobran"), head + ": process 4321 (kobran).");
    EXPECT_EQ(DatabaseLockedText(4321, ""), head + ": process 4321.");
    EXPECT_EQ(DatabaseLockedText(0, ""), head + "; which one, the system does not say.");
    EXPECT_EQ(DatabaseLockedText(-1, "x"), head + "; which one, the system does not say.");
}

} // namespace
} // namespace kbl
