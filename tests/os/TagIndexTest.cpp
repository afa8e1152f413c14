#include "TagIndex.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kbl {
namespace {

TEST(TagIndex, FindsEveryInsertedTagAcrossGrowthAndNothingElse) {
    TagIndex index;
    EXPECT_FALSE(index.Contains("A"));
    for (int i = 0; i < 20000; ++i) {
        ASSERT_TRUE(index.Insert("T" + std::to_string(i)));
    }
    EXPECT_FALSE(index.Insert("T123")); // already there
    EXPECT_EQ(index.size(), 20000u);
    for (int i = 0; i < 20000; ++i) {
        ASSERT_TRUE(index.Contains("T" + std::to_string(i))) << i;
    }
    for (const char* absent : {"T20000", "T", "", "t1", "T1 "}) {
        EXPECT_FALSE(index.Contains(absent)) << absent;
    }
    EXPECT_TRUE(index.Insert(""));
    EXPECT_TRUE(index.Contains(""));
    const std::string binary("\0\xFF\x1A", 3);
    EXPECT_TRUE(index.Insert(binary));
    EXPECT_TRUE(index.Contains(binary));
    EXPECT_FALSE(index.Contains(std::string(300, 'x')));
    index.Clear();
    EXPECT_FALSE(index.Contains("T1"));
}

// Tags whose slot is the table's last go on at its first: found there, and a probe for one not
// inserted ends at the first empty slot behind them.
TEST(TagIndex, ProbesWrapFromTheLastSlotToTheFirst) {
    std::vector<std::string> last; // tags the smallest table puts into its last slot
    for (int i = 0; last.size() < 4; ++i) {
        std::string tag = "W" + std::to_string(i);
        if (TagIndex::Hash(tag) >= 0xF0000000u) {
            last.push_back(std::move(tag));
        }
    }
    TagIndex index;
    index.Reserve(3); // sixteen slots
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(index.Insert(last[i]));
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(index.Contains(last[i]));
        EXPECT_FALSE(index.Insert(last[i]));
    }
    EXPECT_FALSE(index.Contains(last[3]));
    EXPECT_EQ(index.size(), 3u);
}

TEST(TagIndex, KeepsTheNumberATagWasFirstGiven) {
    TagIndex index;
    for (std::uint64_t i = 0; i < 5000; ++i) {
        ASSERT_EQ(index.FindOrInsert("T" + std::to_string(i), i + 1), i + 1);
    }
    for (std::uint64_t i = 0; i < 5000; ++i) {
        ASSERT_EQ(index.FindOrInsert("T" + std::to_string(i), 99999), i + 1) << i;
    }
    EXPECT_EQ(index.FindOrInsert(std::string(255, 'x'), UINT64_MAX), UINT64_MAX);
    EXPECT_EQ(index.FindOrInsert(std::string(255, 'x'), 0), UINT64_MAX);
    EXPECT_TRUE(index.Contains("T4999"));
    EXPECT_EQ(index.size(), 5001u);
    // Find gives the same numbers and adds nothing.
    EXPECT_EQ(index.Find("T0"), 1u);
    EXPECT_EQ(index.Find("T4999"), 5000u);
    EXPECT_EQ(index.Find(std::string(255, 'x')), UINT64_MAX);
    EXPECT_EQ(index.Find("T5000"), std::nullopt);
    EXPECT_EQ(index.Find(std::string(256, 'x')), std::nullopt);
    EXPECT_EQ(index.size(), 5001u);
    EXPECT_EQ(TagIndex().Find("T0"), std::nullopt);
}

// Tags are stored in blocks: a tag that no longer fits the last one starts the next, and both
// kinds of index find every tag across the seams.
TEST(TagIndex, LongTagsAcrossManyBlocksStayWholeInBothKinds) {
    const auto tagOf = [](int i) {
        std::string tag(255, static_cast<char>('A' + i % 26));
        tag.replace(0, std::to_string(i).size(), std::to_string(i));
        return tag;
    };
    TagIndex set;
    TagIndex numbered;
    for (int i = 0; i < 12000; ++i) { // about 3 MiB of tags
        ASSERT_TRUE(set.Insert(tagOf(i)));
        ASSERT_EQ(numbered.FindOrInsert(tagOf(i), 7u * i), 7u * i);
    }
    for (int i = 0; i < 12000; ++i) {
        ASSERT_TRUE(set.Contains(tagOf(i))) << i;
        ASSERT_EQ(numbered.FindOrInsert(tagOf(i), 1), 7u * i) << i;
        ASSERT_EQ(numbered.Find(tagOf(i)), 7u * i) << i;
    }
    EXPECT_FALSE(set.Contains(tagOf(12000)));
    EXPECT_EQ(set.Find(tagOf(1)), std::nullopt); // a set keeps no numbers
    // A set has no numbers to give back.
    EXPECT_THROW((void)set.FindOrInsert("X", 1), std::logic_error);
    set.Clear();
    EXPECT_EQ(set.FindOrInsert("X", 5), 5u);
}

TEST(TagIndex, PrefetchedBatchInsertMatchesPlainInsert) {
    TagIndex index;
    index.Reserve(3);
    const std::string tags[] = {"AREA", "FILES", "AREA"};
    for (const auto& tag : tags) {
        index.Prefetch(TagIndex::Hash(tag));
    }
    EXPECT_TRUE(index.Insert(tags[0], TagIndex::Hash(tags[0])));
    EXPECT_TRUE(index.Insert(tags[1], TagIndex::Hash(tags[1])));
    EXPECT_FALSE(index.Insert(tags[2], TagIndex::Hash(tags[2])));
    EXPECT_TRUE(index.Contains("FILES"));
}

} // namespace
} // namespace kbl
