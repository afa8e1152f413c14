// kbl-import --history and --undo over sequences of imports: what the history says in each
// form, and where undo goes back to.

#include "support/AreaList.h"
#include "support/ExpectedRecord.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kbl {
namespace {

using Json = nlohmann::json;
using test::ReadBytes;
using test::WriteText;
using States = std::vector<std::string>;

// UndoRefused and NothingToUndo both expect exit code 1 and an untouched database; they differ
// only in the error text that Do() looks for.
enum class Step { Import, FailedImport, HostEdit, Undo, UndoRefused, NothingToUndo };

// GoogleTest builds a new fixture for each TEST_F, so every test starts with its own directory and
// list counter. The database is not there yet: a test writes `original` to Db() before its first
// step.
class HistoryOutputTest : public ::testing::Test {
public:
    std::vector<std::string> Args(std::vector<std::string> rest) const {
        std::vector<std::string> args{"--host-dir", dir.str(),         "--oem-codepage",
                                      "437",        "--ansi-codepage", "1252"};
        args.insert(args.end(), rest.begin(), rest.end());
        return args;
    }
    test::ProcessResult Run(std::vector<std::string> rest) const {
        return test::RunProgram(KBL_IMPORT_PROGRAM, Args(std::move(rest)));
    }
    std::string Db() const { return dir / "FAREAS.KBN"; }
    // The counter goes up first and then sets both the file name and the areas: list1.txt gets 10
    // as AreaList's second argument, list2.txt gets 20. No two imports of a test share a list, so
    // each adds two new records, which the expected counts rely on.
    std::string NextList() {
        const std::string name = dir / ("list" + std::to_string(++lists_) + ".txt");
        WriteText(name, test::AreaList(2, 10 * lists_));
        return name;
    }
    // Each step checks its own outcome with EXPECT, so a sequence goes on after a failed check and
    // the later state is reported as well.
    void Do(Step step) {
        switch (step) {
        case Step::Import: {
            const auto r = Run({"-y", NextList()});
            EXPECT_EQ(r.exitCode, 0) << r.err;
            break;
        }
        case Step::FailedImport: {
            // The database may not grow: the first append fails, the journal fits.
            const std::string list = NextList();
            test::StartOptions limited;
            // The limit is the database's present size, for instance 4 * 2535 = 10140 bytes after
            // one import, so it has to be read just before the start.
            limited.fileSizeLimit = std::filesystem::file_size(Db());
            limited.errPath = dir / "failed.err";
            EXPECT_EQ(test::WaitProgram(
                          test::StartProgram(KBL_IMPORT_PROGRAM, Args({"-y", list}), limited)),
                      1)
                << test::ReadText(dir / "failed.err");
            break;
        }
        case Step::HostEdit: {
            auto db = ReadBytes(Db());
            // Byte 40 lies in the first of the old records, and flipping one bit keeps the file's
            // size. A second HostEdit in the same sequence would flip the bit back and undo the
            // change.
            db[40] ^= 0x01;
            test::WriteBytes(Db(), db);
            break;
        }
        case Step::Undo: {
            const auto r = Run({"--undo", "-y"});
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.out.rfind("Undo complete. Removed areas: 2", 0), 0u) << r.out;
            break;
        }
        case Step::UndoRefused:
        case Step::NothingToUndo: {
            const auto before = ReadBytes(Db());
            const auto r = Run({"--undo", "-y"});
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.err, step == Step::UndoRefused ? "Error: The area file has changed since "
                                                         "the last import; nothing was undone.\n"
                                                       : "Error: Nothing to undo.\n");
            EXPECT_EQ(ReadBytes(Db()), before);
            break;
        }
        }
    }
    // The history's undo states, newest first, as --history --output json gives them.
    States History() const {
        const auto r = Run({"--history", "--output", "json"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        States states;
        const Json document = Json::parse(r.out);
        // An empty history gives empty States, which is what the cases ending with `{}` expect.
        for (const Json& entry : document["history"]) {
            states.push_back(entry["undo"]);
        }
        return states;
    }

    test::TempDir dir;
    const std::vector<std::uint8_t> original = test::Database({"OLD1", "OLD2"});
    int lists_ = 0;
};

TEST_F(HistoryOutputTest, SequencesEndAsTheHistorySays) {
    using enum Step;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        States history;      // afterwards, newest first
        std::size_t records; // afterwards
    };
    // Records are the two originals plus two for each import still in place. In the fourth case 2
    // + 2 + 2 makes 6 and the undo leaves 4; the import that remains is older than the edit, so
    // its undo is refused. In the last case only the newest import reads "changed", and the one
    // below it "blocked".
    const Case cases[] = {
        {"import, import, undo, undo", {Import, Import, Undo, Undo, NothingToUndo}, {}, 2},
        {"import, failed import, undo", {Import, FailedImport, Undo}, {}, 2},
        {"a failed import leaves the history", {Import, FailedImport}, {"now"}, 4},
        {"import, host edit, import, undo, undo refused",
         {Import, HostEdit, Import, Undo, UndoRefused},
         {"changed"},
         4},
        {"an edit blocks the older imports", {Import, Import, HostEdit}, {"changed", "blocked"}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteBytes(Db(), original);
        // The cases share one directory, so a journal left by the case before would add its
        // entries to this history. Removing a file that is not there is no error.
        std::filesystem::remove(dir / "KBLUNDO.DAT");
        for (const Step step : c.steps) {
            Do(step);
        }
        EXPECT_EQ(History(), c.history);
        EXPECT_EQ(ReadBytes(Db()).size(), c.records * 2535);
    }
}

// Seventeen imports: the oldest goes from the history, and sixteen undos end at its areas.
TEST_F(HistoryOutputTest, SeventeenImportsKeepTheNewestSixteen) {
    test::WriteBytes(Db(), original);
    for (int i = 0; i < 17; ++i) {
        Do(Step::Import);
    }
    const auto r = Run({"--history", "--output", "csv"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines;
    // Splits at CRLF and counts on one behind every row, the last included; the field values here
    // hold no line breaks.
    for (std::size_t at = 0; at < r.out.size();) {
        const std::size_t end = r.out.find("\r\n", at);
        lines.push_back(r.out.substr(at, end - at));
        at = end + 2;
    }
    // A header and sixteen rows. This is an ASSERT because lines[16] is read below.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], "index,time,list,member,format,file_type,areas_added,directories_made,"
                        "interrupted,undo");
    EXPECT_NE(lines[1].find(",semicolon,dos,2,0,false,now"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("list17.txt"), std::string::npos) << lines[1];
    // The oldest row left is list2, as list1 was dropped. Its member field is empty, hence the two
    // commas, and "later" stands where the newest row has "now".
    EXPECT_NE(lines[16].find("list2.txt,,semicolon,dos,2,0,false,later"), std::string::npos)
        << lines[16];
    for (int i = 0; i < 16; ++i) {
        Do(Step::Undo);
    }
    Do(Step::NothingToUndo);
    // Seventeen imports make 2 + 34 = 36 records and sixteen undos take 32 away. The 4 left are
    // the originals and the two areas of list1, which can no longer be undone.
    EXPECT_EQ(ReadBytes(Db()).size(), 4u * 2535);
}

TEST_F(HistoryOutputTest, TheTableShowsWhenWhatAndWhyNot) {
    test::WriteBytes(Db(), original);
    // Without a journal, --history succeeds and puts its message on standard error, while --undo
    // fails with exit code 1 in the same state.
    const auto empty = Run({"--history"});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.err, "Nothing to undo.\n");
    const auto json = Run({"--history", "--output", "json"});
    EXPECT_EQ(json.out, "{\"history\": []}\n");

    Do(Step::Import);
    Do(Step::HostEdit);
    Do(Step::Import);
    const auto r = Run({"--history"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The Undo column is as wide as its longest text.
    const std::string changed = "no: the area file has changed since this import";
    // Fills "yes" up to the width of the long text: 47 - 3 = 44 blanks. "Undo" is one character
    // longer than "yes", so the header has one blank before "List" where the row has two.
    const std::string pad(changed.size() - 3, ' ');
    std::string table = r.out;
    // Starts behind the header line. The replacement is 16 characters like the time it covers, so
    // the columns stay where they are; the loop ends once the last newline is passed.
    for (std::size_t at = table.find('\n') + 1; at < table.size(); at = table.find('\n', at) + 1) {
        table.replace(at, 16, "YYYY-MM-DD hh:mm"); // the time of each import
    }
    EXPECT_EQ(table, "When              Areas   Dirs  Format     Undo" + pad + " List\n" +
                         "YYYY-MM-DD hh:mm      2      0  semicolon  yes" + pad + "  " +
                         (dir / "list2.txt") + "\nYYYY-MM-DD hh:mm      2      0  semicolon  " +
                         changed + "  " + (dir / "list1.txt") + "\n");

    // One line added to an otherwise unchanged journal makes the whole of it refused, even for
    // --history, which only reads.
    WriteText(dir / "KBLUNDO.DAT", test::ReadText(dir / "KBLUNDO.DAT") + "x=1\n");
    const auto untrusted = Run({"--history"});
    EXPECT_EQ(untrusted.exitCode, 1);
    EXPECT_EQ(untrusted.err, "Error: KBLUNDO.DAT was changed or not written by KBL; nothing in "
                             "it can be undone.\n");
}

} // namespace
} // namespace kbl
