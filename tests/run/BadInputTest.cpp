// Hostile and odd import files through whole runs: what the run says and what the database holds.

#include "ImportRun.h"
#include "OptionLists.h"
#include "support/HostFixture.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kbl {
namespace {

using namespace std::string_literals;
using Shown = std::vector<std::string>;

// Counts the entries of the process's descriptor directory. The two dot entries and the descriptor
// opened for the listing are counted too, but equally in every call, so two results can be
// compared. Where /proc cannot be opened the result is 0.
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

struct Case {
    const char* why;
    std::string file;
    std::string fileType;
    std::string message;           // the last box shown
    std::vector<std::string> tags; // the records afterwards, in order
    // The default lets a case leave the groups out; the check below then skips them.
    std::vector<int> groups = {};  // their group bytes, when checked
};

TEST(BadInput, OddFilesEndAsTheyShould) {
    std::string binary;
    // The factor is odd, so each run of 256 steps gives every byte value once, line ends,
    // semicolons and CTRL-Z included. The data is the same in every run of the test.
    for (int i = 0; i < 4096; ++i) {
        binary.push_back(static_cast<char>((i * 7919) & 0xFF));
    }
    // With ;;; added this has the form of a complete line, so what gets it refused is its length.
    const std::string hugeLine(100 * 1024 * 1024, 'x');
    // Fields of moderate excess are cut instead of refused: the tag to 40 characters and the group
    // 1234 to 123, which wrapping would have made 210. Tags are compared without spaces and in
    // upper case, by the rules of the file's character set, so 0x81 and 0x9A name one area in DOS
    // text. An empty tag is a tag like others: the first ;;; adds a record and the second finds
    // it. Literals such as "\x81" "ber" are split because b would be read as another hex digit.
    const Case cases[] = {
        {"binary file", binary, "DOS ASCII", "Error: Line 1 not correct!", {}},
        {"NUL bytes inside fields",
         "a\0b;desc\0;c:\\x;1\r\n"s,
         "DOS ASCII",
         "Information: Import complete. New areas: 1, existing areas: 0",
         {"A\0B"s}},
        {"one line of 100 MB", hugeLine + ";;;\r\n", "DOS ASCII", "Error: Line 1 not correct!", {}},
        {"only CTRL-Z",
         "\x1A\x1A\x1A",
         "DOS ASCII",
         "Information: Import complete. New areas: 0, existing areas: 0",
         {}},
        {"CR-only line ends",
         "a;;;\rb;;;\rc;;;",
         "DOS ASCII",
         "Information: Import complete. New areas: 3, existing areas: 0",
         {"A", "B", "C"}},
        {"mixed line ends",
         "a;;;\r\nb;;;\nc;;;\rd;;;\n\r",
         "DOS ASCII",
         "Information: Import complete. New areas: 4, existing areas: 0",
         {"A", "B", "C", "D"}},
        {"fields far longer than kept",
         std::string(60, 't') + ";" + std::string(100, 'd') + ";" + std::string(70, 'p') + ";1234",
         "DOS ASCII",
         "Information: Import complete. New areas: 1, existing areas: 0",
         {std::string(40, 'T')},
         {123}},
        {"groups out of range or not numbers",
         "g1;;;300\r\ng2;;;-1\r\ng3;;;abc\r\ng4;;; 7 \r\n",
         "DOS ASCII",
         "Information: Import complete. New areas: 4, existing areas: 0",
         {"G1", "G2", "G3", "G4"},
         {44, 255, 0, 7}},
        {"tags that differ in case or spaces",
         "Pc Util;;;\r\nPCUTIL;;;\r\npcutil;;;\r\n p c u t i l ;;;\r\n",
         "DOS ASCII",
         "Information: Import complete. New areas: 1, existing areas: 3",
         {"PCUTIL"}},
        {"DOS letters in either case",
         "\x81"
         "ber;;;\r\n\x9A"
         "BER;;;\r\n",
         "DOS ASCII",
         "Information: Import complete. New areas: 1, existing areas: 1",
         {"\x9A"
          "BER"}},
        {"Windows letters in either case",
         "\xFC"
         "ber;;;\r\n\xDC"
         "BER;;;\r\n",
         "WINDOWS ANSI",
         "Information: Import complete. New areas: 1, existing areas: 1",
         {"\x9A"
          "BER"}},
        {"tag of spaces only",
         "   ;desc;;\r\n",
         "DOS ASCII",
         "Information: Import complete. New areas: 1, existing areas: 0",
         {""}},
        {"semicolons only, twice",
         ";;;\r\n;;;\r\n",
         "DOS ASCII",
         "Information: Import complete. New areas: 1, existing areas: 1",
         {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        test::HostFixture f;
        // The database starts empty, so the records found afterwards all come from this file.
        f.WriteDatabase({});
        test::WriteText(f.Path("areas.txt"), c.file);
        // Counted after the setup and just before the run, so a file left open by the run, even
        // one that ends in an error, changes the second count.
        const int descriptors = OpenDescriptors();
        (void)ImportRun(f.context, test::Request(f.Path("areas.txt"), c.fileType));
        EXPECT_EQ(OpenDescriptors(), descriptors);
        // The whole list is compared, so an extra box fails as well as a wrong one.
        EXPECT_EQ(f.boxes.shown, (Shown{"Question: Start import?", c.message}));
        // Stops the test on a wrong count, as the loop would otherwise ask for records that do not
        // exist.
        ASSERT_EQ(f.RecordCount(), c.tags.size());
        for (std::size_t i = 0; i < c.tags.size(); ++i) {
            const auto record = f.Record(i);
            // The tag is stored with its length in the first byte, which is how A, NUL, B comes
            // back whole.
            EXPECT_EQ(std::string(record.begin() + 1, record.begin() + 1 + record[0]), c.tags[i]);
            if (i < c.groups.size()) {
                EXPECT_EQ(record[110], c.groups[i]);
            }
        }
        // The busy flag has to be gone after failed runs too.
        EXPECT_FALSE(test::Exists(f.Path("KOBRAN.BSY")));
    }
}

TEST(BadInput, UnreadableFilesWhenPermissionsAreEnforced) {
    // For root the modes set below would not hold, and the runs would import instead of failing.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads files of any permission";
    }
    struct Case {
        const char* why;
        std::string name; // of the host directory's entry whose permissions are taken away
        mode_t mode;
        mode_t restore;
        std::string message;
    };
    // Mode 0555 leaves the directory readable but lets no entry be created in it, so opening the
    // files still works and writing the flag fails.
    const Case cases[] = {
        {"import file unreadable", "areas.txt", 0, 0644, "Error: Cannot open Importfile!"},
        {"database unreadable", "FAREAS.KBN", 0, 0644, "Error: Cannot open Kobran Fileareas!"},
        {"no new files: the flag cannot be written", "", 0555, 0755,
         "Error: Cannot write busyfile!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        test::HostFixture f;
        f.WriteDatabase({"OLD"});
        test::WriteText(f.Path("areas.txt"), "a;;;\r\n");
        // An empty name stands for the host directory itself.
        const std::string target = c.name.empty() ? f.dir.str() : f.Path(c.name);
        ::chmod(target.c_str(), c.mode);
        // The permissions are restored right after the run, before the checks, because RecordCount
        // has to read the database again.
        const RunOutcome outcome = ImportRun(f.context, test::Request(f.Path("areas.txt")));
        ::chmod(target.c_str(), c.restore);
        EXPECT_EQ(f.boxes.shown, (Shown{"Question: Start import?", c.message}));
        EXPECT_FALSE(outcome.Succeeded());
        // The import line would have added a second record, so a count of 1 shows that the failed
        // run wrote none.
        EXPECT_EQ(f.RecordCount(), 1u);
    }
}

} // namespace
} // namespace kbl
