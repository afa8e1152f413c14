/*
 * Checks that a spool returns the appended text unchanged whether it stayed in memory, went to a
 * temporary file or was split between them. Rows are appended, drained once and compared with a
 * copy built alongside; faults in the file system decide where the text ends up.
 */
#include "platform/TextSpool.h"

#include "support/FaultyFileSystem.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

// Rows of 50 bytes: enough of them go past the memory limit several times over.
std::string Row(int i) {
    std::string row = std::to_string(i);
    row.resize(49, '.');
    return row + "\n";
}

TEST(TextSpool, GivesBackEverythingInOrderWhereverItWasKept) {
    struct Case {
        const char* where;
        bool failCreate;
        std::optional<std::uint64_t> writeBudget;
    };
    // 1'500'007 bytes are 30,000 rows and 7 bytes, so the budget ends inside a row and the text
    // has to go on from memory without a lost or repeated byte.
    const Case cases[] = {
        {"memory, then a temporary file", false, std::nullopt},
        {"no temporary file to be had", true, std::nullopt},
        {"a temporary file that fills up part-way", false, 1'500'007},
    };
    const int rows = 100'000; // 5 MB
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        test::FaultyFileSystem fs(SystemFileSystem());
        fs.faults.failCreate = c.failCreate;
        fs.faults.writeBudget = c.writeBudget;
        std::string expected;
        {
            TextSpool spool(fs);
            for (int i = 0; i < rows; ++i) {
                spool.Append(Row(i));
                expected += Row(i);
            }
            std::string got;
            EXPECT_TRUE(spool.Drain([&got](std::string_view text) { got.append(text); }));
            EXPECT_TRUE(got == expected);
            std::string again;
            // The first Drain empties the spool, so a second one succeeds and gives nothing.
            EXPECT_TRUE(spool.Drain([&again](std::string_view text) { again.append(text); }));
            EXPECT_EQ(again, "");
        }
        // The spool has gone out of scope, so its temporary file must be closed by now.
        EXPECT_EQ(fs.openFiles, 0);
    }
}

TEST(TextSpool, ATemporaryFileThatCannotBeReadBackIsTold) {
    test::FaultyFileSystem fs(SystemFileSystem());
    fs.faults.readBudget = 1000;
    TextSpool spool(fs);
    std::string expected;
    for (int i = 0; i < 30'000; ++i) {
        spool.Append(Row(i));
        expected += Row(i);
    }
    std::string got;
    EXPECT_FALSE(spool.Drain([&got](std::string_view text) { got.append(text); }));
    EXPECT_EQ(got, expected.substr(0, 1000)); // what came before the failure, nothing after
}

} // namespace
} // namespace kbl
