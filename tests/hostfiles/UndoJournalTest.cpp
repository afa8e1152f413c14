#include "UndoJournal.h"

#include "support/FaultyFileSystem.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kbl {
namespace {

using test::Exists;
using test::ReadText;
using test::WriteText;

UndoJournal Finished() {
    UndoJournal j;
    j.start.database = "FAREAS.KBN";
    j.start.sizeBefore = 2 * 2535;
    j.start.hashBefore = {0x0123456789abcdefULL, 0xfedcba9876543210ULL};
    j.start.time = "2026-12-22T14:03:05+01:00";
    j.start.list = "/srv/lists/areas 100%.txt";
    j.start.listSize = 84;
    j.start.listHash = {1, 2};
    j.start.listSet = TextSet::Windows;
    j.start.codePages = {1251, 866};
    JournalEnd end;
    end.sizeAfter = 5 * 2535;
    end.hashAdded = {3, 4};
    // Tags as stored: OEM bytes, and anything a key=value line could trip on.
    end.tags = {"PCUTIL", "A=B",
                "\x8E"
                "BER"};
    end.directories = {"/srv/dos/c/FILES/PCUTIL"};
    j.end = end;
    return j;
}

TEST(UndoJournalTest, EveryStepReadsBackAsWritten) {
    UndoJournal finished = Finished();
    UndoJournal interrupted = finished;
    interrupted.end.reset();
    UndoJournal fromStandardInput = interrupted;
    fromStandardInput.start.list = "-";
    // A list taken from an archive names its member; one compressed whole, "-".
    UndoJournal fromArchive = finished;
    fromArchive.start.list = "/srv/lists/FILEBONE.ZIP";
    fromArchive.start.member = "FILEBONE.NA";
    UndoJournal compressed = interrupted;
    compressed.start.list = "/srv/lists/areas.txt.gz";
    compressed.start.member = "-";
    for (const UndoJournal& journal :
         {finished, interrupted, fromStandardInput, fromArchive, compressed}) {
        const std::string text = FormatJournal(journal);
        EXPECT_EQ(ParseJournal(text), journal) << text;
        // Printable ASCII only, whatever the tags and names hold.
        for (const char c : text) {
            EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << text;
        }
    }
    // A plain list's journal has no member line, as before packed lists were read.
    EXPECT_EQ(FormatJournal(finished).find("member="), std::string::npos);
    EXPECT_NE(FormatJournal(fromArchive)
                  .find("list-hash=00000000000000010000000000000002\n"
                        "member=FILEBONE.NA\nformat="),
              std::string::npos)
        << FormatJournal(fromArchive);
    const std::string text = FormatJournal(finished);
    EXPECT_NE(text.find("tag=%8EBER\n"), std::string::npos) << text;
    EXPECT_NE(text.find("list=/srv/lists/areas 100%25.txt\n"), std::string::npos) << text;
    // CR LF line ends, as a DOS editor's copy has them, read the same.
    std::string crlf;
    for (const char c : text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    EXPECT_EQ(ParseJournal(crlf), finished);
}

TEST(UndoJournalTest, AnythingItWouldNotHaveWrittenIsNotTrusted) {
    const std::string good = FormatJournal(Finished());
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? good : text.replace(at, from.size(), to);
    };
    const std::pair<const char*, std::string> cases[] = {
        {"cut short", good.substr(0, good.size() - 1)},
        {"cut at a line", good.substr(0, good.find("tag=A=B"))},
        {"empty", ""},
        {"unknown key", good + "note=hello\n"},
        {"a key twice", good + "format=semicolon\n"},
        {"a line without =", replaced("format=semicolon\n", "format semicolon\n")},
        {"other version", replaced("journal=1\n", "journal=2\n")},
        {"upper-case hash",
         replaced("hash-before=0123456789abcdef", "hash-before=0123456789ABCDEF")},
        {"short hash", replaced("list-hash=00000000000000010000000000000002",
                                "list-hash=0000000000000001000000000000002")},
        {"leading zero", replaced("list-size=84\n", "list-size=084\n")},
        {"signed number", replaced("list-size=84\n", "list-size=+84\n")},
        {"size before not whole records", replaced("size-before=5070\n", "size-before=5071\n")},
        {"fewer tags than areas", replaced("tag=A=B\n", "")},
        {"more tags than areas", replaced("tag=A=B\n", "tag=A=B\ntag=X\n")},
        {"areas and sizes disagree", replaced("areas-added=3\n", "areas-added=2\n")},
        {"directory count off", replaced("directories-made=1\n", "directories-made=2\n")},
        {"lines in another order", replaced("format=semicolon\nfile-type=windows\n",
                                            "file-type=windows\nformat=semicolon\n")},
        {"an escape it never writes", replaced("tag=PCUTIL", "tag=%50CUTIL")},
        {"a lower-case escape", replaced("tag=%8EBER", "tag=%8eBER")},
        {"a raw byte it escapes", replaced("tag=%8EBER", "tag=\x8E"
                                                         "BER")},
        {"a bare percent sign", replaced("areas 100%25.txt", "areas 100%.txt")},
        {"a relative list", replaced("list=/srv", "list=srv")},
        {"an empty member", replaced("\nformat=", "\nmember=\nformat=")},
        {"a member after the format",
         replaced("file-type=windows\n", "file-type=windows\nmember=A\n")},
        {"an unknown format", replaced("format=semicolon", "format=csv")},
        {"an unknown file type", replaced("file-type=windows", "file-type=mac")},
        {"a malformed time", replaced("time=2026-12-22T14:03:05+01:00", "time=2026-12-22 14:03")},
        {"a tag longer than the field", replaced("tag=PCUTIL", "tag=" + std::string(41, 'T'))},
        {"a tag longer than any field", replaced("tag=PCUTIL", "tag=" + std::string(300, 'T'))},
        {"step two half there", replaced("hash-added=", "hash-add=")},
        {"tags without step two", FormatJournal([] {
                                      UndoJournal j = Finished();
                                      j.end.reset();
                                      return j;
                                  }()) +
                                      "tag=X\n"},
    };
    for (const auto& [why, text] : cases) {
        SCOPED_TRACE(why);
        EXPECT_FALSE(ParseJournal(text).has_value()) << text;
    }
}

// Entries newest first, each as a journal of its own says it; one entry is the journal earlier
// versions wrote, byte for byte, so that they still read it.
TEST(UndoJournalTest, AHistoryReadsBackAsWrittenAndOneEntryIsAJournal) {
    UndoJournal older = Finished();
    older.start.sizeBefore = 0;
    older.end->sizeAfter = 2 * 2535;
    older.end->tags = {"OLD1", "OLD2"};
    UndoJournal interrupted = Finished();
    interrupted.end.reset();
    for (const UndoHistory& history :
         {UndoHistory{{Finished()}}, UndoHistory{{Finished(), older}},
          UndoHistory{{interrupted, Finished(), older}},
          UndoHistory{std::vector<UndoJournal>(kHistoryEntries, older)}}) {
        const std::string text = FormatHistory(history);
        EXPECT_EQ(ParseHistory(text), history) << text;
        EXPECT_EQ(ParseJournal(text).has_value(), history.entries.size() == 1);
    }
    const std::string one = FormatJournal(Finished());
    EXPECT_EQ(FormatHistory(UndoHistory{{Finished()}}), one);
    EXPECT_EQ(one.rfind("# KBL undo journal: what the last import added to the area database.\n"
                        "# kbl-import --undo takes it back. Do not edit: a changed journal is not "
                        "trusted.\njournal=1\n",
                        0),
              0u);
}

TEST(UndoJournalTest, AHistoryItWouldNotHaveWrittenIsNotTrusted) {
    UndoJournal older = Finished();
    older.end->tags = {"OLD1", "OLD2", "OLD3"};
    const std::string two = FormatHistory(UndoHistory{{Finished(), older}});
    const std::string one = FormatJournal(Finished());
    const std::string header = one.substr(0, one.find("journal=1"));
    const std::string second = two.substr(two.rfind("journal=1"));
    const std::pair<const char*, std::string> cases[] = {
        {"two entries under the one-entry header", header + two.substr(two.find("journal=1"))},
        {"one entry under the history's header",
         two.substr(0, two.find("journal=1")) + one.substr(one.find("journal=1"))},
        {"the last entry cut short", two.substr(0, two.size() - 1)},
        {"the last entry cut at a line", two.substr(0, two.rfind("tag=OLD3"))},
        {"a comment between entries", two.substr(0, two.rfind("journal=1")) + "# x\n" + second},
        {"seventeen entries",
         FormatHistory(UndoHistory{std::vector<UndoJournal>(kHistoryEntries, Finished())}) +
             second},
        {"an entry of another version",
         two.substr(0, two.rfind("journal=1")) + "journal=2" + second.substr(9)},
    };
    for (const auto& [why, text] : cases) {
        SCOPED_TRACE(why);
        EXPECT_FALSE(ParseHistory(text).has_value()) << text;
    }
}

class JournalFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        files = setting.Open();
        ASSERT_TRUE(files);
    }
    std::string Path(const std::string& name) const { return dir / name; }

    test::TempDir dir;
    test::FaultyFileSystem fs{SystemFileSystem()};
    PathResolver resolver{fs, {}};
    HostDirectory setting{resolver, dir.hostPath()};
    std::optional<OpenedHostDirectory> files;
};

TEST_F(JournalFileTest, WrittenReadAndRemoved) {
    EXPECT_EQ(ReadJournal(*files).status, JournalFile::Status::Missing);
    WriteText(Path("KBLUNDO.TMP"), "left by a run that died");
    ASSERT_TRUE(WriteJournal(*files, Finished()));
    EXPECT_FALSE(Exists(Path("KBLUNDO.TMP")));
    const JournalFile read = ReadJournal(*files);
    EXPECT_EQ(read.status, JournalFile::Status::Ok);
    EXPECT_EQ(read.history, UndoHistory{{Finished()}});
    WriteText(Path("KBLUNDO.DAT"), ReadText(Path("KBLUNDO.DAT")) + "x=1\n");
    EXPECT_EQ(ReadJournal(*files).status, JournalFile::Status::Untrusted);
    EXPECT_TRUE(RemoveJournal(*files));
    EXPECT_FALSE(Exists(Path("KBLUNDO.DAT")));
    EXPECT_TRUE(RemoveJournal(*files)); // none left: nothing to do
    std::filesystem::create_directory(Path("KBLUNDO.DAT"));
    EXPECT_EQ(ReadJournal(*files).status, JournalFile::Status::Untrusted);
}

TEST_F(JournalFileTest, AStepThatFailsLeavesTheJournalBeforeItAndNoTemporaryFile) {
    struct Case {
        const char* step;
        void (*fault)(test::Faults&);
    };
    const Case cases[] = {
        {"create", [](test::Faults& f) { f.failCreate = true; }},
        {"write", [](test::Faults& f) { f.writeBudget = 10; }},
        {"sync", [](test::Faults& f) { f.failSync = true; }},
        {"close", [](test::Faults& f) { f.failClose = true; }},
        {"rename", [](test::Faults& f) { f.failRename = true; }},
    };
    UndoJournal older = Finished();
    older.end.reset();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        fs.faults = {};
        ASSERT_TRUE(WriteJournal(*files, older));
        const std::string before = ReadText(Path("KBLUNDO.DAT"));
        fs.faults.pathContains = "KBLUNDO";
        c.fault(fs.faults);
        EXPECT_FALSE(WriteJournal(*files, Finished()));
        EXPECT_EQ(ReadText(Path("KBLUNDO.DAT")), before);
        EXPECT_FALSE(Exists(Path("KBLUNDO.TMP")));
    }
    // The rename is done when the directory's sync fails, but it may not last: a failure.
    fs.faults = {};
    fs.faults.failDirectorySync = true;
    EXPECT_FALSE(WriteJournal(*files, Finished()));
}

} // namespace
} // namespace kbl
