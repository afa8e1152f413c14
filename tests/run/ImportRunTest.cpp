/*
 * Runs ImportRun, and in one test UndoRun and RemoveBusyFlagRun, against a host directory built by
 * a fixture, then compares what the run left behind with what it should leave. The evidence comes
 * from four places: the database bytes, the presence of the index and busy flag files, the message
 * boxes and progress calls, and the file system log, which also fixes the order of steps. Tests
 * write a database and an import list first, set faults or hooks on the file system, and only then
 * start the run. Table-driven tests reuse one fixture for several cases, so they reset shared
 * state at the top of each loop.
 */
#include "ImportRun.h"

#include "BusyFlagRemoval.h"
#include "OptionLists.h"
#include "UndoRun.h"
#include "support/AreaList.h"
#include "support/ExpectedRecord.h"
#include "support/HostFixture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kbl {
namespace {

using test::Exists;
using test::ExpectedRecord;
using test::WriteText;
using Shown = std::vector<std::string>;

const std::string kAsk = "Question: Start import?";

// Googletest builds a new object for each TEST_F, so options, faults and recorded messages never
// pass from one test to the next. Inside a test they do carry over from run to run, which is why
// many bodies clear f.boxes.shown between runs.
class ImportRunTest : public ::testing::Test {
public:
    // Reads options at the time of the call, so a test has to change them before it calls Run. The
    // context is the fixture's own; tests that need another host directory build an ImportContext
    // themselves.
    RunOutcome Run(const std::string& name, const std::string& fileType = "DOS ASCII") {
        return ImportRun(f.context, test::Request(name, fileType, options));
    }
    // Writes to one fixed name, so a second call replaces the list of the first. The returned path
    // is what the run takes as the import file.
    std::string Import(const std::string& text) {
        WriteText(f.Path("areas.txt"), text);
        return f.Path("areas.txt");
    }
    bool FlagGone() const { return !Exists(f.Path("KOBRAN.BSY")); }
    // Runs `change` between the passes: when the import pass locks the database it opened.
    void BetweenPasses(std::function<void()> change) {
        // The hook keeps its own copy of change, because it is called long after this method has
        // returned. It stays set until someone assigns beforeCall again.
        f.fs.beforeCall = [change](const std::string& call) {
            if (call == "lock FAREAS.KBN") {
                change();
            }
        };
    }

    test::HostFixture f;
    // Changed directly by tests that need other settings, before they build their request.
    ImportOptions options = ImportOptions::StartValues();
    std::string hostPath; // the host directory setting of the next run
};

// Builds the record an import should append. The caller gives the stored form, not the typed one:
// tag and dest in upper case and dest with its closing backslash. Fields not set here keep the
// defaults of ExpectedRecord.
ExpectedRecord Area(const std::string& tag, const std::string& desc, const std::string& dest,
                    std::uint8_t group) {
    ExpectedRecord e;
    e.tag = tag;
    e.desc = desc;
    e.dest = dest;
    e.group = group;
    return e;
}

// Covers one run from question to summary. The list mixes both kinds of line end, has a blank line
// that is not counted, a tag already stored in other case, a directory with and one without a
// closing backslash, and a group that is no number and is stored as 0.
TEST_F(ImportRunTest, WholeRunAppendsNewAreasAndCleansUp) {
    f.WriteDatabase({"OLD"});
    WriteText(f.Path("FAREAS.IDX"), "index");
    const auto name = Import("pcutil;PC utilities;c:\\files\\pcutil;5\r\n"
                             "\r\n"
                             "old;Existing;c:\\old;1\n"
                             "games;Games;c:\\games\\;abc\r\n");
    const RunOutcome outcome = Run(name);
    EXPECT_EQ(outcome.stage, RunStage::Imported);
    EXPECT_EQ(f.boxes.shown,
              (Shown{kAsk, "Information: Import complete. New areas: 2, existing areas: 1"}));
    // One old record plus two new ones. This has to be an ASSERT, since the next lines read
    // records 1 and 2, which must exist.
    ASSERT_EQ(f.RecordCount(), 3u);
    EXPECT_EQ(f.Record(0), test::TagOnlyRecord("OLD"));
    EXPECT_EQ(f.Record(1), Area("PCUTIL", "PC utilities", "C:\\FILES\\PCUTIL\\", 5).Bytes());
    EXPECT_EQ(f.Record(2), Area("GAMES", "Games", "C:\\GAMES\\", 0).Bytes());
    EXPECT_FALSE(Exists(f.Path("FAREAS.IDX")));
    EXPECT_TRUE(FlagGone());
    EXPECT_EQ(f.fs.openFiles, 0);
    // The question counts the areas (the database's size, read-only). The list is opened once,
    // before the flag. The flag is locked before it says anything and stays open, locked, until
    // it is gone; the database is locked while it is written. The journal's first step is on
    // the disk before the first record is written, its second once the records are; each
    // replaces the journal in one rename. The index goes before the first record, in the
    // directory sync of the journal's first step, and the flag's removal is synced too.
    const Shown journalStep{"create KBLUNDO.TMP", "write KBLUNDO.TMP",  "sync KBLUNDO.TMP",
                            "close KBLUNDO.TMP",  "rename KBLUNDO.DAT", "sync (directory)"};
    // The flag is written whole under its temporary name, then linked into place.
    Shown expected{"open FAREAS.KBN",  "open areas.txt",  "create KBLBSY.TMP", "lock KBLBSY.TMP",
                   "write KBLBSY.TMP", "sync KBLBSY.TMP", "link KOBRAN.BSY",   "remove KBLBSY.TMP",
                   "open FAREAS.KBN",  "lock FAREAS.KBN", "remove FAREAS.IDX"};
    expected.insert(expected.end(), journalStep.begin(), journalStep.end());
    expected.insert(expected.end(), {"write FAREAS.KBN", "sync FAREAS.KBN", "close FAREAS.KBN"});
    expected.insert(expected.end(), journalStep.begin(), journalStep.end());
    expected.insert(expected.end(), {"remove KOBRAN.BSY", "sync (directory)", "close KBLBSY.TMP",
                                     "close areas.txt"});
    // Compares the complete log, so an extra, absent or moved file operation fails the test, even
    // when the files end up the same.
    EXPECT_EQ(f.fs.log, expected);
}

// A front end that asks for it gets the list's warnings in the summary, and the import pass's
// rows with a warning (and only those) before the summary is shown; a run with none says
// nothing of them.
TEST_F(ImportRunTest, SummaryCanGiveTheWarningsOfTheList) {
    struct Case {
        const char* list;
        std::string detail;
        std::vector<std::int64_t> warnedLines;
    };
    const Case cases[] = {
        {"a;;;300\r\nb;;;\r\n\r\nc;;;-1\r\n", "Warnings: 2", {1, 4}},
        {"a;;;3\r\nb;;;\r\n", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        f.WriteDatabase({});
        // The checks below count boxes from the start of this case, so those of the case before
        // must go.
        f.boxes.shown.clear();
        f.boxes.details.clear();
        f.boxes.answers = {true};
        RunRequest request = test::Request(Import(c.list), "DOS ASCII", options);
        request.kind = RunKind::CountedImport;
        request.warningsInSummary = true;
        std::vector<std::int64_t> told;
        // Starts as false and is set only in the callback, so the check at the end also proves
        // that the callback ran for the list without warnings.
        bool before = false;
        request.previewed = [&](const PreviewResult& preview) {
            // The records are in, and only "Start import?" was shown yet.
            before = f.RecordCount() > 0 && f.boxes.shown.size() == 1;
            for (const PreviewRow& row : preview.rows) {
                told.push_back(row.line);
            }
        };
        const RunOutcome outcome = ImportRun(f.context, request);
        EXPECT_EQ(outcome.stage, RunStage::Imported);
        ASSERT_EQ(f.boxes.shown.size(), 2u);
        // The summary is the last box, and its detail text is the last entry. Without warnings the
        // entry is there but empty.
        EXPECT_EQ(f.boxes.details.back(), c.detail);
        EXPECT_EQ(told, c.warnedLines);
        EXPECT_TRUE(before);
    }
}

// The check pass cannot show a bar, as the number of lines is not known yet. The import pass uses
// the count of the check pass: three lines give steps of 100 / (3 + 1), so 25, 50 and 75. Each
// position is set before its line number, and the window closes without reaching 100.
TEST_F(ImportRunTest, ProgressFollowsBothPassesInOrder) {
    f.WriteDatabase({});
    const auto name = Import("a;;;\r\nb;;;\r\nc;;;");
    EXPECT_TRUE(Run(name).Succeeded());
    const Shown expected{"Open",
                         "SetHeadline(Checking Importfile. Do not interrupt!)",
                         "SetLine(Line: )",
                         "SetBarVisible(false)",
                         "Show",
                         "SetLine(Line: 1)",
                         "SetLine(Line: 2)",
                         "SetLine(Line: 3)",
                         "Close",
                         "Open",
                         "SetHeadline(Importing new fileareas. Do not interrupt!)",
                         "SetLine(Line: )",
                         "SetBarVisible(true)",
                         "SetBarPosition(0)",
                         "Repaint",
                         "Show",
                         "SetBarPosition(25)",
                         "SetLine(Line: 1)",
                         "Repaint",
                         "SetBarPosition(50)",
                         "SetLine(Line: 2)",
                         "Repaint",
                         "SetBarPosition(75)",
                         "SetLine(Line: 3)",
                         "Repaint",
                         "Close"};
    EXPECT_EQ(f.progress.calls, expected);

    // A preview only reads: its headline does not ask the user not to interrupt it.
    f.progress.calls.clear();
    // The preview opens one window only, as it makes a single pass and no import pass follows.
    RunRequest preview = test::Request(name, "DOS ASCII", options);
    preview.kind = RunKind::Preview;
    preview.confirm = false;
    EXPECT_TRUE(ImportRun(f.context, preview).Succeeded());
    EXPECT_EQ(f.progress.calls,
              (Shown{"Open", "SetHeadline(Previewing Importfile. Nothing is written.)",
                     "SetLine(Line: )", "SetBarVisible(false)", "Show", "SetLine(Line: 1)",
                     "SetLine(Line: 2)", "SetLine(Line: 3)", "Close"}));
}

TEST_F(ImportRunTest, ProgressPositionRoundsToEvenAndStaysWithin100) {
    EXPECT_EQ(ProgressPosition(1, 3), 25);
    EXPECT_EQ(ProgressPosition(1, 7), 12); // 12.5 goes to the even 12
    EXPECT_EQ(ProgressPosition(3, 7), 38); // 37.5 goes to 38
    EXPECT_EQ(ProgressPosition(0, 0), 0);
    EXPECT_EQ(ProgressPosition(1, 0), 100);
    EXPECT_EQ(ProgressPosition(50, 3), 100); // the file grew since the check
}

// Both letters lie outside ASCII, so the tags match only if upper-casing follows the character set
// of the file. An ASCII-only conversion would store the third line as a new area.
TEST_F(ImportRunTest, ImportingTheSameFileTwiceAddsNothing) {
    // The same letter in either case, in the character set the file declares.
    const std::pair<std::string, std::string> sets[] = {{"DOS ASCII", "\x81\x9A"},
                                                        {"WINDOWS ANSI", "\xFC\xDC"}};
    for (const auto& [type, letters] : sets) {
        SCOPED_TRACE(type);
        f.WriteDatabase({});
        // A duplicate inside the file is caught from its first copy on.
        const auto name = Import(letters.substr(0, 1) + "ber;Desc;c:\\x;1\r\nb;B;c:\\b;2\r\n" +
                                 letters.substr(1, 1) + "BER;again;c:\\y;3\r\n");
        EXPECT_TRUE(Run(name, type).Succeeded());
        const auto first = f.DatabaseBytes();
        // Three lines but two records of 2535 bytes, because the third line repeats the tag of the
        // first.
        EXPECT_EQ(first.size(), 2u * 2535);
        f.boxes.shown.clear();
        EXPECT_TRUE(Run(name, type).Succeeded());
        // All three lines are existing areas now, the inner duplicate included. The byte
        // comparison below then shows that the second run left the database as it was.
        EXPECT_EQ(f.boxes.shown,
                  (Shown{kAsk, "Information: Import complete. New areas: 0, existing areas: 3"}));
        EXPECT_EQ(f.DatabaseBytes(), first);
        // Empties the list for the next character set, whose second run is checked against exactly
        // two boxes.
        f.boxes.shown.clear();
    }
}

// A tag is looked up once the line before it is in: a copy right behind its first line, or
// behind a line the format skips, is no new area.
TEST_F(ImportRunTest, ACopyRightBehindItsFirstLineIsNoNewArea) {
    struct Case {
        const char* list;
        std::vector<std::string> stored; // the tags appended, in order
        std::int64_t existing;
    };
    const Case cases[] = {
        {"a;;;\r\nA;;;\r\na;;;\r\nb;;;\r\n", {"A", "B"}, 2},
        {"a;;;\r\n\r\nA;;;\r\nb;;;\r\nB;;;", {"A", "B"}, 2},
        {"old;;;\r\nnew;;;\r\nOLD;;;\r\nNEW;;;\r\n", {"NEW"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        f.WriteDatabase({"OLD"});
        const RunOutcome outcome =
            ImportRun(f.context, test::Request(Import(c.list), "DOS ASCII", options));
        EXPECT_TRUE(outcome.Succeeded());
        EXPECT_EQ(outcome.pass.newCount, static_cast<std::int64_t>(c.stored.size()));
        EXPECT_EQ(outcome.pass.existingCount, c.existing);
        // The 1 is the OLD record written above. The loop skips it too by reading from index i +
        // 1.
        ASSERT_EQ(f.RecordCount(), 1 + c.stored.size());
        for (std::size_t i = 0; i < c.stored.size(); ++i) {
            EXPECT_EQ(AreaRecord::FromBytes(f.Record(i + 1).data()).Tag(), c.stored[i]);
        }
    }
}

// The same letter is typed three times in lower case. Tag and directory are stored in upper case,
// so they get byte 8E, while the description keeps its case and gets 84. Conversion and
// upper-casing must therefore both happen, and in the matching character set.
TEST_F(ImportRunTest, WindowsFileIsStoredInTheDosSet) {
    f.WriteDatabase({});
    const auto name = Import("\xE4rger;K\xE4se;c:\\\xE4;1\r\n");
    (void)Run(name, "WINDOWS ANSI");
    EXPECT_EQ(f.Record(0), Area("\x8ERGER", "K\x84se", "C:\\\x8E\\", 1).Bytes());
}

// Each case breaks the run at a later point than most before it, from the question to the final
// sync. Failures up to the check pass leave database and index alone. Once the import pass has
// begun the index is gone, and records already written stay.
TEST_F(ImportRunTest, FailuresStopWhereTheyHappenAndLeaveWhatTheyShould) {
    // databaseChanged means that whole records were appended, never that old ones were altered.
    // indexRemains and flagRemains give the state after the run, where a prepared index exists at
    // the start of each case.
    struct Case {
        const char* why;
        std::function<std::string(ImportRunTest&)> prepare; // returns the name to import
        bool answer;
        Shown shown;
        bool databaseChanged;
        bool indexRemains;
        bool flagRemains;
    };
    const std::string writeFailed = "Error: Cannot write to Kobran Fileareas!";
    const Case cases[] = {
        {"answer No",
         [](ImportRunTest& t) { return t.Import("a;;;\r\n"); },
         false,
         {kAsk},
         false,
         true,
         false},
        {"import file missing",
         [](ImportRunTest&) { return std::string("nothere.txt"); },
         true,
         {kAsk, "Error: Importfile: NOTHERE.TXT not found!"},
         false,
         true,
         false},
        {"host directory missing",
         [](ImportRunTest& t) {
             // Points the run at a directory that does not exist, while the list itself stays in
             // the fixture's real one. The missing directory is thus the only reason to stop.
             t.hostPath = t.f.Path("gone") + "/";
             return t.Import("a;;;\r\n");
         },
         true,
         {kAsk, "Error: Kobranpath: %HOST% not found!"},
         false,
         true,
         false},
        {"host directory is a plain file",
         [](ImportRunTest& t) {
             // Something exists under this name, so a mere test for existence would let the run go
             // on. It has to be a directory.
             WriteText(t.f.Path("plain"), "x");
             t.hostPath = t.f.Path("plain") + "/";
             return t.Import("a;;;\r\n");
         },
         true,
         {kAsk, "Error: Kobranpath: %HOST% not found!"},
         false,
         true,
         false},
        {"busy",
         [](ImportRunTest& t) {
             // The flag belongs to someone else, so the run must neither take it over nor delete
             // it. This is the one case where the flag is still there afterwards.
             WriteText(t.f.Path("KOBRAN.BSY"), "other");
             return t.Import("a;;;\r\n");
         },
         true,
         {kAsk, "Error: KOBRAN/KOBCON/KOBLDR is busy in another task!"},
         false,
         true,
         true},
        {"check rejects",
         [](ImportRunTest& t) { return t.Import("a;;;\r\nb;;\r\n"); },
         true,
         {kAsk, "Error: Line 2 not correct!"},
         false,
         true,
         false},
        {"five fields after three good lines",
         [](ImportRunTest& t) { return t.Import("a;;;\r\nb;;;\r\nc;;;\r\nA;B;C;D;E\r\n"); },
         true,
         {kAsk, "Error: Line 4 not correct!"},
         false,
         true,
         false},
        {"tab-only line is not blank",
         [](ImportRunTest& t) { return t.Import("a;;;\r\n\t\r\n"); },
         true,
         {kAsk, "Error: Line 2 not correct!"},
         false,
         true,
         false},
        {"semicolons beyond character 255",
         [](ImportRunTest& t) { return t.Import(std::string(290, 'x') + ";;;\r\n"); },
         true,
         {kAsk, "Error: Line 1 not correct!"},
         false,
         true,
         false},
        {"import file read fails once at a line boundary in the check pass",
         [](ImportRunTest& t) {
             // The failing read comes where the end of the file would be reported, after both
             // lines arrived complete. Taken for the end, it would let a list that was only partly
             // read pass the check.
             t.f.fs.faults.pathContains = "areas.txt";
             // One read for the packing's signature; then the first read got every line.
             t.f.fs.faults.failingRead = 3;
             return t.Import("a;;;\r\nb;;;\r\n");
         },
         true,
         {kAsk, "Error: Cannot read Importfile!"},
         false,
         true,
         false},
        {"database missing",
         [](ImportRunTest& t) {
             // The index is expected to be gone although no record could be written: the import
             // pass removes it even when the database does not open.
             std::filesystem::remove(t.f.Path("FAREAS.KBN"));
             return t.Import("a;;;\r\n");
         },
         true,
         {kAsk, "Error: Cannot open Kobran Fileareas!"},
         false,
         false,
         false},
        {"database unreadable",
         [](ImportRunTest& t) {
             t.f.fs.faults.pathContains = "FAREAS.KBN";
             // The budget of 100 bytes ends inside the first record of 2535, so the stored tags
             // cannot be loaded and nothing may be appended.
             t.f.fs.faults.readBudget = 100;
             return t.Import("a;;;\r\n");
         },
         true,
         {kAsk, "Error: Cannot read areasfile!"},
         false,
         false,
         false},
        {"import file unreadable in the import pass",
         [](ImportRunTest& t) {
             // The look for a packing's signature and the check pass each read all 18 bytes;
             // the import pass gets 8 more.
             t.f.fs.faults.pathContains = "areas.txt";
             // Those 8 bytes hold the first line of 6 and two bytes of the second. One area is
             // therefore stored before the read fails, and it stays. The message spells importfile
             // with a small letter, which sets it apart from the read error of the check pass.
             t.f.fs.faults.readBudget = 18 + 18 + 8;
             return t.Import("a;;;\r\nb;;;\r\nc;;;\r\n");
         },
         true,
         {kAsk, "Error: Cannot read importfile!"},
         true,
         false,
         false},
        {"import file read fails once at a line boundary in the import pass",
         [](ImportRunTest& t) {
             // Read 1 looks for a packing's signature, 2 and 3 are the check pass's (every
             // line, then the end), 4 the import pass's first.
             t.f.fs.faults.pathContains = "areas.txt";
             // Read 4 delivers both lines, so the fifth fails where the end was due. The records
             // are in by then, yet the run must still report an error and show no summary.
             t.f.fs.faults.failingRead = 5;
             return t.Import("a;;;\r\nb;;;\r\n");
         },
         true,
         {kAsk, "Error: Cannot read importfile!"},
         true,
         false,
         false},
        {"file changed between the passes",
         [](ImportRunTest& t) {
             t.BetweenPasses([&t] { WriteText(t.f.Path("areas.txt"), "a;;;\r\nb;;\r\n"); });
             return t.Import("a;;;\r\nb;;;\r\n");
         },
         true,
         {kAsk, "Error: Line 2 not correct!"},
         true,
         false,
         false},
        {"disk full",
         [](ImportRunTest& t) {
             t.f.fs.faults.pathContains = "FAREAS.KBN";
             // Room for one record and 100 bytes of the next. The unfinished record must not stay
             // in the file, which the test on multiples of 2535 below makes sure of, and the
             // summary counts the one complete area.
             t.f.fs.faults.writeBudget = 2535 + 100;
             return t.Import("a;;;\r\nb;;;\r\nc;;;\r\n");
         },
         true,
         {kAsk, writeFailed, "Information: Import complete. New areas: 1, existing areas: 0"},
         true,
         false,
         false},
        {"disk full at the second record: lines after it are not counted",
         [](ImportRunTest& t) {
             t.f.WriteDatabase({"X0"});
             t.f.fs.faults.pathContains = "FAREAS.KBN";
             // t0 fits and t1 fails after a single byte. The two x0 lines would match the stored
             // X0, but the run has stopped by then, so the summary gives 0 existing areas.
             t.f.fs.faults.writeBudget = 2535 + 1;
             return t.Import("t0;;;\r\nt1;;;\r\nx0;;;\r\nx0;;;\r\n");
         },
         true,
         {kAsk, writeFailed, "Information: Import complete. New areas: 1, existing areas: 0"},
         true,
         false,
         false},
        {"sync fails",
         [](ImportRunTest& t) {
             t.f.fs.faults.pathContains = "FAREAS.KBN";
             // Here the write calls succeed and only the sync fails. Both lines have been handled
             // and are counted, and the record stays, but the outcome must still be a failure.
             t.f.fs.faults.failSync = true;
             return t.Import("a;;;\r\nold;;;\r\n");
         },
         true,
         {kAsk, writeFailed, "Information: Import complete. New areas: 1, existing areas: 1"},
         true,
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Only its boxes are used: the swap gives f a set in its starting state, and the used one
        // goes away with fresh at the end of the turn. The address of f.boxes does not change.
        test::HostFixture fresh;
        std::swap(f.boxes, fresh.boxes);
        // A fault or a hook left from the case before would strike in this one as well and hide
        // what it is meant to show.
        f.fs.faults = {};
        f.fs.beforeCall = nullptr;
        // The busy case leaves its flag behind, and every later case would otherwise stop at it.
        // Removing a file that is not there is no error here.
        std::filesystem::remove(f.Path("KOBRAN.BSY"));
        f.WriteDatabase({"OLD"});
        WriteText(f.Path("FAREAS.IDX"), "index");
        f.boxes.answers = {c.answer};
        // Set before prepare runs, because the host directory cases replace it there.
        hostPath = f.host.hostPath();
        std::string name = c.prepare(*this);
        // Taken after prepare, which may have deleted the database or written another one. The
        // comparison must start from what the run found.
        const auto before = f.DatabaseBytes();
        Shown expected = c.shown;
        for (auto& line : expected) {
            // The path is known only now, so the table holds a mark of 6 characters, which is
            // swapped for the setting in use.
            if (auto at = line.find("%HOST%"); at != std::string::npos) {
                line.replace(at, 6, hostPath);
            }
        }
        // Built from hostPath for each case rather than taken from f.context, so that a setting
        // changed by prepare reaches the run.
        HostDirectory host(f.resolver, hostPath);
        ImportContext context{f.charset, host, f.boxes, f.progress, f.stop};
        const RunOutcome outcome = ImportRun(context, test::Request(name, "DOS ASCII", options));
        EXPECT_EQ(f.boxes.shown, expected);
        // Answering No is neither a failure nor a success, so that case is let through here and
        // must only fail to succeed.
        EXPECT_TRUE(outcome.failed() || !c.answer);
        EXPECT_FALSE(outcome.Succeeded());
        const auto after = f.DatabaseBytes();
        if (c.databaseChanged) {
            EXPECT_NE(after, before);
            EXPECT_EQ(after.size() % 2535, 0u);
            // New records go behind the old ones, so the old content must still be the start of
            // the file, byte for byte.
            EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
        } else {
            EXPECT_EQ(after, before);
        }
        EXPECT_EQ(Exists(f.Path("FAREAS.IDX")), c.indexRemains);
        EXPECT_EQ(Exists(f.Path("KOBRAN.BSY")), c.flagRemains);
        // A progress window must be closed on the error paths too, whichever pass was cut short.
        EXPECT_EQ(f.progress.opened, f.progress.closed);
        EXPECT_EQ(f.fs.openFiles, 0);
    }
}

// Each file the run could not open, read, write or remove is named under the message as the
// file system spells it, with the system's reason.
TEST_F(ImportRunTest, AFileFailureNamesThePathAndTheSystemsReason) {
    // prepare sets up one failure, error is the box it must cause, and detail is the text expected
    // under that box.
    struct Case {
        const char* why;
        std::function<std::string(ImportRunTest&)> prepare; // returns the name to import
        std::string error;
        std::string detail; // %DIR% stands for the host directory
    };
    const Case cases[] = {
        {"no database at all",
         [](ImportRunTest& t) {
             std::filesystem::remove(t.f.Path("FAREAS.KBN"));
             return t.Import("a;;;\r\n");
         },
         "Error: Cannot open Kobran Fileareas!",
         "%DIR%/FAREAS.KBN: No such file or directory\nKOBRAN creates FAREAS.KBN when it is set "
         "up; is --host-dir the KOBRAN directory?"},
        {"a database in lower case that cannot be read",
         [](ImportRunTest& t) {
             // The database is found in spite of its lower-case name, and the detail must repeat
             // that name, not the usual FAREAS.KBN. The fault has to match the name on disk as
             // well.
             std::filesystem::rename(t.f.Path("FAREAS.KBN"), t.f.Path("fareas.kbn"));
             t.f.fs.faults.pathContains = "fareas.kbn";
             t.f.fs.faults.readBudget = 0;
             return t.Import("a;;;\r\n");
         },
         "Error: Cannot read areasfile!", "%DIR%/fareas.kbn: Input/output error"},
        {"a full disk under the database",
         [](ImportRunTest& t) {
             t.f.fs.faults.pathContains = "FAREAS.KBN";
             // Nothing can be written, so the first record already fails. The path still leads to
             // the database, not to the journal.
             t.f.fs.faults.writeBudget = 0;
             return t.Import("a;;;\r\n");
         },
         "Error: Cannot write to Kobran Fileareas!", "%DIR%/FAREAS.KBN: no space left"},
        {"no flag can be made",
         [](ImportRunTest& t) {
             t.f.fs.faults.pathContains = "KBLBSY.TMP"; // made whole there, then linked
             t.f.fs.faults.failCreate = true;
             // The failing file is the temporary one, but the detail names KOBRAN.BSY, the flag
             // the user knows. EACCES is what turns into permission denied.
             t.f.fs.faults.createError = EACCES;
             return t.Import("a;;;\r\n");
         },
         "Error: Cannot write busyfile!", "%DIR%/KOBRAN.BSY: permission denied"},
        {"the flag cannot be removed",
         [](ImportRunTest& t) {
             // Matches the final name only, so removing the temporary name after the link still
             // works and the run gets as far as its own cleanup.
             t.f.fs.faults.pathContains = "KOBRAN.BSY";
             t.f.fs.faults.failRemove = true;
             return t.Import("a;;;\r\n");
         },
         "Error: Cannot delete busyfile! Please delete the file manually!",
         "%DIR%/KOBRAN.BSY: permission denied"},
        {"the index cannot be removed",
         [](ImportRunTest& t) {
             t.f.fs.faults.pathContains = "FAREAS.IDX";
             t.f.fs.faults.failRemove = true;
             return t.Import("a;;;\r\n");
         },
         "Error: Cannot delete FAREAS.IDX! Please delete the file manually!",
         "%DIR%/FAREAS.IDX: permission denied"},
        {"an import file not there, named in the DOS form and as typed",
         [](ImportRunTest&) { return std::string("nothere.txt"); },
         "Error: Importfile: NOTHERE.TXT not found!", "nothere.txt: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // One case leaves the flag behind and another the database in lower case. With both
        // spellings present, later cases could work on the wrong file.
        std::filesystem::remove_all(f.Path("KOBRAN.BSY"));
        std::filesystem::remove_all(f.Path("fareas.kbn"));
        f.fs.faults = {};
        f.WriteDatabase({"OLD"});
        WriteText(f.Path("FAREAS.IDX"), "index");
        f.boxes.shown.clear();
        f.boxes.details.clear();
        f.boxes.answers = {true};
        const std::string name = c.prepare(*this);
        (void)Run(name);
        f.fs.faults = {};
        std::string detail = c.detail;
        if (const auto at = detail.find("%DIR%"); at != std::string::npos) {
            detail.replace(at, 5, f.dir.str());
        }
        // Looks the message up by text because its position differs: the question comes before it,
        // and after a write error a summary may follow. Boxes and details run in parallel, so the
        // index found also leads to the detail.
        const auto said = std::find(f.boxes.shown.begin(), f.boxes.shown.end(), c.error);
        ASSERT_NE(said, f.boxes.shown.end());
        EXPECT_EQ(f.boxes.details[static_cast<std::size_t>(said - f.boxes.shown.begin())], detail);
    }
}

TEST_F(ImportRunTest, DirectoryIsNoImportFile) {
    f.WriteDatabase({"OLD"});
    std::filesystem::create_directory(f.Path("adir"));
    std::string upper = f.Path("adir"); // ASCII: the temporary folder's name
    for (char& c : upper) {
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF, and char may be signed.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_FALSE(Run(f.Path("adir")).Succeeded());
    EXPECT_EQ(f.boxes.shown, (Shown{kAsk, "Error: Importfile: " + upper + " not found!"}));
    // The run has to stop before the database is touched.
    EXPECT_EQ(f.DatabaseBytes(), test::Database({"OLD"}));
    EXPECT_TRUE(std::none_of(f.fs.log.begin(), f.fs.log.end(),
                             [](const std::string& call) { return call == "create KOBRAN.BSY"; }));
}

// The detail under the question tells the user which list goes into which database and how many
// areas that holds. Answering No ends each run right after the question, so only this text is at
// stake.
TEST_F(ImportRunTest, StartQuestionNamesTheListAndTheDatabase) {
    f.WriteDatabase({"A", "B", "C"});
    const std::string name = Import("a;;;\r\n");
    f.boxes.answers = {false};
    // The spaces around the name are dropped, so the detail shows the plain path.
    EXPECT_FALSE(Run("  " + name + " ").Succeeded());
    ASSERT_EQ(f.boxes.shown, Shown{kAsk});
    EXPECT_EQ(f.boxes.details.front(), name + " → " + f.Path("FAREAS.KBN") + " (3 areas)");

    // Without a host directory there is nothing to count. The question is still asked, with the
    // bare file name and a remark in place of path and number.
    HostDirectory none(f.resolver, "");
    ImportContext context{f.charset, none, f.boxes, f.progress, f.stop};
    f.boxes.answers = {false};
    EXPECT_FALSE(ImportRun(context, test::Request(name, "DOS ASCII", options)).Succeeded());
    EXPECT_EQ(f.boxes.details.back(), name + " → FAREAS.KBN (Kobranpath not set)");
}

// The message puts the setting between two spaces. With an empty setting nothing stands between
// them, and the text is kept like that rather than tidied up.
TEST_F(ImportRunTest, EmptyHostPathIsReportedWithTwoSpaces) {
    HostDirectory none(f.resolver, "");
    ImportContext context{f.charset, none, f.boxes, f.progress, f.stop};
    (void)ImportRun(context, test::Request(Import("a;;;\r\n"), "DOS ASCII", options));
    EXPECT_EQ(f.boxes.shown, (Shown{kAsk, "Error: Kobranpath:  not found!"}));
}

// The setting is a file name, shown as file names are (UTF-8) on the channel, which speaks
// UTF-8: a directory named in UTF-8 must not come out as two characters per letter.
TEST_F(ImportRunTest, AMissingHostDirectoryIsShownInTheWindowsSet) {
    const std::string name = Import("a;;;\r\n");
    HostDirectory missing(f.resolver, f.dir / "h\xC3\xB6/"); // "hö/"
    ImportContext context{f.charset, missing, f.boxes, f.progress, f.stop};
    const std::string shown = "Error: Kobranpath: " + (f.dir / "h\xC3\xB6/") + " not found!";
    // The three kinds of run report the missing directory in the same words, and each must pass
    // the bytes C3 B6 on unchanged.
    const struct {
        const char* run;
        std::function<void()> start;
    } cases[] = {
        {"import", [&] { (void)ImportRun(context, test::Request(name)); }},
        {"undo", [&] { (void)UndoRun(context, UndoRequest{false}); }},
        {"busy flag removal", [&] { (void)RemoveBusyFlagRun(context, ForeignFlag::Keep); }},
    };
    for (const auto& c : cases) {
        f.boxes.shown.clear();
        f.boxes.answers = {true};
        c.start();
        // An ASSERT, because calling back() on an empty list is undefined.
        ASSERT_FALSE(f.boxes.shown.empty()) << c.run;
        EXPECT_EQ(f.boxes.shown.back(), shown) << c.run;
    }
}

TEST_F(ImportRunTest, ImportFileIsFoundAsTypedOrByItsDosForm) {
    // Two directories are in play: drive C leads to f.dir, where the list lies, while the database
    // is in the directory of mapped. A run that mixed them up would not find one of the two.
    test::HostFixture mapped({1252, 437}, {{'C', f.dir.str()}});
    std::filesystem::create_directories(mapped.dir.path());
    std::filesystem::create_directories(f.dir.path() / "in");
    WriteText(f.dir / "in/my areas.txt", "a;;;\r\n");
    mapped.WriteDatabase({});
    PathResolver resolver(f.fs, {{'C', f.dir.str()}});
    HostDirectory host(resolver, mapped.dir.hostPath());
    ImportContext context{f.charset, host, f.boxes, f.progress, f.stop};
    // The outer spaces are dropped and the one inside the name is kept. The path then leads
    // through drive C to in/my areas.txt below f.dir.
    EXPECT_EQ(ImportRun(context, test::Request(" c:\\in\\my areas.txt ")).stage,
              RunStage::Imported);
    EXPECT_EQ(mapped.RecordCount(), 1u);

    f.boxes.shown.clear();
    (void)ImportRun(context, test::Request("c:\\in\\" + std::string(260, 'x')));
    // The name is too long to be found, but the message still gives all 260 characters in upper
    // case, without cutting it.
    EXPECT_EQ(f.boxes.shown.back(),
              "Error: Importfile: C:\\IN\\" + std::string(260, 'X') + " not found!");
}

TEST_F(ImportRunTest, ImportFileNameOfTheFieldsFullLengthIsFound) {
    f.WriteDatabase({});
    const std::string prefix = f.dir.str() + "/";
    // Keeps the subtraction below from wrapping around, as it is unsigned, and leaves a real file
    // name after the prefix.
    ASSERT_LT(prefix.size(), 200u);
    const std::string longest = prefix + std::string(255 - prefix.size(), 'n');
    WriteText(longest, "a;;;\r\n");
    // A file exists under the longer name as well, so failing to find it can only come from its
    // length. If the name were cut to 255 characters the first file would be imported again, which
    // the stage shows; if it were accepted, B would be added, which the count shows.
    WriteText(longest + "n", "b;;;\r\n");
    EXPECT_EQ(Run(longest).stage, RunStage::Imported);
    EXPECT_EQ(f.RecordCount(), 1u);
    EXPECT_EQ(Run(longest + "n").stage, RunStage::Stopped); // one past the field: not found
    EXPECT_EQ(f.RecordCount(), 1u);
}

// The stored record must hold the options, not the list's values. The replacement directory goes
// through the same treatment as one from a file: d:\in becomes D:\IN\.
TEST_F(ImportRunTest, OverwriteOptionsReplaceTheFileFields) {
    f.WriteDatabase({});
    options.CB_OverwriteDesc = true;
    options.E_Desc = "Fixed desc";
    options.CB_OverwriteDest = true;
    options.E_Dest = "d:\\in";
    // Only the switch is set, so the group comes from the start values. The expected 0 thus
    // replaces the 9 in the list.
    options.CB_OverwriteGroup = true;
    EXPECT_TRUE(Run(Import("a;From file;c:\\from;9\r\n")).Succeeded());
    EXPECT_EQ(f.Record(0), Area("A", "Fixed desc", "D:\\IN\\", 0).Bytes());
}

TEST_F(ImportRunTest, PreviewRunReadsEverythingAndWritesNothing) {
    f.WriteDatabase({"OLD"});
    WriteText(f.Path("FAREAS.IDX"), "index");
    const auto before = f.DatabaseBytes();
    // One line of each kind: already stored, new, a repeat within the list, and one without enough
    // fields. An import would stop at the last; the preview gives it a row and goes on.
    RunRequest request =
        test::Request(Import("old;;;\r\nnew;;;\r\nNEW;;;\r\nbad\r\n"), "DOS ASCII", options);
    request.kind = RunKind::Preview;
    request.confirm = false;
    const RunOutcome outcome = ImportRun(f.context, request);
    EXPECT_EQ(outcome.stage, RunStage::Previewed);
    EXPECT_TRUE(outcome.Succeeded());
    // Each row becomes one string of line number, tag and status, so that a single comparison
    // covers number, order and content of the rows.
    std::vector<std::string> seen;
    for (const auto& row : outcome.preview.rows) {
        seen.push_back(std::to_string(row.line) + " " + std::string(outcome.preview.Tag(row)) +
                       " " + PreviewResult::StatusText(row));
    }
    EXPECT_EQ(seen,
              (Shown{"1 OLD existing", "2 NEW new", "3 NEW duplicate of line 2", "4 BAD bad"}));
    // Past the bad line, without a question, a summary or a message: the caller shows it.
    EXPECT_EQ(f.boxes.shown, Shown{});
    EXPECT_EQ(f.DatabaseBytes(), before);
    EXPECT_TRUE(Exists(f.Path("FAREAS.IDX")));
    EXPECT_TRUE(FlagGone());
    EXPECT_EQ(f.fs.openFiles, 0);
    // The list opened before the flag, the database only read, the index left alone.
    EXPECT_EQ(f.fs.log,
              (Shown{"open areas.txt", "create KBLBSY.TMP", "lock KBLBSY.TMP", "write KBLBSY.TMP",
                     "sync KBLBSY.TMP", "link KOBRAN.BSY", "remove KBLBSY.TMP", "open FAREAS.KBN",
                     "close FAREAS.KBN", "remove KOBRAN.BSY", "sync (directory)",
                     "close KBLBSY.TMP", "close areas.txt"}));
}

// A host directory the user may only read: the preview still reads it, and says it went
// without the flag; an import is refused, naming the flag's path and the reason.
TEST_F(ImportRunTest, APreviewOfAReadOnlyHostDirectoryRunsWithoutTheFlag) {
    f.WriteDatabase({"OLD"});
    f.fs.faults.pathContains = "KBLBSY.TMP"; // the flag is created under that name first
    f.fs.faults.failCreate = true;
    f.fs.faults.createError = EACCES;
    RunRequest request = test::Request(Import("old;;;\r\nnew;;;\r\n"), "DOS ASCII", options);
    request.kind = RunKind::Preview;
    request.confirm = false;
    const RunOutcome outcome = ImportRun(f.context, request);
    EXPECT_EQ(outcome.stage, RunStage::Previewed);
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_EQ(f.boxes.shown, Shown{});
    EXPECT_EQ(outcome.preview.counts.newAreas, 1);
    // This warning belongs to the run and to no line of the list. It is counted with the others
    // all the same, which is why warnings is 1 although both lines are good.
    ASSERT_EQ(outcome.preview.runWarnings.size(), 1u);
    EXPECT_EQ(outcome.preview.Describe(outcome.preview.runWarnings[0], nullptr, f.charset),
              "no-flag: the host directory cannot be written, so this preview read without "
              "KOBRAN.BSY; a host program may have changed the area database meanwhile");
    EXPECT_EQ(outcome.preview.counts.warnings, 1);
    // A run that made no flag must not remove one either, since the file could belong to a host
    // program.
    EXPECT_EQ(std::count(f.fs.log.begin(), f.fs.log.end(), "remove KOBRAN.BSY"), 0);

    // The same fault is still set. confirm is still false too, so the error is the only box
    // expected.
    request.kind = RunKind::Import;
    const RunOutcome refused = ImportRun(f.context, request);
    EXPECT_FALSE(refused.Succeeded());
    EXPECT_EQ(f.boxes.shown, Shown{"Error: Cannot write busyfile!"});
    EXPECT_EQ(f.boxes.details, Shown{f.Path("KOBRAN.BSY") + ": permission denied"});
    EXPECT_EQ(f.RecordCount(), 1u);

    // Any other reason stops a preview as well.
    f.boxes.shown.clear();
    // Only a denied permission lets a preview go on without the flag. An input/output error says
    // nothing about who may write, so the run stops.
    f.fs.faults.createError = EIO;
    request.kind = RunKind::Preview;
    EXPECT_FALSE(ImportRun(f.context, request).Succeeded());
    EXPECT_EQ(f.boxes.shown, Shown{"Error: Cannot write busyfile!"});
}

// Keeps preview and import in step: what the preview promises for a difficult list is compared
// with the counts and the records of a real import of that list.
TEST_F(ImportRunTest, APreviewCountsAndStoresWhatTheImportThenDoes) {
    // Holds a stored tag, a long description, a group past one byte, a blank line, a repeated tag,
    // bytes outside ASCII, a group that is no number and an empty tag. The same bytes are read in
    // both character sets, so their converted forms differ.
    const std::string list = "old;Existing;c:\\old;1\r\n"
                             "new;" +
                             std::string(60, 'd') +
                             ";c:\\new;300\r\n"
                             "\r\n"
                             "NEW;again;;\r\n"
                             "x\xC0y;\x80 desc;;abc\r\n"
                             ";;;\r\n";
    for (const char* fileType : {"DOS ASCII", "WINDOWS ANSI"}) {
        SCOPED_TRACE(fileType);
        f.WriteDatabase({"OLD"});
        RunRequest request = test::Request(Import(list), fileType, options);
        request.kind = RunKind::Preview;
        // The preview must come first. It writes nothing, so the import that follows meets the
        // same database; after the import its new tags would count as existing.
        const PreviewResult before = ImportRun(f.context, request).preview;
        request.kind = RunKind::CountedImport;
        const RunOutcome outcome = ImportRun(f.context, request);
        ASSERT_EQ(outcome.stage, RunStage::Imported);
        // The import pass counted the warnings itself; it takes a tag the list gave before
        // for an existing one, as it stores nothing for it either.
        EXPECT_FALSE(outcome.previewed);
        for (const PreviewCounts& counts : {before.counts, outcome.preview.counts}) {
            EXPECT_EQ(counts.ImportNew(), outcome.pass.newCount);
            EXPECT_EQ(counts.ImportExisting(), outcome.pass.existingCount);
        }
        // The two sets of counts differ in this one respect, so duplicates are added to existing
        // and set to zero. All other counters, warnings included, must then be equal.
        PreviewCounts asImported = before.counts;
        asImported.existing += asImported.duplicates;
        asImported.duplicates = 0;
        EXPECT_EQ(asImported, outcome.preview.counts);
        // Every new row holds what its record got.
        std::size_t index = 1;
        for (const PreviewRow& row : before.rows) {
            if (row.status != LineStatus::New) {
                continue;
            }
            // Records are appended in the order of the list and only for new rows, so the index
            // moves on for those alone. It starts at 1, behind OLD.
            const auto record = AreaRecord::FromBytes(f.Record(index++).data());
            EXPECT_EQ(record.Tag(), before.Tag(row));
            EXPECT_EQ(record.GetString(record::kDesc), before.Desc(row));
            EXPECT_EQ(record.GetString(record::kDest), before.Dest(row));
            EXPECT_EQ(record.GetU8(record::kGroup), row.group);
        }
        // After the loop the index must have reached the end, or the import stored a record the
        // preview did not announce.
        EXPECT_EQ(index, f.RecordCount());
    }
}

// A strict import holds back the whole list for a single problem, even when the other lines are
// good.
TEST_F(ImportRunTest, AStrictImportWritesNothingWhenThePreviewWarns) {
    struct Case {
        const char* why;
        std::string list;
        RunStage stage;
    };
    // Each of the last three lists has exactly one problem: a group of 256, one past the largest a
    // byte holds, a repeated tag, and a line with too few fields.
    const Case cases[] = {
        {"clean", "a;A;c:\\a;1\r\nb;B;c:\\b;2\r\n", RunStage::Imported},
        {"a warning", "a;A;c:\\a;1\r\nb;B;c:\\b;256\r\n", RunStage::Withheld},
        {"a duplicate", "a;A;c:\\a;1\r\nA;B;c:\\b;2\r\n", RunStage::Withheld},
        {"a bad line", "a;A;c:\\a;1\r\nb;B\r\n", RunStage::Withheld},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        f.WriteDatabase({});
        // Written for each case, as the clean one deletes it. Its presence afterwards shows
        // whether the import pass began.
        WriteText(f.Path("FAREAS.IDX"), "index");
        f.boxes.shown.clear();
        RunRequest request = test::Request(Import(c.list), "DOS ASCII", options);
        request.kind = RunKind::StrictImport;
        const RunOutcome outcome = ImportRun(f.context, request);
        EXPECT_EQ(outcome.stage, c.stage);
        EXPECT_TRUE(FlagGone());
        if (c.stage == RunStage::Imported) {
            EXPECT_EQ(f.RecordCount(), 2u);
            EXPECT_FALSE(Exists(f.Path("FAREAS.IDX")));
            EXPECT_EQ(outcome.preview.counts.Problems(), 0);
        } else {
            // The caller says why; the run only asked.
            EXPECT_EQ(f.boxes.shown, Shown{kAsk});
            EXPECT_EQ(f.RecordCount(), 0u);
            EXPECT_TRUE(Exists(f.Path("FAREAS.IDX")));
            EXPECT_EQ(outcome.preview.counts.Problems(), 1);
            // The rows go back to the caller, who needs them to tell which line held up the
            // import.
            EXPECT_FALSE(outcome.preview.rows.empty());
        }
    }
}

// No database is written in this test, so any attempt to read the stored tags fails. What differs
// between the kinds of run is how far they get before that stops them.
TEST_F(ImportRunTest, APreviewThatFailsStopsOnlyARunThatWantsIt) {
    // No database: a counted import goes on and meets it as every import does.
    RunRequest request = test::Request(Import("a;;;\r\n"), "DOS ASCII", options);
    request.kind = RunKind::CountedImport;
    WriteText(f.Path("FAREAS.IDX"), "index");
    const RunOutcome counted = ImportRun(f.context, request);
    EXPECT_FALSE(counted.previewed);
    EXPECT_EQ(f.boxes.shown, (Shown{kAsk, "Error: Cannot open Kobran Fileareas!"}));
    // The counted import has reached its import pass, which removes the index before it gives up
    // on the database.
    EXPECT_FALSE(Exists(f.Path("FAREAS.IDX")));
    for (RunKind kind : {RunKind::Preview, RunKind::StrictImport}) {
        f.boxes.shown.clear();
        // Put back for each kind, because the counted run above has deleted it.
        WriteText(f.Path("FAREAS.IDX"), "index");
        request.kind = kind;
        const RunOutcome outcome = ImportRun(f.context, request);
        EXPECT_EQ(outcome.stage, RunStage::Stopped);
        EXPECT_FALSE(outcome.Succeeded());
        EXPECT_EQ(f.boxes.shown, (Shown{kAsk, "Error: Cannot open Kobran Fileareas!"}));
        // These two kinds need the preview's result. They show the same message as the counted
        // import but stop before the import pass, so the index is still there.
        EXPECT_TRUE(Exists(f.Path("FAREAS.IDX")));
        EXPECT_TRUE(FlagGone());
    }
}

} // namespace
} // namespace kbl
