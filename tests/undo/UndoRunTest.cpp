#include "UndoRun.h"

#include "ImportRun.h"
#include "UndoJournal.h"
#include "support/AreaList.h"
#include "support/ExpectedRecord.h"
#include "support/HostFixture.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace kbl {
namespace {

using test::Exists;
using test::ReadBytes;
using test::ReadText;
using test::WriteBytes;
using test::WriteText;
using Shown = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

const std::string kRefused =
    "Error: The area file has changed since the last import; nothing was undone.";
const std::string kCannotWriteJournal =
    "Error: Cannot write KBLUNDO.DAT; this import cannot be undone.";

class UndoRunTest : public ::testing::Test {
public:
    void SetUp() override { f.WriteDatabase({"OLD1", "OLD2"}); }

    std::string List(const std::string& text, const std::string& name = "areas.txt") {
        WriteText(f.Path(name), text);
        return f.Path(name);
    }
    RunOutcome Import(const std::string& list, bool keepJournal = true) {
        RunRequest request = test::Request(list);
        request.keepJournal = keepJournal;
        return ImportRun(f.context, request);
    }
    Outcome Undo(bool dryRun = false) {
        f.boxes.shown.clear();
        f.boxes.details.clear();
        return UndoRun(f.context, UndoRequest{dryRun});
    }
    std::string Journal() const { return ReadText(f.Path("KBLUNDO.DAT")); }
    bool HasJournal() const { return Exists(f.Path("KBLUNDO.DAT")); }
    // "2026-12-22 14:03" of the journal there.
    std::string When() const {
        const std::string text = Journal();
        const auto at = text.find("time=") + 5;
        return text.substr(at, 10) + " " + text.substr(at + 11, 5);
    }
    // Everything undo may change, to compare before and after.
    struct State {
        Bytes database;
        std::string journal;
        bool index;
        bool operator==(const State&) const = default;
    };
    State Now() const {
        return {f.DatabaseBytes(), HasJournal() ? Journal() : "(none)",
                Exists(f.Path("FAREAS.IDX"))};
    }

    test::HostFixture f;
};

TEST_F(UndoRunTest, ImportThenUndoGivesTheOriginalBytesAndLeavesNothingToUndo) {
    const Bytes original = f.DatabaseBytes();
    const auto list = List(test::AreaList(7) + "old1;Old;c:\\old;1\r\n");
    ASSERT_TRUE(Import(list).Succeeded());
    ASSERT_EQ(f.RecordCount(), 9u);
    WriteText(f.Path("FAREAS.IDX"), "index the host rebuilt");

    const std::string when = When();
    const Outcome undone = Undo();
    EXPECT_TRUE(undone.Succeeded());
    EXPECT_EQ(f.boxes.shown, (Shown{"Question: Remove the 7 areas added on " + when +
                                        " from areas.txt (AREA0, AREA1, AREA2, AREA3, AREA4, …)?",
                                    "Information: Undo complete. Removed areas: 7"}));
    EXPECT_EQ(f.boxes.details.front(), f.Path("FAREAS.KBN") + ": 9 areas → 2 areas");
    EXPECT_EQ(f.boxes.presets.back(), DefaultAnswer::No); // Enter removes nothing
    EXPECT_EQ(f.DatabaseBytes(), original);
    EXPECT_FALSE(Exists(f.Path("FAREAS.IDX")));
    EXPECT_FALSE(HasJournal());
    EXPECT_FALSE(Exists(f.Path("KOBRAN.BSY")));
    EXPECT_EQ(f.fs.openFiles, 0);
    // Proven under the flag before the question, and again under it and the database's lock
    // before the cut; the index gone first, durably, then the cut, synced, the journal gone,
    // then the flag, each removal synced.
    const auto& log = f.fs.log;
    const auto cut = std::find(log.rbegin(), log.rend(), "lock FAREAS.KBN").base() - 1;
    ASSERT_EQ(*cut, "lock FAREAS.KBN");
    EXPECT_EQ(Shown(cut, log.end()),
              (Shown{"lock FAREAS.KBN", "remove FAREAS.IDX", "sync (directory)", "sync FAREAS.KBN",
                     "remove KBLUNDO.DAT", "sync (directory)", "close FAREAS.KBN",
                     "remove KOBRAN.BSY", "sync (directory)", "close KBLBSY.TMP"}));

    const Outcome again = Undo();
    EXPECT_FALSE(again.Succeeded());
    EXPECT_EQ(f.boxes.shown, Shown{"Error: Nothing to undo."});
    // The window informs rather than warns; the run still did not do what was asked.
    f.boxes.who = Speaker::Window;
    EXPECT_FALSE(Undo().Succeeded());
    EXPECT_EQ(f.boxes.shown, Shown{"Information: Nothing to undo."});
    EXPECT_EQ(f.DatabaseBytes(), original);
}

TEST_F(UndoRunTest, ItAsksFirstAndADryRunOnlySays) {
    const Bytes original = f.DatabaseBytes();
    ASSERT_TRUE(Import(List("one;;;\r\n")).Succeeded());
    const State imported = Now();

    const Outcome dry = Undo(true);
    EXPECT_TRUE(dry.Succeeded());
    EXPECT_EQ(f.boxes.shown, Shown{"Information: Undo would remove the 1 area added on " + When() +
                                   " from areas.txt (ONE)."});
    EXPECT_EQ(Now(), imported);

    f.boxes.answers = {false};
    EXPECT_FALSE(Undo().Succeeded());
    EXPECT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(Now(), imported);
    EXPECT_FALSE(Exists(f.Path("KOBRAN.BSY")));

    EXPECT_TRUE(Undo().Succeeded());
    EXPECT_EQ(f.DatabaseBytes(), original);
}

TEST_F(UndoRunTest, EveryChangeIsRefusedAndLeavesEveryByteAsItWas) {
    struct Case {
        const char* why;
        bool interrupted; // the journal of an import that was killed during its appends
        std::function<void(UndoRunTest&)> change;
    };
    auto atByte = [](UndoRunTest& t, std::size_t at) {
        Bytes db = t.f.DatabaseBytes();
        db[at] ^= 0x20;
        WriteBytes(t.f.Path("FAREAS.KBN"), db);
    };
    auto append = [](UndoRunTest& t, const std::string& tag) {
        Bytes db = t.f.DatabaseBytes();
        const Bytes record = test::TagOnlyRecord(tag);
        db.insert(db.end(), record.begin(), record.end());
        WriteBytes(t.f.Path("FAREAS.KBN"), db);
    };
    const Case cases[] = {
        {"a byte before the import", false, [&](UndoRunTest& t) { atByte(t, 2535 + 1); }},
        {"a byte of an added record", false, [&](UndoRunTest& t) { atByte(t, 3 * 2535 + 60); }},
        {"a record another program appended", false, [&](UndoRunTest& t) { append(t, "AREA0"); }},
        {"a byte cut off the end", false,
         [](UndoRunTest& t) {
             std::filesystem::resize_file(t.f.Path("FAREAS.KBN"), 5 * 2535 - 1);
         }},
        {"the database replaced by another name", false,
         [](UndoRunTest& t) {
             std::filesystem::rename(t.f.Path("FAREAS.KBN"), t.f.Path("fareas.kbn"));
         }},
        {"a journal of a different database", false,
         [](UndoRunTest& t) {
             test::HostFixture other;
             other.WriteDatabase({"OTHER1", "OTHER2"});
             RunRequest request = test::Request(t.f.Path("areas.txt"));
             ASSERT_TRUE(ImportRun(other.context, request).Succeeded());
             std::filesystem::copy_file(other.Path("KBLUNDO.DAT"), t.f.Path("KBLUNDO.DAT"),
                                        std::filesystem::copy_options::overwrite_existing);
         }},
        {"interrupted: a byte before the import", true, [&](UndoRunTest& t) { atByte(t, 10); }},
        {"interrupted: the list changed", true,
         [](UndoRunTest& t) { WriteText(t.f.Path("areas.txt"), test::AreaList(3) + "\r\n"); }},
        {"interrupted: the list is gone", true,
         [](UndoRunTest& t) { std::filesystem::remove(t.f.Path("areas.txt")); }},
        {"interrupted: a record whose tag is not the list's", true,
         [&](UndoRunTest& t) { append(t, "NOTINLIST"); }},
        {"interrupted: shorter than before the import", true,
         [](UndoRunTest& t) { std::filesystem::resize_file(t.f.Path("FAREAS.KBN"), 2535); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        f.WriteDatabase({"OLD1", "OLD2"});
        std::filesystem::remove(f.Path("fareas.kbn"));
        std::filesystem::remove(f.Path("KBLUNDO.DAT")); // the case before left its entry
        ASSERT_TRUE(Import(List(test::AreaList(3))).Succeeded());
        if (c.interrupted) {
            auto journal = ParseJournal(Journal());
            ASSERT_TRUE(journal);
            journal->end.reset();
            WriteText(f.Path("KBLUNDO.DAT"), FormatJournal(*journal));
        }
        c.change(*this);
        WriteText(f.Path("FAREAS.IDX"), "index");
        const State before = Now();
        const std::string list = ReadText(f.Path("areas.txt"));
        const Outcome outcome = Undo();
        EXPECT_FALSE(outcome.Succeeded());
        EXPECT_EQ(f.boxes.shown, Shown{kRefused});
        EXPECT_EQ(Now(), before);
        EXPECT_EQ(ReadText(f.Path("areas.txt")), list);
        EXPECT_FALSE(Exists(f.Path("KOBRAN.BSY")));
    }
}

TEST_F(UndoRunTest, AChangeWhileTheQuestionIsOpenIsRefusedToo) {
    ASSERT_TRUE(Import(List(test::AreaList(2))).Succeeded());
    f.boxes.onShow = [this] {
        if (f.boxes.shown.empty()) { // as the question is shown
            Bytes db = f.DatabaseBytes();
            db[100] ^= 1;
            WriteBytes(f.Path("FAREAS.KBN"), db);
        }
    };
    const State before = [&] {
        State s = Now();
        s.database[100] ^= 1;
        return s;
    }();
    EXPECT_FALSE(Undo().Succeeded());
    EXPECT_EQ(f.boxes.shown.back(), kRefused);
    EXPECT_EQ(Now(), before);
}

// An interrupted import's undo is proven by the list: one more of its records appended while
// the question is open (a run of the list still going, say), or the list edited to the very
// same size, is a change.
TEST_F(UndoRunTest, AnInterruptedImportsUndoRefusesAGrownPlanOrAnEditedList) {
    const auto list = List(test::AreaList(3));
    ASSERT_TRUE(Import(list).Succeeded());
    auto journal = ParseJournal(Journal());
    ASSERT_TRUE(journal);
    journal->end.reset();
    WriteText(f.Path("KBLUNDO.DAT"), FormatJournal(*journal));
    const Bytes whole = f.DatabaseBytes();
    const Bytes twoOfThree(whole.begin(), whole.end() - 2535);
    WriteBytes(f.Path("FAREAS.KBN"), twoOfThree);

    f.boxes.onShow = [&] {
        if (f.boxes.shown.empty()) { // as the question is shown
            WriteBytes(f.Path("FAREAS.KBN"), whole);
        }
    };
    const State grown = [&] {
        State s = Now();
        s.database = whole;
        return s;
    }();
    EXPECT_FALSE(Undo().Succeeded());
    EXPECT_EQ(f.boxes.shown.back(), kRefused);
    EXPECT_EQ(Now(), grown);
    f.boxes.onShow = nullptr;

    WriteBytes(f.Path("FAREAS.KBN"), twoOfThree);
    std::string text = ReadText(list);
    text[text.find("Area 1")] = 'a'; // a description: the same size and tags, other bytes
    WriteText(list, text);
    const State edited = Now();
    EXPECT_FALSE(Undo().Succeeded());
    EXPECT_EQ(f.boxes.shown, Shown{kRefused});
    EXPECT_EQ(Now(), edited);
}

// Nothing but the list proves which records an interrupted import wrote; a pipe's is gone.
TEST_F(UndoRunTest, AnInterruptedImportOfAPipedListIsRefusedWithItsReason) {
    ASSERT_TRUE(Import(List(test::AreaList(2))).Succeeded());
    auto journal = ParseJournal(Journal());
    ASSERT_TRUE(journal);
    journal->end.reset();
    journal->start.list = "-";
    WriteText(f.Path("KBLUNDO.DAT"), FormatJournal(*journal));
    const State before = Now();
    EXPECT_FALSE(Undo().Succeeded());
    EXPECT_EQ(f.boxes.shown,
              Shown{"Error: The last import was interrupted, and its list came from a pipe, "
                    "which cannot be read again to check which areas are its; nothing was "
                    "undone."});
    EXPECT_EQ(Now(), before);
}

// What a run killed during its appends leaves: the first step of its journal, some whole
// records and a torn one. A power cut on a file system that does not write data before a
// file's new length leaves records of zeros where unsynced ones were; they go with the import
// as a torn one does.
TEST_F(UndoRunTest, AnInterruptedImportIsTakenBackWithItsTornRecordOrItsRecordsOfZeros) {
    struct Case {
        const char* why;
        std::function<void(Bytes&)> leave; // from the database as the whole import left it
        std::string tags;
        std::string detail;
    };
    const std::string wrote =
        "That import was interrupted: these are the areas it wrote before it stopped.\n";
    const Case cases[] = {
        {"torn", [](Bytes& db) { db.resize(4 * 2535 + 700); }, "AREA0, AREA1",
         ": 4 areas → 2 areas\n" + wrote + "A partial record at the end is removed too."},
        {"zeros",
         [](Bytes& db) {
             std::fill(db.begin() + 3 * 2535, db.begin() + 4 * 2535, 0); // AREA1's record
             db.resize(6 * 2535, 0);
         },
         "AREA0, AREA2",
         ": 6 areas → 2 areas\n" + wrote +
             "Records an interruption left empty (all zeros) are removed too."},
    };
    const Bytes original = f.DatabaseBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WriteBytes(f.Path("FAREAS.KBN"), original);
        ASSERT_TRUE(Import(List(test::AreaList(3))).Succeeded());
        auto journal = ParseJournal(Journal());
        ASSERT_TRUE(journal);
        journal->end.reset();
        WriteText(f.Path("KBLUNDO.DAT"), FormatJournal(*journal));
        Bytes left = f.DatabaseBytes();
        c.leave(left);
        WriteBytes(f.Path("FAREAS.KBN"), left);

        const std::string when = When();
        EXPECT_TRUE(Undo().Succeeded());
        EXPECT_EQ(f.boxes.shown, (Shown{"Question: Remove the 2 areas added on " + when +
                                            " from areas.txt (" + c.tags + ")?",
                                        "Information: Undo complete. Removed areas: 2"}));
        EXPECT_EQ(f.boxes.details.front(), f.Path("FAREAS.KBN") + c.detail);
        EXPECT_EQ(f.DatabaseBytes(), original);
        EXPECT_FALSE(HasJournal());
    }
}

TEST_F(UndoRunTest, AnImportKilledBeforeItsFirstRecordHasNothingToUndo) {
    const Bytes original = f.DatabaseBytes();
    ASSERT_TRUE(Import(List(test::AreaList(3))).Succeeded());
    auto journal = ParseJournal(Journal());
    ASSERT_TRUE(journal);
    journal->end.reset();
    WriteText(f.Path("KBLUNDO.DAT"), FormatJournal(*journal));
    WriteBytes(f.Path("FAREAS.KBN"), original);

    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "undo");
        f.boxes.shown.clear();
        EXPECT_FALSE(Undo(dryRun).Succeeded());
        EXPECT_EQ(f.boxes.shown, Shown{"Error: Nothing to undo."});
        EXPECT_EQ(f.DatabaseBytes(), original);
        EXPECT_FALSE(Exists(f.Path("KOBRAN.BSY")));
        // Retired by the undo, not the dry run: left, it would take areas another program
        // appends later for that import's.
        EXPECT_EQ(HasJournal(), dryRun);
    }
}

TEST_F(UndoRunTest, APublishedListsAreasAndTheDirectoriesItMadeAreTakenBack) {
    const Bytes original = f.DatabaseBytes();
    const auto list =
        List("; echoes\r\nFIDONEWS_ARCHIVE FidoNews\r\nNODELIST Nodelists\r\n", "fido.na");
    RunRequest request = test::Request(list);
    request.format = ListFormat::EchoList;
    request.createDirectories = true;
    request.options.CB_OverwriteDest = true;
    request.options.E_Dest = "FILES\\%DOSNAME%";
    const auto importIt = [&] {
        ASSERT_TRUE(ImportRun(f.context, request).Succeeded());
        ASSERT_EQ(f.RecordCount(), 4u);
    };

    // The journal names the list's format and the directories the import made; undo takes
    // away those still empty, the deepest first, and leaves what something was put into.
    importIt();
    const std::string journal = Journal();
    EXPECT_NE(journal.find("format=echolist\n"), std::string::npos) << journal;
    EXPECT_NE(journal.find("directories-made=3\n"), std::string::npos) << journal;
    WriteText(f.Path("FILES/NODELIST/NODELIST.ZIP"), "a file the host filed meanwhile");
    EXPECT_TRUE(Undo().Succeeded());
    EXPECT_EQ(f.DatabaseBytes(), original);
    EXPECT_FALSE(Exists(f.Path("FILES/FIDONE~1")));
    EXPECT_TRUE(Exists(f.Path("FILES/NODELIST/NODELIST.ZIP")));

    // Interrupted, the records are known for the list's by its own format.
    std::filesystem::remove_all(f.Path("FILES"));
    importIt();
    auto interrupted = ParseJournal(Journal());
    ASSERT_TRUE(interrupted);
    interrupted->end.reset();
    WriteText(f.Path("KBLUNDO.DAT"), FormatJournal(*interrupted));
    EXPECT_TRUE(Undo().Succeeded()) << (f.boxes.shown.empty() ? "" : f.boxes.shown.back());
    EXPECT_EQ(f.DatabaseBytes(), original);
}

// The journal keeps the file type the list was read in, what auto chose included, so undo of
// an interrupted import reads the list's tags as the import did.
TEST_F(UndoRunTest, AnInterruptedUtf8ImportIsProvedByItsOwnFileType) {
    const Bytes original = f.DatabaseBytes();
    RunRequest request = test::Request(List("\xEF\xBB\xBF"
                                            "m\xC3\xBCsik;;;\r\n\xC3\xA4rger;;;\r\n"),
                                       "Detect from the file");
    ASSERT_TRUE(ImportRun(f.context, request).Succeeded());
    auto journal = ParseJournal(Journal());
    ASSERT_TRUE(journal);
    EXPECT_NE(Journal().find("file-type=utf-8\n"), std::string::npos) << Journal();
    journal->end.reset();
    // Read as DOS text, the list's tags are others: the records are not the list's.
    journal->start.listSet = TextSet::Dos;
    WriteText(f.Path("KBLUNDO.DAT"), FormatJournal(*journal));
    EXPECT_FALSE(Undo().Succeeded());
    EXPECT_EQ(f.boxes.shown, Shown{kRefused});
    journal->start.listSet = TextSet::Utf8;
    WriteText(f.Path("KBLUNDO.DAT"), FormatJournal(*journal));
    EXPECT_TRUE(Undo().Succeeded()) << (f.boxes.shown.empty() ? "" : f.boxes.shown.back());
    EXPECT_EQ(f.DatabaseBytes(), original);
}

// A host directory given relative to the working directory (--host-dir kobran) gets the
// directories of destinations without a drive under it. Undo must find them again, and the
// import's own journal must not be one that undo refuses to read.
TEST_F(UndoRunTest, DirectoriesMadeUnderARelativeHostDirectoryAreTakenBack) {
    const Bytes original = f.DatabaseBytes();
    HostDirectory relative(f.resolver, std::filesystem::relative(f.dir.path()).string() + "/");
    ImportContext context{f.charset, relative, f.boxes, f.progress, f.stop};
    RunRequest request = test::Request(List("a;;FILES\\A;\r\n"));
    request.createDirectories = true;
    ASSERT_TRUE(ImportRun(context, request).Succeeded());
    ASSERT_TRUE(Exists(f.Path("FILES/A")));
    EXPECT_NE(Journal().find("directory=/"), std::string::npos) << Journal();

    f.boxes.shown.clear();
    EXPECT_TRUE(UndoRun(context, UndoRequest{false}).Succeeded())
        << (f.boxes.shown.empty() ? "" : f.boxes.shown.back());
    EXPECT_EQ(f.DatabaseBytes(), original);
    EXPECT_FALSE(Exists(f.Path("FILES")));
}

// An edited journal may name any directory: undo removes only those below the host directory
// and the drives, names them before, and says which it left.
TEST_F(UndoRunTest, OnlyDirectoriesWhereDestinationsLeadAreRemovedAndTheyAreNamed) {
    const Bytes original = f.DatabaseBytes();
    RunRequest request = test::Request(List("a;;FILES\\A;\r\nb;;FILES\\B;\r\nc;;FILES\\C;\r\n"
                                            "d;;FILES\\D;\r\ne;;FILES\\E;\r\nf;;FILES\\F;\r\n"));
    request.createDirectories = true;
    ASSERT_TRUE(ImportRun(f.context, request).Succeeded());
    test::TempDir elsewhere;
    std::filesystem::create_directory(elsewhere / "EMPTY");
    auto journal = ParseJournal(Journal());
    ASSERT_TRUE(journal && journal->end);
    journal->end->directories.push_back(elsewhere / "EMPTY");
    WriteText(f.Path("KBLUNDO.DAT"), FormatJournal(*journal));
    const std::string files = std::filesystem::absolute(f.Path("FILES")).lexically_normal();

    const std::string named = "Directories that go too when empty: " + files + "/F, " + files +
                              "/E, " + files + "/D, " + files + "/C, " + files + "/B, …";
    EXPECT_TRUE(Undo(true).Succeeded());
    ASSERT_EQ(f.boxes.details.size(), 1u);
    EXPECT_NE(f.boxes.details[0].find("\n" + named), std::string::npos) << f.boxes.details[0];
    EXPECT_TRUE(Undo().Succeeded());
    EXPECT_NE(f.boxes.details.front().find("\n" + named), std::string::npos);
    EXPECT_EQ(f.boxes.shown.back(), "Information: Undo complete. Removed areas: 6");
    EXPECT_EQ(f.boxes.details.back(),
              "Left: " + (elsewhere / "EMPTY") + " (outside the mapped drives)");
    EXPECT_EQ(f.DatabaseBytes(), original);
    EXPECT_FALSE(Exists(f.Path("FILES")));
    EXPECT_TRUE(std::filesystem::is_directory(elsewhere / "EMPTY"));
}

TEST_F(UndoRunTest, AnImportOfOnlyExistingAreasKeepsTheEarlierJournal) {
    const Bytes original = f.DatabaseBytes();
    const auto list = List(test::AreaList(4));
    ASSERT_TRUE(Import(list).Succeeded());
    const std::string journal = Journal();
    ASSERT_TRUE(Import(list).Succeeded()); // all four exist now
    EXPECT_EQ(f.boxes.shown.back(),
              "Information: Import complete. New areas: 0, existing areas: 4");
    EXPECT_EQ(Journal(), journal);
    // A preview (the dry run) never touches it either.
    RunRequest preview = test::Request(List(test::AreaList(2, 10), "more.txt"));
    preview.kind = RunKind::Preview;
    ASSERT_EQ(ImportRun(f.context, preview).stage, RunStage::Previewed);
    EXPECT_EQ(Journal(), journal);
    EXPECT_TRUE(Undo().Succeeded());
    EXPECT_EQ(f.DatabaseBytes(), original);
}

// An import whose first write fails (a full disk) appended nothing: the one before it is still
// the last import, and stays undoable, with or without a journal of its own.
TEST_F(UndoRunTest, AnImportThatAppendsNothingKeepsTheEarlierJournal) {
    const Bytes original = f.DatabaseBytes();
    for (const bool keepJournal : {true, false}) {
        SCOPED_TRACE(keepJournal ? "journal" : "no journal");
        f.WriteDatabase({"OLD1", "OLD2"});
        ASSERT_TRUE(Import(List(test::AreaList(3))).Succeeded());
        const std::string journal = Journal();
        const Bytes imported = f.DatabaseBytes();
        f.fs.faults.pathContains = "FAREAS.KBN";
        f.fs.faults.writeBudget = 0;
        EXPECT_FALSE(Import(List(test::AreaList(2, 50), "more.txt"), keepJournal).Succeeded());
        f.fs.faults = {};
        EXPECT_EQ(f.DatabaseBytes(), imported);
        EXPECT_EQ(Journal(), journal);
        EXPECT_FALSE(Exists(f.Path("KBLUNDO.TMP")));
        EXPECT_TRUE(Undo().Succeeded());
        EXPECT_EQ(f.DatabaseBytes(), original);
    }
    // With no earlier journal, none is left either.
    f.fs.faults.pathContains = "FAREAS.KBN";
    f.fs.faults.writeBudget = 0;
    EXPECT_FALSE(Import(List(test::AreaList(2, 50), "more.txt")).Succeeded());
    f.fs.faults = {};
    EXPECT_FALSE(HasJournal());
}

TEST_F(UndoRunTest, AJournalThatCannotBeWrittenIsSaidAndTheImportStillCompletes) {
    struct Case {
        const char* why;
        std::function<void(test::FaultyFileSystem&)> fault;
    };
    auto onJournal = [](void (*set)(test::Faults&)) {
        return [set](test::FaultyFileSystem& fs) {
            fs.faults.pathContains = "KBLUNDO";
            set(fs.faults);
        };
    };
    // The nth time a journal step renames its file, that rename fails.
    auto atStep = [](int step) {
        return [step](test::FaultyFileSystem& fs) {
            auto steps = std::make_shared<int>(0);
            fs.beforeCall = [&fs, steps, step](const std::string& call) {
                if (call == "rename KBLUNDO.DAT" && ++*steps == step) {
                    fs.faults.pathContains = "KBLUNDO";
                    fs.faults.failRename = true;
                } else if (call == "close FAREAS.KBN" || call == "remove KOBRAN.BSY") {
                    fs.faults = {};
                }
            };
        };
    };
    const Case cases[] = {
        {"step 1: create", onJournal([](test::Faults& x) { x.failCreate = true; })},
        {"step 1: write", onJournal([](test::Faults& x) { x.writeBudget = 20; })},
        {"step 1: sync", onJournal([](test::Faults& x) { x.failSync = true; })},
        {"step 1: rename", atStep(1)},
        {"step 1: directory sync",
         [](test::FaultyFileSystem& fs) { fs.faults.failDirectorySync = true; }},
        {"step 2: rename", atStep(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // An earlier import's journal, which the failing one must not leave behind.
        f.fs.faults = {};
        f.fs.beforeCall = nullptr;
        f.WriteDatabase({"OLD1", "OLD2"});
        ASSERT_TRUE(Import(List(test::AreaList(2, 100), "first.txt")).Succeeded());
        ASSERT_TRUE(HasJournal());
        f.boxes.shown.clear();
        c.fault(f.fs);
        const RunOutcome outcome = Import(List(test::AreaList(70)));
        f.fs.faults = {};
        f.fs.beforeCall = nullptr;
        const std::string summary =
            "Information: Import complete. New areas: 70, existing areas: 0";
        // Both steps come before the summary: the second once the records are synced, before
        // any directory is made.
        EXPECT_EQ(f.boxes.shown, (Shown{"Question: Start import?", kCannotWriteJournal, summary}));
        EXPECT_FALSE(outcome.Succeeded()); // kbl-import exits 1
        EXPECT_EQ(f.RecordCount(), 74u);
        EXPECT_FALSE(HasJournal());
        EXPECT_FALSE(Exists(f.Path("KBLUNDO.TMP")));
        EXPECT_FALSE(Exists(f.Path("KOBRAN.BSY")));
        EXPECT_FALSE(Undo().Succeeded());
        EXPECT_EQ(f.boxes.shown, Shown{"Error: Nothing to undo."});
    }
}

// Without a journal an import adds no entry and leaves the history: its records fail the
// newest entry's proof, so nothing is undone past them. An interrupted newest entry goes,
// though: records of its own list behind it would pass its proof as its own.
TEST_F(UndoRunTest, NoJournalAddsNoEntryAndLeavesTheHistory) {
    const auto list = List(test::AreaList(2));
    ASSERT_TRUE(Import(list).Succeeded());
    const std::string journal = Journal();
    ASSERT_TRUE(Import(list, false).Succeeded()); // appends nothing: the journal still holds
    EXPECT_EQ(Journal(), journal);
    ASSERT_TRUE(Import(List(test::AreaList(1, 50), "more.txt"), false).Succeeded());
    EXPECT_EQ(Journal(), journal);
    EXPECT_EQ(f.RecordCount(), 5u);
    EXPECT_FALSE(Undo().Succeeded());
    EXPECT_EQ(f.boxes.shown, Shown{kRefused});
    EXPECT_EQ(f.RecordCount(), 5u);

    // Killed after the first of its two records: then the same list again, without a journal.
    std::filesystem::remove(f.Path("KBLUNDO.DAT"));
    f.WriteDatabase({"OLD1", "OLD2"});
    ASSERT_TRUE(Import(list).Succeeded());
    auto interrupted = ParseJournal(Journal());
    ASSERT_TRUE(interrupted);
    interrupted->end.reset();
    WriteText(f.Path("KBLUNDO.DAT"), FormatJournal(*interrupted));
    std::filesystem::resize_file(f.Path("FAREAS.KBN"), 3 * 2535);
    ASSERT_TRUE(Import(list, false).Succeeded());
    EXPECT_EQ(f.RecordCount(), 4u);
    EXPECT_FALSE(HasJournal());
    EXPECT_FALSE(Undo().Succeeded());
    EXPECT_EQ(f.boxes.shown, Shown{"Error: Nothing to undo."});
    EXPECT_EQ(f.RecordCount(), 4u);
}

TEST_F(UndoRunTest, AnUntrustedJournalIsNothingToUndo) {
    ASSERT_TRUE(Import(List(test::AreaList(2))).Succeeded());
    WriteText(f.Path("KBLUNDO.DAT"), Journal() + "extra=1\n");
    const State before = Now();
    EXPECT_FALSE(Undo().Succeeded());
    EXPECT_EQ(f.boxes.shown, Shown{"Error: Nothing to undo."});
    EXPECT_EQ(Now(), before);
}

TEST_F(UndoRunTest, UndoWaitsForNoFlagAndSaysWhoseItIs) {
    ASSERT_TRUE(Import(List(test::AreaList(2))).Succeeded());
    WriteText(f.Path("KOBRAN.BSY"), "Written by KOBCON\r\n");
    const State before = Now();
    EXPECT_FALSE(Undo().Succeeded());
    EXPECT_EQ(f.boxes.shown, Shown{"Error: KOBRAN/KOBCON/KOBLDR is busy in another task!"});
    EXPECT_EQ(f.boxes.details,
              Shown{"KOBRAN.BSY was written 0 min ago and says: Written by KOBCON"});
    EXPECT_EQ(Now(), before);
    EXPECT_TRUE(Exists(f.Path("KOBRAN.BSY")));
}

// A cut whose sync failed may not last, so the journal stays; once the database is back to
// what it was before the import, undo does the rest of what it started.
TEST_F(UndoRunTest, AnUndoStoppedAfterItsCutIsFinishedByTheNext) {
    const Bytes original = f.DatabaseBytes();
    ASSERT_TRUE(Import(List(test::AreaList(3))).Succeeded());
    WriteText(f.Path("FAREAS.IDX"), "index of the host");
    f.fs.faults.pathContains = "FAREAS.KBN";
    f.fs.faults.failSync = true;
    EXPECT_FALSE(Undo().Succeeded());
    f.fs.faults = {};
    EXPECT_EQ(f.boxes.shown.back(), "Error: Cannot write to Kobran Fileareas!");
    EXPECT_EQ(f.DatabaseBytes(), original);
    ASSERT_TRUE(HasJournal());

    const State cut = Now();
    EXPECT_TRUE(Undo(true).Succeeded());
    EXPECT_EQ(f.boxes.shown,
              Shown{"Information: The areas of the last import were already removed; undo would "
                    "finish the rest (its directories, FAREAS.IDX and KBLUNDO.DAT)."});
    EXPECT_EQ(Now(), cut);

    WriteText(f.Path("FAREAS.IDX"), "index of the host");
    EXPECT_TRUE(Undo().Succeeded());
    EXPECT_EQ(f.boxes.shown, Shown{"Information: Undo complete. Removed areas: 0 (the areas were "
                                   "already removed; the rest is done now)."});
    EXPECT_EQ(f.DatabaseBytes(), original);
    EXPECT_FALSE(HasJournal());
    EXPECT_FALSE(Exists(f.Path("FAREAS.IDX")));
    EXPECT_FALSE(Exists(f.Path("KOBRAN.BSY")));
    // Only the very bytes from before count as cut: another area there is a change.
    ASSERT_TRUE(Import(List(test::AreaList(3))).Succeeded());
    f.WriteDatabase({"OLD1", "OTHER"});
    EXPECT_FALSE(Undo().Succeeded());
    EXPECT_EQ(f.boxes.shown, Shown{kRefused});
    EXPECT_TRUE(HasJournal());
}

TEST_F(UndoRunTest, AFailedCutIsSaidAndKeepsTheJournal) {
    ASSERT_TRUE(Import(List(test::AreaList(2))).Succeeded());
    const State before = Now();
    f.fs.faults.pathContains = "FAREAS.KBN";
    f.fs.faults.failTruncate = true;
    EXPECT_FALSE(Undo().Succeeded());
    EXPECT_EQ(f.boxes.shown.back(), "Error: Cannot write to Kobran Fileareas!");
    EXPECT_EQ(Now(), before);
    f.fs.faults = {};
    EXPECT_TRUE(Undo().Succeeded());
}

} // namespace
} // namespace kbl
