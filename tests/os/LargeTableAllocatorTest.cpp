#include "LargeTableAllocator.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace kbl {
namespace {

using Table = std::vector<std::uint64_t, LargeTableAllocator<std::uint64_t>>;

TEST(LargeTableAllocatorTest, TablesOfEverySizeKeepWhatTheyHoldAsTheyGrowAndShrink) {
    // From a few slots (ordinary memory) across the 2 MiB line to a table of many huge pages.
    Table table;
    for (std::uint64_t i = 0; i < 3'000'000; ++i) {
        table.push_back(i * 7);
        if (i == 10 || i == 262'143 || i == 262'144 || i == 2'999'999) {
            for (const std::uint64_t probe : {std::uint64_t{0}, i / 2, i}) {
                ASSERT_EQ(table[probe], probe * 7) << "after " << i;
            }
        }
    }
    Table().swap(table);
    EXPECT_TRUE(table.empty());
}

TEST(LargeTableAllocatorTest, ALargeTableStartsOnAHugePage) {
    LargeTableAllocator<std::uint64_t> allocator;
    constexpr std::size_t kCount = (std::size_t{5} << 20) / sizeof(std::uint64_t);
    std::uint64_t* table = allocator.allocate(kCount);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table) % (std::size_t{2} << 20), 0u);
    table[0] = 1;
    table[kCount - 1] = 2; // the whole of it is there to write
    EXPECT_EQ(table[0] + table[kCount - 1], 3u);
    allocator.deallocate(table, kCount);
}

} // namespace
} // namespace kbl
