#include "ImportRun.h"
#include "UndoHistoryCheck.h"
#include "UndoJournal.h"
#include "UndoRun.h"
#include "support/AreaList.h"
#include "support/HostFixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kbl {
namespace {

using test::Exists;
using test::WriteText;
using States = std::vector<UndoState>;

// What a step of a sequence does to the host directory.
enum class Step {
    Import,       // the next list, of two areas
    FailedImport, // the next list, whose first write fails: nothing appended
    NoJournal,    // the next list, without a journal
    HostEdit,     // the host changes a byte of an area the imports did not add
    Undo,         // answered Yes, and done
    UndoRefused,  // refused: nothing changes
    NothingToUndo,
};

class UndoHistoryTest : public ::testing::Test {
public:
    void SetUp() override { f.WriteDatabase({"OLD1", "OLD2"}); }

    void Do(Step step) {
        f.boxes.shown.clear();
        switch (step) {
        case Step::Import:
        case Step::NoJournal:
            ASSERT_TRUE(Import(step == Step::Import).Succeeded());
            break;
        case Step::FailedImport:
            f.fs.faults.pathContains = "FAREAS.KBN";
            f.fs.faults.writeBudget = 0;
            EXPECT_FALSE(Import(true).Succeeded());
            f.fs.faults = {};
            break;
        case Step::HostEdit: {
            auto db = f.DatabaseBytes();
            db[2535 + 40] ^= 0x01;
            test::WriteBytes(f.Path("FAREAS.KBN"), db);
            break;
        }
        case Step::Undo:
            EXPECT_TRUE(UndoRun(f.context, UndoRequest{}).Succeeded()) << Said();
            break;
        case Step::UndoRefused:
        case Step::NothingToUndo: {
            const auto before = f.DatabaseBytes();
            EXPECT_FALSE(UndoRun(f.context, UndoRequest{}).Succeeded());
            EXPECT_EQ(Said(), step == Step::UndoRefused ? "Error: The area file has changed since "
                                                          "the last import; nothing was undone."
                                                        : "Error: Nothing to undo.");
            EXPECT_EQ(f.DatabaseBytes(), before);
            break;
        }
        }
    }
    RunOutcome Import(bool keepJournal) {
        const std::string name = "list" + std::to_string(++lists_) + ".txt";
        WriteText(f.Path(name), test::AreaList(2, 10 * lists_));
        RunRequest request = test::Request(f.Path(name));
        request.keepJournal = keepJournal;
        return ImportRun(f.context, request);
    }
    std::string Said() const { return f.boxes.shown.empty() ? "" : f.boxes.shown.back(); }
    States History() const {
        States states;
        for (const auto& row : CheckUndoHistory(f.host).rows) {
            states.push_back(row.state);
        }
        return states;
    }

    test::HostFixture f;
    int lists_ = 0;
};

TEST_F(UndoHistoryTest, SequencesEndAsTheHistorySays) {
    using enum Step;
    using enum UndoState;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        States history;      // afterwards, newest first
        std::size_t records; // afterwards
    };
    const Case cases[] = {
        {"two imports", {Import, Import}, {Now, Later}, 6},
        {"two imports, one undo", {Import, Import, Undo}, {Now}, 4},
        {"two imports, two undos", {Import, Import, Undo, Undo, NothingToUndo}, {}, 2},
        {"a failed import makes no entry", {Import, FailedImport}, {Now}, 4},
        {"a failed import, then undo", {Import, FailedImport, Undo}, {}, 2},
        {"a host edit between two imports", {Import, HostEdit, Import}, {Now, Changed}, 6},
        {"undo stops at the import before the edit",
         {Import, HostEdit, Import, Undo, UndoRefused},
         {Changed},
         4},
        {"an edit after the last import blocks all",
         {Import, Import, HostEdit},
         {Changed, Blocked},
         6},
        {"an import without a journal blocks the older",
         {Import, NoJournal, UndoRefused},
         {Changed},
         6},
        {"seventeen imports keep sixteen", std::vector<Step>(17, Import),
         [] {
             States s(16, Later);
             s.front() = Now;
             return s;
         }(),
         36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f.WriteDatabase({"OLD1", "OLD2"});
        std::filesystem::remove(f.Path("KBLUNDO.DAT"));
        for (const Step step : c.steps) {
            Do(step);
        }
        EXPECT_EQ(History(), c.history);
        EXPECT_EQ(f.RecordCount(), c.records);
        EXPECT_EQ(Exists(f.Path("KBLUNDO.DAT")), !c.history.empty());
        EXPECT_FALSE(Exists(f.Path("KBLUNDO.TMP")));
    }
}

// The oldest of seventeen is gone: sixteen undos leave the first import's areas.
TEST_F(UndoHistoryTest, SixteenUndosGoBackToTheFirstImportAndNoFurther) {
    for (int i = 0; i < 17; ++i) {
        Do(Step::Import);
    }
    for (int i = 0; i < 16; ++i) {
        Do(Step::Undo);
    }
    EXPECT_EQ(f.RecordCount(), 4u);
    Do(Step::NothingToUndo);
}

// An entry of an import killed before its first record reached the disk is passed by: the
// import before it is taken back, and both go from the history.
TEST_F(UndoHistoryTest, AnEntryThatWroteNothingIsPassedBy) {
    Do(Step::Import);
    Do(Step::Import);
    auto history = ParseHistory(test::ReadText(f.Path("KBLUNDO.DAT")));
    ASSERT_TRUE(history);
    history->entries.front().end.reset();
    WriteText(f.Path("KBLUNDO.DAT"), FormatHistory(*history));
    std::filesystem::resize_file(f.Path("FAREAS.KBN"), 4 * 2535);
    EXPECT_EQ(History(), (States{UndoState::NothingWritten, UndoState::Now}));
    Do(Step::Undo);
    EXPECT_EQ(f.RecordCount(), 2u);
    EXPECT_FALSE(Exists(f.Path("KBLUNDO.DAT")));
}

// The history cannot be written after the cut: said, and the entry stays for the next undo,
// which finishes without asking and leaves the import before it.
TEST_F(UndoHistoryTest, AHistoryNotRewrittenAfterTheCutIsFinishedByTheNextUndo) {
    Do(Step::Import);
    Do(Step::Import);
    f.boxes.shown.clear();
    f.fs.faults.pathContains = "KBLUNDO";
    f.fs.faults.failRename = true;
    EXPECT_FALSE(UndoRun(f.context, UndoRequest{}).Succeeded());
    f.fs.faults = {};
    ASSERT_EQ(f.boxes.shown.size(), 3u);
    EXPECT_EQ(f.boxes.shown[0].rfind("Question: Remove the 2 areas", 0), 0u);
    EXPECT_EQ(f.boxes.shown[1],
              "Error: Cannot write KBLUNDO.DAT; the next undo finishes this one.");
    EXPECT_EQ(f.boxes.shown[2], "Information: Undo complete. Removed areas: 2");
    EXPECT_EQ(f.RecordCount(), 4u);
    EXPECT_EQ(History(), (States{UndoState::Now, UndoState::Later}));
    f.boxes.shown.clear();
    EXPECT_TRUE(UndoRun(f.context, UndoRequest{}).Succeeded());
    EXPECT_EQ(f.boxes.shown, std::vector<std::string>{"Information: Undo complete. Removed areas: "
                                                      "0 (the areas were already removed; the "
                                                      "rest is done now)."});
    EXPECT_EQ(History(), States{UndoState::Now});
    Do(Step::Undo);
    EXPECT_EQ(f.RecordCount(), 2u);
}

} // namespace
} // namespace kbl
