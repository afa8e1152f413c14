// Hostile and odd import files through whole runs: what the run says and what the database holds.

#include "import/ImportRun.h"
#include "import/OptionLists.h"
#include "platform/Messages.h"
#include "support/HostFixture.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kbl {
namespace {

using namespace std::string_literals;
using Shown = std::vector<std::string>;

// Counts the entries of /proc/self/fd. The total includes "." and ".." and the descriptor opendir
// itself holds, so it means something only beside another count taken the same way. If the
// directory cannot be opened the result is 0.
int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir) != nullptr) {
            ++count;
        }
        ::closedir(dir);
    }
    return count;
}

// The summary as the message box shows it, so that a case gives only the two counts: new areas
// first, then those already there.
std::string Summary(int fresh, int existing) {
    return "Information: " + SummaryText(fresh, existing);
}

// One import file and what must be left after its run. An empty message means the outcome is left
// open: then only the number of boxes is checked, not their text or the record count. groups may
// be shorter than tags; records past its end have no group check.
struct Case {
    const char* why;
    std::string file;
    std::string fileType;
    std::string message;           // the last box shown
    std::vector<std::string> tags; // the records afterwards, in order
    std::vector<int> groups = {};  // their group bytes, when checked
};

TEST(BadInput, OddFilesEndAsTheyShould) {
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        // 7919 is odd, so the low byte of i * 7919 takes every value once in each 256 steps, and
        // 4096 bytes hold each value 16 times. The order is the same on every run. A CTRL-Z (0x1A)
        // first comes at i = 134.
        binary.push_back(static_cast<char>((i * 7919) & 0xFF));
    }
    // The semicolons come only after these 100 MB, far behind the part of a line that is kept, so
    // the line counts as one without fields and is refused.
    const std::string hugeLine(100 * 1024 * 1024, 'x');
    // Groups end as one byte: 300 is stored as 300 - 256 = 44, -1 as 255, and text that is no
    // number as 0. The group 1234 gives 123, its first three digits, not the low byte 210. That
    // line is 237 characters long, so its fields are cut one by one and not by the limit on a
    // line.
    const Case cases[] = {
        {"binary file", binary, "DOS ASCII", "", {}},
        {"NUL bytes inside fields",
         "a\0b;desc\0;c:\\x;1\r\n"s,
         "DOS ASCII",
         Summary(1, 0),
         {"A\0B"s}},
        {"one line of 100 MB", hugeLine + ";;;\r\n", "DOS ASCII", "Error: Line 1 not correct!", {}},
        {"only CTRL-Z", "\x1A\x1A\x1A", "DOS ASCII", Summary(0, 0), {}},
        {"CR-only line ends", "a;;;\rb;;;\rc;;;", "DOS ASCII", Summary(3, 0), {"A", "B", "C"}},
        {"mixed line ends",
         "a;;;\r\nb;;;\nc;;;\rd;;;\n\r",
         "DOS ASCII",
         Summary(4, 0),
         {"A", "B", "C", "D"}},
        {"fields far longer than kept",
         std::string(60, 't') + ";" + std::string(100, 'd') + ";" + std::string(70, 'p') + ";1234",
         "DOS ASCII",
         Summary(1, 0),
         {std::string(40, 'T')},
         {123}},
        {"groups out of range or not numbers",
         "g1;;;300\r\ng2;;;-1\r\ng3;;;abc\r\ng4;;; 7 \r\n",
         "DOS ASCII",
         Summary(4, 0),
         {"G1", "G2", "G3", "G4"},
         {44, 255, 0, 7}},
        {"tags that differ in case or spaces",
         "Pc Util;;;\r\nPCUTIL;;;\r\npcutil;;;\r\n p c u t i l ;;;\r\n",
         "DOS ASCII",
         Summary(1, 3),
         {"PCUTIL"}},
        {"DOS letters in either case",
         "\x81"
         "ber;;;\r\n\x9A"
         "BER;;;\r\n",
         "DOS ASCII",
         Summary(1, 1),
         {"\x9A"
          "BER"}},
        {"Windows letters in either case",
         "\xFC"
         "ber;;;\r\n\xDC"
         "BER;;;\r\n",
         "WINDOWS ANSI",
         Summary(1, 1),
         {"\x9A"
          "BER"}},
        {"tag of spaces only", "   ;desc;;\r\n", "DOS ASCII", Summary(1, 0), {""}},
        {"semicolons only, twice", ";;;\r\n;;;\r\n", "DOS ASCII", Summary(1, 1), {""}},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case, with an empty database, so every record found later comes
        // from this one run.
        SCOPED_TRACE(c.why);
        test::HostFixture f;
        f.WriteDatabase({});
        test::WriteText(f.Path("areas.txt"), c.file);
        // Taken after the fixture has set itself up, so a difference after the run can only be a
        // descriptor the run left open.
        const int descriptors = OpenDescriptors();
        RunRequest request{f.Path("areas.txt"), c.fileType, ImportOptions::StartValues()};
        ImportRun(f.context, request);
        EXPECT_EQ(OpenDescriptors(), descriptors);
        if (!c.message.empty()) {
            EXPECT_EQ(f.boxes.shown.back(), c.message);
        } else {
            // Whatever a binary file holds, the run ends with one clear message or a summary.
            EXPECT_EQ(f.boxes.shown.size(), 2u);
        }
        // Without an expected message the count is compared with itself, which leaves it open.
        // Otherwise this must stop the case on a mismatch, as the loop below reads one record for
        // each expected tag.
        ASSERT_EQ(f.RecordCount(), c.message.empty() ? f.RecordCount() : c.tags.size());
        for (std::size_t i = 0; i < c.tags.size(); ++i) {
            const auto record = f.Record(i);
            // The tag is stored with its length in byte 0 and its characters from byte 1, so a NUL
            // inside it is compared like any other character.
            EXPECT_EQ(std::string(record.begin() + 1, record.begin() + 1 + record[0]), c.tags[i]);
            if (i < c.groups.size()) {
                EXPECT_EQ(record[110], c.groups[i]);
            }
        }
        // The busy flag must be gone however the run ended, with an error as well as with a
        // summary.
        EXPECT_FALSE(test::Exists(f.Path("KOBRAN.BSY")));
    }
}

// The path goes through a plain file as if it were a directory. The context is built here because
// the run must use this host directory; the message repeats the path with its slash.
TEST(BadInput, HostDirectoryThatIsAFileIsNotAHostDirectory) {
    test::HostFixture f;
    test::WriteText(f.Path("plain"), "x");
    HostDirectory host(f.resolver, f.Path("plain") + "/");
    ImportContext context{f.charset, host, f.boxes, f.progress};
    test::WriteText(f.Path("areas.txt"), "a;;;\r\n");
    RunRequest request{f.Path("areas.txt"), "DOS ASCII", ImportOptions::StartValues()};
    ImportRun(context, request);
    EXPECT_EQ(f.boxes.shown.back(), "Error: Kobranpath: " + f.Path("plain") + "/ not found!");
}

// Takes away one permission at a time in the order the run needs them: the list, the database,
// then the directory. Each is given back before the next is taken, or the earlier message would
// come again.
TEST(BadInput, UnreadableFilesWhenPermissionsAreEnforced) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads files of any permission";
    }
    test::HostFixture f;
    f.WriteDatabase({"OLD"});
    test::WriteText(f.Path("areas.txt"), "a;;;\r\n");
    ::chmod(f.Path("areas.txt").c_str(), 0);
    RunRequest request{f.Path("areas.txt"), "DOS ASCII", ImportOptions::StartValues()};
    ImportRun(f.context, request);
    EXPECT_EQ(f.boxes.shown.back(), "Error: Cannot open Importfile!");
    ::chmod(f.Path("areas.txt").c_str(), 0644);
    ::chmod(f.Path("FAREAS.KBN").c_str(), 0);
    // Cleared so that the last box can only come from the run that follows.
    f.boxes.shown.clear();
    ImportRun(f.context, request);
    EXPECT_EQ(f.boxes.shown.back(), "Error: Cannot open Kobran Fileareas!");
    ::chmod(f.Path("FAREAS.KBN").c_str(), 0644);
    ::chmod(f.dir.str().c_str(), 0555); // no new files: the flag cannot be written
    // Both files can be opened again; only making a new one in the directory fails. The mode is
    // put back at the end so that the directory's contents can be deleted.
    f.boxes.shown.clear();
    ImportRun(f.context, request);
    EXPECT_EQ(f.boxes.shown.back(), "Error: Cannot write busyfile!");
    ::chmod(f.dir.str().c_str(), 0755);
}

} // namespace
} // namespace kbl
