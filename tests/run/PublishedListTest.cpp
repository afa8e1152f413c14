// Runs over published lists: echo and area lists, their detection, destinations made from the
// tag and the directories made for the new areas.

#include "ImportRun.h"
#include "support/ExpectedRecord.h"
#include "support/HostFixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kbl {
namespace {

namespace fs = std::filesystem;
using Areas = std::vector<std::pair<std::string, std::string>>;
using test::Exists;
using test::WriteText;
using Shown = std::vector<std::string>;

// The fixture records a box as its kind, a colon and its text, so one string checks both. A run
// that gets as far as asking shows this box first.
const std::string kAsk = "Question: Start import?";

class PublishedListTest : public ::testing::Test {
protected:
    // The directory on disk is spelt in lower case while the expected destinations come out as
    // C:\FILES, so these tests also rely on a DOS path finding an existing directory whatever its
    // case.
    PublishedListTest() {
        fs::create_directories(drives.path() / "c" / "files");
        options.CB_OverwriteDest = true;
        options.E_Dest = "c:\\files\\%dosname%";
    }

    // Writes the list over that of an earlier call and runs it with the options as they stand now,
    // so a test sets options and dryRun first. The database, the boxes and the detected formats
    // carry over between calls of one test.
    RunOutcome Run(const std::string& text, ListFormat format, bool createDirs = true) {
        WriteText(f.Path("areas.na"), text);
        RunRequest request = test::Request(f.Path("areas.na"), "DOS ASCII", options);
        request.format = format;
        request.createDirectories = createDirs;
        request.kind = dryRun ? RunKind::Preview : RunKind::Import;
        // Collects reports instead of keeping the last one, so a format reported twice would show
        // up in the comparison.
        request.formatDetected = [this](ListFormat format) { detected.push_back(format); };
        return ImportRun(f.context, request);
    }
    // Destination and tag of each record, in order.
    Areas Stored() const {
        Areas areas;
        for (std::size_t i = 0; i < f.RecordCount(); ++i) {
            const auto r = f.Record(i);
            // Both strings carry their length in the byte before them: the tag's at 0, the
            // destination's at 116. For the tag "A", r[0] is 1 and the text is byte 1 alone. Each
            // pair is therefore tag first, destination second.
            areas.emplace_back(std::string(r.begin() + 1, r.begin() + 1 + r[0]),
                               std::string(r.begin() + 117, r.begin() + 117 + r[116]));
        }
        return areas;
    }
    // The real path of something on drive C:. The part handed in is used as spelt, so a test must
    // give the case it expects on disk.
    std::string OnC(const std::string& path) const { return drives / ("c/" + path); }

    // Must stay declared before f, whose initialiser takes the path of drive C from it; members
    // are initialised in the order of their declaration.
    test::TempDir drives;
    // Only C: is mapped. A destination on another drive has no place on disk, which the test of
    // directories that cannot be made needs.
    test::HostFixture f{{1252, 437}, {{'C', drives / "c"}}};
    ImportOptions options = ImportOptions::StartValues();
    bool dryRun = false;
    std::vector<ListFormat> detected;
};

// A tag longer than eight characters keeps its first six and gets a number: FIDONEWS_ARCHIVE
// becomes FIDONE~1. The second tag shortens to the same six, so it takes ~2, although the first
// name was given out only in this run. PCUTIL fits and is merely put in upper case. Comment and
// blank lines make no record, and a blank or a tab ends the tag.
TEST_F(PublishedListTest, AnEchoListGetsDosNamesAndItsDirectories) {
    f.WriteDatabase({});
    const RunOutcome outcome = Run("; FidoNet file echoes\r\n"
                                   "FIDONEWS_ARCHIVE  FidoNews, all issues\r\n"
                                   "FIDONEWS_ANNOUNCE\tAnnouncements\r\n"
                                   "\r\n"
                                   "pcutil PC utilities\r\n",
                                   ListFormat::EchoList);
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_EQ(Stored(), (Areas{{"FIDONEWS_ARCHIVE", "C:\\FILES\\FIDONE~1\\"},
                               {"FIDONEWS_ANNOUNCE", "C:\\FILES\\FIDONE~2\\"},
                               {"PCUTIL", "C:\\FILES\\PCUTIL\\"}}));
    test::ExpectedRecord first;
    first.tag = "FIDONEWS_ARCHIVE";
    first.desc = "FidoNews, all issues";
    first.dest = "C:\\FILES\\FIDONE~1\\";
    // Compares the whole record, so a stray byte in a field not set here fails as well.
    EXPECT_EQ(f.Record(0), first.Bytes());
    EXPECT_EQ(f.boxes.shown,
              (Shown{kAsk, "Information: Import complete. New areas: 3, existing areas: 0"}));
    EXPECT_EQ(f.boxes.details.back(), "Directories created: 3, not created: 0");
    for (const char* made : {"files/FIDONE~1", "files/FIDONE~2", "files/PCUTIL"}) {
        EXPECT_TRUE(fs::is_directory(OnC(made))) << made;
    }
    EXPECT_EQ(outcome.pass.directoriesCreated, 3);
}

// NODELIST is in the database already and counts as existing, so only FIDONEWS is added, as record
// 1. The word Area is taken in either case but must stand alone: "Areafix:" starts with the same
// letters and is passed over.
TEST_F(PublishedListTest, AnAreaListSkipsLevelAndFlagsAndTakesTheWindowsGroup) {
    f.WriteDatabase({"NODELIST"});
    options.CB_OverwriteGroup = true;
    options.E_Group = "7";
    options.E_Dest = "c:\\files\\%tag%";
    const RunOutcome outcome = Run("% Backbone file areas\r\n"
                                   "Area NODELIST  0 !   Nodelists\r\n"
                                   "AREA FIDONEWS 12 #*  FidoNews\r\n"
                                   "Areafix: not an area\r\n",
                                   ListFormat::AreaList, false);
    EXPECT_TRUE(outcome.Succeeded());
    test::ExpectedRecord news;
    news.tag = "FIDONEWS";
    news.desc = "FidoNews";
    news.dest = "C:\\FILES\\FIDONEWS\\";
    news.group = 7;
    ASSERT_EQ(f.RecordCount(), 2u);
    EXPECT_EQ(f.Record(1), news.Bytes());
    EXPECT_EQ(f.boxes.shown.back(),
              "Information: Import complete. New areas: 1, existing areas: 1");
    EXPECT_EQ(f.boxes.details.back(), ""); // no directories asked for
    EXPECT_FALSE(Exists(OnC("files/FIDONEWS")));
}

// The good first line is not imported either: the check goes through the list before anything is
// written, so the database stays the same byte for byte and no flag is left.
TEST_F(PublishedListTest, AnAreaLineWithoutTagRejectsTheList) {
    f.WriteDatabase({});
    const auto before = f.DatabaseBytes();
    EXPECT_FALSE(Run("Area A 0 ! a\r\nArea\r\n", ListFormat::AreaList).Succeeded());
    EXPECT_EQ(f.boxes.shown, (Shown{kAsk, "Error: Line 2 not correct!"}));
    EXPECT_EQ(f.DatabaseBytes(), before);
    EXPECT_FALSE(Exists(f.Path("KOBRAN.BSY")));
}

TEST_F(PublishedListTest, AutoNamesWhatItFoundInTheQuestion) {
    f.WriteDatabase({});
    const RunOutcome outcome = Run("Area A 0 ! a\r\nArea B b\r\n", ListFormat::Auto, false);
    // The format found is given out in three ways, which must agree: in the outcome, through the
    // callback and in the details of the question.
    EXPECT_EQ(outcome.format, ListFormat::AreaList);
    EXPECT_EQ(detected, std::vector<ListFormat>{ListFormat::AreaList});
    ASSERT_EQ(f.boxes.shown.front(), kAsk);
    EXPECT_TRUE(f.boxes.details.front().ends_with("\nList format: arealist"))
        << f.boxes.details.front();
    EXPECT_EQ(Stored(), (Areas{{"A", "C:\\FILES\\A\\"}, {"B", "C:\\FILES\\B\\"}}));

    // A semicolon list keeps its destinations and is checked as ever.
    f.boxes.shown.clear();
    options.CB_OverwriteDest = false;
    // The second line has only two semicolons where the first has three, so it is rejected after
    // the question was answered.
    EXPECT_FALSE(Run("C;c;C:\\C;1\r\nD;d;C:\\D\r\n", ListFormat::Auto, false).Succeeded());
    EXPECT_EQ(f.boxes.shown, (Shown{kAsk, "Error: Line 2 not correct!"}));
}

TEST_F(PublishedListTest, AListWithoutDestinationsNeedsADestText) {
    f.WriteDatabase({});
    const auto before = f.DatabaseBytes();
    struct Case {
        const char* why;
        ListFormat format;
        bool overwrite;
        std::string dest;
    };
    // These lists carry no destinations, so a text must come from the options. It counts only with
    // the overwrite box checked, and blanks or the placeholder count as none. The last case shows
    // that the format is detected before this is decided.
    const Case cases[] = {
        {"echo list, Overwrite dest unchecked", ListFormat::EchoList, false, "C:\\X"},
        {"area list, Dest empty", ListFormat::AreaList, true, "  "},
        {"echo list, the field's placeholder", ListFormat::EchoList, true, "<Out of importfile>"},
        {"detected echo list", ListFormat::Auto, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        f.boxes.shown.clear();
        options.CB_OverwriteDest = c.overwrite;
        options.E_Dest = c.dest;
        const RunOutcome outcome = Run("FIDONEWS FidoNews\r\n", c.format);
        EXPECT_EQ(outcome.stage, RunStage::NeedsDestination);
        EXPECT_TRUE(f.boxes.shown.empty()); // not even asked
        EXPECT_FALSE(outcome.Succeeded());
    }
    EXPECT_EQ(f.DatabaseBytes(), before);
    EXPECT_FALSE(Exists(f.Path("KOBRAN.BSY")));
}

// NEWS would fit as it is, but a record has that destination in another case. NEWS~1 is a
// directory and NEWS~2 a file, which leaves NEWS~3. NEWS.ARC loses its dot and becomes NEWSARC,
// which is free. The disk is looked at even though no directories are to be made.
TEST_F(PublishedListTest, DosNamesAvoidTheDatabasesDestinationsAndTheDisk) {
    test::ExpectedRecord old;
    old.tag = "OLD";
    old.dest = "c:\\Files\\NEWS\\";
    test::WriteBytes(f.Path("FAREAS.KBN"), old.Bytes());
    fs::create_directories(OnC("files/news~1"));
    WriteText(OnC("files/NEWS~2"), ""); // a file takes its name as much as a directory
    EXPECT_TRUE(Run("NEWS News\r\nNEWS.ARC Old news\r\n", ListFormat::EchoList, false).Succeeded());
    EXPECT_EQ(Stored(), (Areas{{"OLD", "c:\\Files\\NEWS\\"},
                               {"NEWS", "C:\\FILES\\NEWS~3\\"},
                               {"NEWS.ARC", "C:\\FILES\\NEWSARC\\"}}));
}

TEST_F(PublishedListTest, DirectoriesThatCannotBeMadeAreListedAfterTheSummary) {
    f.WriteDatabase({});
    // Lets the destinations of the list itself stand, since this test is about their spelling and
    // place.
    options.CB_OverwriteDest = false;
    // The link leads back to the root of the drive, so following it for C:\FILES\LINK\C would make
    // a directory C there.
    fs::create_symlink(drives / "c", OnC("files/link"));
    const RunOutcome outcome = Run("A;;C:\\FILES\\A\\IN;\r\n"
                                   "B;;d:\\files\\x;\r\n"
                                   "C;;C:\\FILES\\LINK\\C;\r\n"
                                   "D;;c:\\files\\a\\in\\;\r\n" // A's, spelt otherwise
                                   "E;;HERE;\r\n",
                                   ListFormat::Semicolon);
    EXPECT_TRUE(outcome.Succeeded()); // not an error of the import
    EXPECT_EQ(f.boxes.shown.back(),
              "Information: Import complete. New areas: 5, existing areas: 0");
    EXPECT_EQ(f.boxes.details.back(),
              "Directories created: 3, not created: 2\n"
              "Not created: D:\\FILES\\X\\ (drive D: is not mapped)\n"
              "Not created: C:\\FILES\\LINK\\C\\ (C:\\FILES\\LINK is a symbolic link)");
    EXPECT_TRUE(fs::is_directory(OnC("files/A/IN")));
    EXPECT_TRUE(fs::is_directory(f.Path("HERE"))); // under the host directory
    EXPECT_FALSE(Exists(OnC("C")));
    EXPECT_EQ(outcome.pass.directoriesNotCreated, 2);
}

// A directory named as one of the host's files would make every later import and undo fail.
TEST_F(PublishedListTest, NoDirectoryTakesTheNameOfAHostFile) {
    f.WriteDatabase({});
    options.CB_OverwriteDest = false;
    // Both destinations are relative and so lie under the host directory. The names are matched in
    // either case, and in the second one a host file's name as a parent directory is enough to
    // refuse the whole path.
    const RunOutcome outcome =
        Run("EVIL;d;FAREAS.IDX;1\r\nWORSE;d;kblundo.tmp\\X;1\r\n", ListFormat::Semicolon);
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_EQ(f.boxes.details.back(),
              "Directories created: 0, not created: 2\n"
              "Not created: FAREAS.IDX\\ (FAREAS.IDX: it is a file of the host)\n"
              "Not created: KBLUNDO.TMP\\X\\ (KBLUNDO.TMP: it is a file of the host)");
    EXPECT_FALSE(Exists(f.Path("FAREAS.IDX")));
    EXPECT_FALSE(Exists(f.Path("KBLUNDO.TMP")));
    // The next import finds the host directory as it should be.
    EXPECT_TRUE(Run("NEXT;d;FILES;1\r\n", ListFormat::Semicolon).Succeeded());
    // Two records from the first run and NEXT: a refused directory does not cost the area its
    // record.
    EXPECT_EQ(f.RecordCount(), 3u);
}

// The preview names the directories in the order of the list, one for each new area, and leaves
// both the database and the disk as they were.
TEST_F(PublishedListTest, ADryRunSaysWhatItWouldMake) {
    f.WriteDatabase({});
    dryRun = true;
    const RunOutcome outcome =
        Run("NEWS News\r\nFILES Files\r\nNEWS2 More news\r\n", ListFormat::EchoList);
    EXPECT_EQ(outcome.stage, RunStage::Previewed);
    EXPECT_EQ(outcome.preview.format, ListFormat::EchoList);
    EXPECT_EQ(outcome.preview.directories, "Directories that would be created: 3, not created: 0\n"
                                           "Would create: C:\\FILES\\NEWS\\\n"
                                           "Would create: C:\\FILES\\FILES\\\n"
                                           "Would create: C:\\FILES\\NEWS2\\");
    EXPECT_EQ(f.RecordCount(), 0u);
    EXPECT_FALSE(Exists(OnC("files/NEWS")));
}

TEST_F(PublishedListTest, OnlyTheRecordsThatGotIntoTheFileGetDirectories) {
    f.WriteDatabase({});
    // Limits the fault to the database file, so the flag and the directories are not touched by
    // it.
    f.fs.faults.pathContains = "FAREAS.KBN";
    f.fs.faults.writeBudget = 2535 + 100; // one whole record, then the disk is full
    EXPECT_FALSE(Run("A a\r\nB b\r\nC c\r\n", ListFormat::EchoList).Succeeded());
    EXPECT_EQ(f.RecordCount(), 1u);
    // The failed run still ends with a summary, which counts only the record that was stored
    // whole. Directories follow that count: A gets one, B and C do not.
    EXPECT_EQ(f.boxes.shown.back(),
              "Information: Import complete. New areas: 1, existing areas: 0");
    EXPECT_EQ(f.boxes.details.back(), "Directories created: 1, not created: 0");
    EXPECT_TRUE(Exists(OnC("files/A")));
    EXPECT_FALSE(Exists(OnC("files/B")));
}

} // namespace
} // namespace kbl
