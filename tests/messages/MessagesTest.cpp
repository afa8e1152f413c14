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

// The texts this system adds show counts in one form, so a question's "99,980" is the
// result's too; the host's own summary and line numbers keep plain digits.
TEST(MessagesTest, AddedTextsGroupTheirCountsAndTheHostsOwnDoNot) {
    const std::pair<std::string, std::string> cases[] = {
        {UndoCompleteText(99980), "Undo complete. Removed areas: 99,980"},
        {DirectoriesText(1234, 0, false), "Directories created: 1,234, not created: 0"},
        {DirectoriesText(5, 12345, true),
         "Directories that would be created: 5, not created: 12,345"},
        {InterruptedText(100000, 99980),
         "Import interrupted at line 100000: 99,980 new areas written."},
        {SummaryText(99980, 1000), "Import complete. New areas: 99980, existing areas: 1000"},
        {FailureText(Failure::LineNotCorrect, "100000"), "Line 100000 not correct!"},
        {GroupedNumber(-1234567), "-1,234,567"},
        {GroupedNumber(999), "999"},
    };
    for (const auto& [said, wanted] : cases) {
        EXPECT_EQ(said, wanted);
    }
}

TEST(MessagesTest, ALockHolderIsNamedAsFarAsTheSystemTells) {
    const std::string head = "Another program holds FAREAS.KBN open for writing";
    EXPECT_EQ(DatabaseLockedText(4321, "kobran"), head + ": process 4321 (kobran).");
    EXPECT_EQ(DatabaseLockedText(4321, ""), head + ": process 4321.");
    EXPECT_EQ(DatabaseLockedText(0, ""), head + "; which one, the system does not say.");
    EXPECT_EQ(DatabaseLockedText(-1, "x"), head + "; which one, the system does not say.");
}

// Each kind by its own name, singular for one, and only the kinds found.
TEST(MessagesTest, AStrictImportNamesEachKindOfProblem) {
    const struct {
        std::int64_t warnings, duplicates, bad;
        const char* text;
    } cases[] = {
        {1, 0, 0, "1 warning"},
        {2, 0, 0, "2 warnings"},
        {0, 1, 0, "1 duplicate line"},
        {1, 1, 0, "1 warning, 1 duplicate line"},
        {3, 2, 1, "3 warnings, 2 duplicate lines, 1 bad line"},
        {0, 0, 2, "2 bad lines"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProblemsText(c.warnings, c.duplicates, c.bad), c.text);
    }
}

// The hint's command must run as it stands when pasted into a shell.
TEST(MessagesTest, AWordForTheShellIsQuotedOnlyWhenItMustBe) {
    const std::pair<const char*, const char*> cases[] = {
        {"/srv/kobran/", "/srv/kobran/"},
        {"/srv/kobran #2/", "'/srv/kobran #2/'"},
        {"/srv/it's/", "'/srv/it'\\''s/'"},
        {"C:\\KOBRAN\\", "'C:\\KOBRAN\\'"},
        {"$HOME", "'$HOME'"},
        {"", "''"},
    };
    for (const auto& [word, quoted] : cases) {
        EXPECT_EQ(ShellWord(word), quoted) << word;
    }
}

} // namespace
} // namespace kbl
