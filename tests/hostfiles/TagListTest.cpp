#include "TagList.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kbl {
namespace {

std::vector<std::string> Strings(const TagList& list) {
    return {list.begin(), list.end()};
}

// Every byte a stored tag may hold comes back as it went in, the empty tag and the longest one
// included, in order; cut back, the list keeps exactly its first tags and takes more after them.
TEST(TagListTest, KeepsTagsAsGivenInTheirOrder) {
    const std::vector<std::string> tags = {
        "PCUTIL", "", std::string(1, '\0'), "\x8E\xFF=%", std::string(255, 'T'), "LAST"};
    TagList list;
    for (const std::string& tag : tags) {
        list.push_back(tag);
    }
    EXPECT_EQ(list.size(), tags.size());
    EXPECT_EQ(Strings(list), tags);
    EXPECT_TRUE(list == tags);

    for (std::size_t keep :
         {tags.size() + 1, tags.size(), std::size_t{4}, std::size_t{1}, std::size_t{0}}) {
        SCOPED_TRACE(keep);
        TagList cut = list;
        cut.resize(keep);
        const std::vector<std::string> first(tags.begin(),
                                             tags.begin() + std::min(keep, tags.size()));
        EXPECT_EQ(Strings(cut), first);
        EXPECT_EQ(cut.empty(), first.empty());
        cut.push_back("NEXT");
        EXPECT_EQ(Strings(cut).back(), "NEXT");
        EXPECT_EQ(cut.size(), first.size() + 1);
    }
}

TEST(TagListTest, ComparesByTagsAndOrder) {
    const TagList list = {"A", "BC"};
    EXPECT_EQ(list, (TagList{"A", "BC"}));
    EXPECT_NE(list, (TagList{"BC", "A"}));
    EXPECT_NE(list, (TagList{"AB", "C"})); // the same bytes, split otherwise
    EXPECT_FALSE(list == (std::vector<std::string>{"A"}));
    EXPECT_FALSE(list == (std::vector<std::string>{"A", "BD"}));
    EXPECT_TRUE(TagList{} == std::vector<std::string>{});
}

TEST(TagListTest, ATagLongerThanItsLengthByteIsRefused) {
    TagList list;
    EXPECT_THROW(list.push_back(std::string(256, 'T')), std::length_error);
    EXPECT_TRUE(list.empty());
}

} // namespace
} // namespace kbl
