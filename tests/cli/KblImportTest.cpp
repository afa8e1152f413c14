// End-to-end runs of the built kbl-import in temporary host directories.

#include "support/ExpectedRecord.h"
#include "support/PackedList.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "support/TerminalScreen.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kbl {
namespace {

using test::Exists;
using test::ReadBytes;
using test::ReadText;
using test::RunProgram;
using test::WriteText;

// Runs the built kbl-import as a separate program on a temporary host directory and checks its
// exit status, its two output streams and the bytes it leaves on disk. A typical test writes
// FAREAS.KBN and a list, starts the program through Run, and compares the database with records
// built by ExpectedRecord. Tests of questions, progress and row width use RunOnTerminal instead,
// and pass or skip when no pseudo-terminal can be had. Runs within one test share state through
// files in `dir`: the database, the flag KOBRAN.BSY and the journal KBLUNDO.DAT, so their order
// matters. An area takes 2535 bytes, which lets file sizes serve as area counts.
const std::string kListHeader = " Index  Tag                                       Group  "
                                "Destination                     Description\n";

// Puts `value` in the place of each `name` in text.
void Substitute(std::string& text, std::string_view name, const std::string& value) {
    // The name must not be empty: an empty one is found at every position, so the search would not
    // come to an end.
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
        text.replace(at, name.size(), value);
        // Going on behind the inserted value keeps it from being searched again. A value that
        // itself contained the name would otherwise be replaced without end.
        at += value.size();
    }
}

// Google Test builds a new fixture object for each test, so no database, flag or journal carries
// over from one test to the next. Within a test they stay until something removes them.
class KblImportTest : public ::testing::Test {
public:
    // Both code pages are fixed here so that the stored bytes do not depend on the locale of the
    // machine. Tests about the locale, the settings file or a missing host directory must
    // therefore call RunProgram themselves. The vector is taken by value, so a caller can still
    // use its own args.back() after the run.
    test::ProcessResult Run(std::vector<std::string> args) {
        args.insert(args.begin(),
                    {"--host-dir", dir.str(), "--oem-codepage", "437", "--ansi-codepage", "1252"});
        return RunProgram(KBL_IMPORT_PROGRAM, args);
    }
    // Gives the path only. The database exists once a test has written it, and the program does
    // not create a missing one.
    std::string Db() const { return dir / "FAREAS.KBN"; }
    // Each call overwrites the same areas.txt and returns its path. A path kept from an earlier
    // call therefore names the newer text, so two lists cannot be in use at once.
    std::string List(const std::string& text) {
        WriteText(dir / "areas.txt", text);
        return dir / "areas.txt";
    }
    test::TempDir dir;
};

TEST_F(KblImportTest, ImportsReportsAndLists) {
    test::WriteBytes(Db(), test::Database({"OLD"}));
    // An index file with any content will do: the test only asks whether the import removes it.
    WriteText(dir / "FAREAS.IDX", "i");
    // The options win over the fields of the list: the line says description x and group 1, but
    // the stored record has the --desc text and group 7. The tag old matches OLD whatever its
    // case, so it counts as existing and adds nothing.
    const auto r = Run({"-y", "--desc", "K\xC3\xA4se", "--group", "7", "--announce", "yes",
                        List("new;x;c:\\new;1\nold;y;c:\\old;2\n")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Import complete. New areas: 1, existing areas: 1\n");
    EXPECT_EQ(r.err, "");
    test::ExpectedRecord e;
    e.tag = "NEW";
    // The ä arrives as the two UTF-8 bytes C3 A4 and is stored as the single byte 84, its place in
    // code page 437.
    e.desc = "K\x84se";
    // Typed as c:\new in the list: the destination is stored in upper case and with a closing
    // backslash.
    e.dest = "C:\\NEW\\";
    e.group = 7;
    e.flags = 0x0111;
    // Comparing the whole file shows two things at once: the new record goes to the end, and the
    // record of OLD keeps every byte, although the list gave it another description, destination
    // and group.
    auto expected = test::Database({"OLD"});
    const auto record = e.Bytes();
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(ReadBytes(Db()), expected);
    EXPECT_FALSE(Exists(dir / "FAREAS.IDX"));
    EXPECT_FALSE(Exists(dir / "KOBRAN.BSY"));

    const auto listed = Run({"--list"});
    EXPECT_EQ(listed.exitCode, 0);
    // The index in a listing counts from 0, so NEW, the second record, has index 1.
    EXPECT_NE(listed.out.find("     1  NEW "), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("K\xC3\xA4se"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.err, "");

    // Listing only reads: with the flag present it warns, takes nothing and changes nothing.
    WriteText(dir / "KOBRAN.BSY", "other");
    const auto busy = Run({"--list"});
    EXPECT_EQ(busy.exitCode, 0);
    // The warning goes to the error stream alone, so the listing itself stays byte for byte the
    // same with and without the flag.
    EXPECT_EQ(busy.out, listed.out);
    EXPECT_EQ(busy.err, "Warning: KOBRAN.BSY is present; the database may be changing.\n");
    EXPECT_TRUE(Exists(dir / "KOBRAN.BSY"));
}

TEST_F(KblImportTest, ListingAndDryRunShowEveryByteVisiblyAndKeepTheirColumns) {
    using namespace std::string_literals;
    // Takes the strings as the bytes stored in the database, in code page 437, not as UTF-8.
    const auto record = [](const std::string& tag, const std::string& dest,
                           const std::string& desc) {
        test::ExpectedRecord e;
        e.tag = tag;
        e.dest = dest;
        e.desc = desc;
        e.group = 7;
        return e.Bytes();
    };
    std::vector<std::uint8_t> db;
    // The literal is split after \x15 because B is a hex digit and would be read as part of the
    // escape. The s suffix on the last tag keeps its length; as a plain literal it would end at
    // the NUL.
    for (const auto& r : {record("A\x15"
                                 "B",
                                 "C:\\\x8E"
                                 "RGER\\",
                                 "K\x84se"),
                          record("BEL\x07\x1B", "C:\\", "\x7F"), record("N\0L"s, "", "")}) {
        db.insert(db.end(), r.begin(), r.end());
    }
    test::WriteBytes(Db(), db);
    const auto listed = Run({"--list"});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.out, kListHeader +
                              // A, section sign, B: three columns, padded to forty.
                              "     0  A\xC2\xA7"
                              "B" +
                              std::string(37, ' ') +
                              "      7  C:\\\xC3\x84"
                              "RGER\\" +
                              std::string(21, ' ') + "  K\xC3\xA4se\n" +
                              // bell and escape as the PC shows them, never raw; DEL as the house
                              "     1  BEL\xE2\x80\xA2\xE2\x86\x90" + std::string(35, ' ') +
                              "      7  C:\\" + std::string(27, ' ') + "  \xE2\x8C\x82\n" +
                              // NUL inside a tag: shown, and the tag not cut short there
                              "     2  N\\x00L" + std::string(34, ' ') + "      7  " +
                              std::string(30, ' ') + "  \n");

    // An empty file is a valid database without areas, so both lines are new. The list is read as
    // code page 437 too: byte 15 in it is shown as a section sign, just as it is from the
    // database. An empty destination becomes a single backslash.
    test::WriteBytes(Db(), {});
    const auto dry = Run({"-y", "--dry-run", List("x\x15;;;\nn\0l;;;\n"s)});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    // What each area stores: group, destination, description, in the listing's columns.
    EXPECT_EQ(dry.out, "     1  X\xC2\xA7" + std::string(38, ' ') + "  new           0  \\\n" +
                           "     2  N\\x00L" + std::string(34, ' ') + "  new           0  \\\n" +
                           "Dry run: 2 new areas, 0 existing; nothing was written.\n");
}

// The table covers one ending per row, and the loop below rebuilds the database, index and flag
// before each, so rows do not depend on their order. The statuses fall apart into 0 for success, 1
// for a run that failed, 2 for a command line that cannot be carried out as given, and 75 for a
// busy database.
TEST_F(KblImportTest, ExitStatusAndTextsForEachWayARunEnds) {
    struct Case {
        const char* why;
        // Called after the usual files are in place, so it may remove, replace or lock them. It
        // returns the arguments, with the import file last where there is one, since %UPPER% and
        // %ARG% are filled from the last argument.
        std::function<std::vector<std::string>(KblImportTest&)> prepare;
        int exitCode;
        std::string out;
        // May hold %UPPER%, %ARG%, %DIR% and %EISDIR%, which the loop fills in. %DOSNAME% is none
        // of these: it belongs to the program's own message and stays as it is.
        std::string err;
        // Looked at only if the database is still a regular file after the run; rows that remove
        // it or put a directory there leave this unchecked.
        bool databaseChanged;
        // True where the flag was there before the run. A run that takes the flag itself must have
        // removed it by its end, whether it succeeded or failed.
        bool flagRemains = false;
        bool needsUnprivileged = false; // root opens read-only files for writing
    };
    const Case cases[] = {
        {"import file missing",
         [](KblImportTest& t) {
             // The message names the file twice: in upper case in the first line, and as it was
             // typed in the second.
             return std::vector<std::string>{"-y", t.dir / "none.txt"};
         },
         1, "", "Error: Importfile: %UPPER% not found!\n%ARG%: No such file or directory\n", false},
        {"busy",
         [](KblImportTest& t) {
             // The flag is written just before the run, hence the age of 0 min in the message, and
             // its text x is quoted there.
             WriteText(t.dir / "KOBRAN.BSY", "x");
             return std::vector<std::string>{"-y", t.List("a;;;\n")};
         },
         75, "",
         "Error: KOBRAN/KOBCON/KOBLDR is busy in another task!\n"
         "KOBRAN.BSY was written 0 min ago and says: x\n",
         false, true},
        {"check rejects",
         [](KblImportTest& t) {
             // The first line is good and the second has one semicolon, so two fields. One bad
             // line rejects the whole list: a is not imported either.
             return std::vector<std::string>{"-y", t.List("a;;;\nb;\n")};
         },
         1, "",
         "Error: Line 2 not correct!\nit has 2 fields where a line needs four: "
         "tag;description;destination;group\n",
         false},
        {"database missing",
         [](KblImportTest& t) {
             std::filesystem::remove(t.Db());
             return std::vector<std::string>{"-y", t.List("a;;;\n")};
         },
         1, "",
         "Error: Cannot open Kobran Fileareas!\n%DIR%/FAREAS.KBN: No such file or directory\n"
         "KOBRAN creates FAREAS.KBN when it is set up; is --host-dir the KOBRAN directory?\n",
         false},
        {"database read-only",
         [](KblImportTest& t) {
             ::chmod(t.Db().c_str(), 0444);
             // The list is good and the database can be read, so only the missing right to write
             // can stop this import.
             return std::vector<std::string>{"-y", t.List("a;;;\n")};
         },
         1, "", "Error: Cannot open Kobran Fileareas!\n%DIR%/FAREAS.KBN: permission denied\n",
         false, false, true},
        {"database unreadable for --list",
         [](KblImportTest& t) {
             ::chmod(t.Db().c_str(), 0);
             // Mode 0 takes away reading as well, since a listing would still succeed on a
             // database that is merely read-only.
             return std::vector<std::string>{"--list"};
         },
         1, "", "Error: Cannot open Kobran Fileareas!\n%DIR%/FAREAS.KBN: permission denied\n",
         false, false, true},
        {"database missing for --list",
         [](KblImportTest& t) {
             std::filesystem::remove(t.Db());
             return std::vector<std::string>{"--list"};
         },
         1, "",
         "Error: Cannot open Kobran Fileareas!\n%DIR%/FAREAS.KBN: No such file or directory\n"
         "KOBRAN creates FAREAS.KBN when it is set up; is --host-dir the KOBRAN directory?\n",
         false},
        {"database is a directory",
         [](KblImportTest& t) {
             std::filesystem::remove(t.Db());
             // A directory passes a test for existence but cannot be opened for writing. The
             // system's own text for that error is expected, so the row takes it from strerror
             // instead of spelling it out.
             std::filesystem::create_directory(t.Db());
             return std::vector<std::string>{"-y", t.List("a;;;\n")};
         },
         1, "", "Error: Cannot open Kobran Fileareas!\n%DIR%/FAREAS.KBN: %EISDIR%\n", false},
        {"import file is a directory",
         [](KblImportTest& t) {
             std::filesystem::create_directory(t.dir / "adir");
             return std::vector<std::string>{"-y", t.dir / "adir"};
         },
         1, "",
         "Error: Importfile: %UPPER% not found!\n%ARG%: not a file or pipe a list can be read "
         "from\n",
         false},
        {"no terminal and no --yes",
         [](KblImportTest& t) { return std::vector<std::string>{t.List("a;;;\n")}; }, 2, "",
         "kbl-import: no terminal to ask \"Start import?\"; give --yes\n", false},
        {"usage error",
         [](KblImportTest& t) {
             return std::vector<std::string>{"--group", "300", t.List("a;;;\n")};
         },
         2, "",
         "kbl-import: --group takes a number from 0 to 255 of at most 3 characters, not '300'\n"
         "Try 'kbl-import --help'.\n",
         false},
        {"a format without destinations and no --dest",
         [](KblImportTest& t) {
             // A line of this format carries a tag and a description but no destination, so --dest
             // has to supply one. That is settled before anything is written.
             return std::vector<std::string>{"-y", "--format", "echolist", t.List("A a\n")};
         },
         2, "",
         "kbl-import: --format echolist needs --dest, e.g. --dest 'C:\\FILES\\%DOSNAME%'\n"
         "Try 'kbl-import --help'.\n",
         false},
        {"auto finds an area list and no --dest",
         [](KblImportTest& t) {
             // The format is known only after the list has been looked at, so its name is printed
             // first and the missing --dest is reported after it.
             return std::vector<std::string>{"-y", "--format", "auto", t.List("Area A 0 ! a\n")};
         },
         2, "",
         "List format: arealist\n"
         "kbl-import: --format arealist needs --dest, e.g. --dest 'C:\\FILES\\%DOSNAME%'\n"
         "Try 'kbl-import --help'.\n",
         false},
        {"dry run",
         [](KblImportTest& t) {
             return std::vector<std::string>{"-y", "--dry-run",
                                             t.List("old;;;\n\nnew;;;\nNEW;;;\n")};
         },
         0,
         "     1  OLD                                       existing\n"
         "     3  NEW                                       new           0  \\\n"
         "     4  NEW                                       duplicate of line 3\n"
         "Dry run: 1 new areas, 2 existing; nothing was written.\n",
         "", false},
        {"dry run with warnings and a bad line",
         [](KblImportTest& t) {
             // The template has 13 characters and loses its M. Group 300 wraps to 300 - 256 = 44,
             // and LONGNAME123 has 11 characters where a DOS name allows eight before the dot.
             // Unlike an import, a dry run goes on past such lines and shows a row for the bad one
             // too, but still ends with status 1.
             return std::vector<std::string>{"-y", "--dry-run", "--template", "ABCDEFGHIJKLM",
                                             t.List("new;;c:\\longname123;300\nbad\n")};
         },
         1,
         "template-cut: template cut to 12 characters: \"ABCDEFGHIJKL\"\n"
         "     1  NEW                                       new          44  C:\\LONGNAME123\\\n"
         "        dest-not-dos: \"LONGNAME123\" in the destination is not a DOS name\n"
         "        group-wrapped: group 300 is stored as 44\n"
         "     2  BAD                                       bad       0 semicolons, not 3: "
         "tag;description;destination;group: \"bad\"\n",
         "Error: Line 2 not correct!\nit has 1 field where a line needs four: "
         "tag;description;destination;group\n",
         false},
        {"import with warnings",
         [](KblImportTest& t) {
             // A wrapped group does not stop an ordinary import. The record is written, the status
             // is 0, and the error stream only gives the number of warnings.
             return std::vector<std::string>{"-y", t.List("old;;;\nnew;;;300\n")};
         },
         0, "Import complete. New areas: 1, existing areas: 1\n",
         "Warnings: 1 (kbl-import --dry-run shows them)\n", true},
        {"strict import with a warning and a duplicate",
         [](KblImportTest& t) {
             // With --strict one warning or one duplicate is enough to write nothing, not even
             // OTHER, which has no fault. The rows a dry run would print are shown so that the
             // causes can be found.
             return std::vector<std::string>{"-y", "--strict",
                                             t.List("new;;;300\nNEW;;;\nother;;;\n")};
         },
         1,
         "     1  NEW                                       new          44  \\\n"
         "        group-wrapped: group 300 is stored as 44\n"
         "     2  NEW                                       duplicate of line 1\n"
         "     3  OTHER                                     new           0  \\\n",
         "Error: 1 warning, 1 duplicate line; nothing was written.\n", false},
        {"strict import of a clean list",
         [](KblImportTest& t) {
             // An area that already exists is no offence under --strict; only warnings and
             // repeated lines are.
             return std::vector<std::string>{"-y", "--strict", t.List("old;;;\nnew;;;1\n")};
         },
         0, "Import complete. New areas: 1, existing areas: 1\n", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Skips this row alone. GTEST_SKIP would leave the test and lose the rows after it.
        if (c.needsUnprivileged && ::geteuid() == 0) {
            continue;
        }
        // remove_all is used because an earlier row may have left a directory in place of the
        // database, and because it accepts a path that does not exist.
        std::filesystem::remove_all(dir / "KOBRAN.BSY");
        std::filesystem::remove_all(Db());
        test::WriteBytes(Db(), test::Database({"OLD"}));
        // Written anew for each row, since a successful import deletes the index.
        WriteText(dir / "FAREAS.IDX", "i");
        // Read before prepare runs, because prepare may delete the database or make it unreadable.
        const auto before = ReadBytes(Db());
        const auto args = c.prepare(*this);
        const auto r = Run(args);
        std::string err = c.err;
        std::string upper = args.back();
        for (char& ch : upper) {
            // The cast to unsigned char is needed because toupper is undefined for negative
            // values, which a plain char above 127 can have.
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        Substitute(err, "%UPPER%", upper);
        Substitute(err, "%ARG%", args.back());
        Substitute(err, "%DIR%", dir.str());
        // Taken from the system, so that the row holds wherever the C library words this error
        // differently.
        Substitute(err, "%EISDIR%", std::strerror(EISDIR));
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, err);
        // A row may have left the database with mode 0, so the right to read it is given back
        // before the comparison.
        if (std::filesystem::is_regular_file(Db())) {
            ::chmod(Db().c_str(), 0644);
            EXPECT_EQ(ReadBytes(Db()) != before, c.databaseChanged);
        }
        EXPECT_EQ(Exists(dir / "KOBRAN.BSY"), c.flagRemains);
    }
}

// A host directory the user may only read: --dry-run still shows what an import would do and
// warns that it read without the flag; an import says where and why it could not write it.
TEST_F(KblImportTest, ADryRunOfAReadOnlyHostDirectoryRunsWithoutTheFlag) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into directories of any permission";
    }
    // Database and list have to exist before the directory is closed, as no file can be created in
    // it afterwards.
    WriteText(Db(), "");
    const std::string list = List("new;;;\r\n");
    ::chmod(dir.str().c_str(), 0555);
    // Both runs take place while the directory is read-only. The mode is put back before the first
    // check, so that files in it can be created and removed again whatever the checks find.
    const auto dry = Run({"--dry-run", "--yes", list});
    const auto import = Run({"--yes", list});
    ::chmod(dir.str().c_str(), 0755);
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    // Both streams are searched together: the test requires the note but leaves open where it is
    // printed.
    EXPECT_NE((dry.out + dry.err).find("no-flag: the host directory cannot be written"),
              std::string::npos)
        << dry.out << dry.err;
    EXPECT_EQ(import.exitCode, 1);
    EXPECT_EQ(import.err,
              "Error: Cannot write busyfile!\n" + (dir / "KOBRAN.BSY") + ": permission denied\n");
    // The import failed at the flag, which comes before the database, so the empty file is still
    // empty.
    EXPECT_TRUE(ReadBytes(Db()).empty());
}

// A left-over flag the user may not write, in a directory the user may: it is looked at
// read-only and goes, as a writable one does.
TEST_F(KblImportTest, ALeftOverFlagTheUserMayNotWriteCanStillBeRemoved) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root opens read-only files for writing";
    }
    test::WriteBytes(Db(), test::Database({"OLD"}));
    const std::string flag = dir / "KOBRAN.BSY";
    // This text matters: removal without --force is granted to flags that KOBLDR wrote.
    WriteText(flag, "Written by KOBLDR\r\n");
    const time_t twoHoursAgo = ::time(nullptr) - 2 * 3600;
    const struct timespec times[2] = {{twoHoursAgo, 0}, {twoHoursAgo, 0}};
    // An ASSERT, because with the present time on the flag the run would no longer show what
    // becomes of an old one. The two entries are the access and the modification time.
    ASSERT_EQ(::utimensat(AT_FDCWD, flag.c_str(), times, 0), 0);
    ::chmod(flag.c_str(), 0444);
    const auto removed = Run({"--remove-busy-flag", "-y"});
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    // Searching backwards from position 0 can only match at the start, so this tests a prefix. The
    // lines on age and content that follow are left to another test.
    EXPECT_EQ(removed.out.rfind("KOBRAN.BSY removed.\n", 0), 0u) << removed.out;
    EXPECT_FALSE(Exists(flag));
}

TEST_F(KblImportTest, PublishedListsImportInOneCommandWithTheirDirectories) {
    test::WriteBytes(Db(), test::Database({}));
    // Stands for drive C: and contains files in lower case, while the destinations say C:\FILES.
    // The new directories must end up in this existing one, so names are matched without regard to
    // case.
    const std::string drive = dir / "drive-c";
    std::filesystem::create_directories(drive + "/files");
    const std::vector<std::string> common = {
        "-y", "--drive", "C=" + drive, "--dest", "C:\\FILES\\%DOSNAME%", "--create-dirs"};
    // The common options go in front so that a later --dest among the others can replace theirs,
    // which the run with D: below relies on.
    auto run = [&](std::vector<std::string> more) {
        more.insert(more.begin(), common.begin(), common.end());
        return Run(more);
    };
    // Holds what such lists contain in practice: a comment line, and a tag set off once by spaces
    // and once by a tab. The recognised format is named on the error stream, which keeps the
    // output to the result.
    const auto echo = run({"--format", "auto",
                           List("; FidoNet file echoes\r\n"
                                "FIDONEWS_ARCHIVE  FidoNews, all issues\r\n"
                                "NODELIST\tNodelists\r\n")});
    EXPECT_EQ(echo.exitCode, 0) << echo.err;
    EXPECT_EQ(echo.err, "List format: echolist\n");
    EXPECT_EQ(echo.out, "Import complete. New areas: 2, existing areas: 0\n"
                        "Directories created: 2, not created: 0\n");

    // The comment line counts, so the rows start at 2. NODELIST is there from the run before.
    // FIDONEWS is new, since the earlier tag was FIDONEWS_ARCHIVE, and its eight letters fit a DOS
    // name unshortened.
    const auto dry = run({"--format", "arealist", "--dry-run",
                          List("% Backbone\r\nArea FIDONEWS 0 ! FidoNews\r\n"
                               "Area NODELIST 0 ! Nodelists\r\n")});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dry.out, "     2  FIDONEWS                                  new           0  "
                       "C:\\FILES\\FIDONEWS\\              FidoNews\n"
                       "     3  NODELIST                                  existing\n"
                       "Dry run: 1 new areas, 1 existing; nothing was written.\n"
                       "Directories that would be created: 1, not created: 0\n"
                       "Would create: C:\\FILES\\FIDONEWS\\\n");

    // The second --dest overrides the common one and points to D:, for which no --drive was given.
    const auto area = run({"--format", "arealist", "--dest", "D:\\%DOSNAME%",
                           List("Area FIDONEWS 0 ! FidoNews\r\n")});
    // The record is written; the directory it lacks makes the status 1.
    EXPECT_EQ(area.exitCode, 1) << area.err;
    EXPECT_EQ(area.out, "Import complete. New areas: 1, existing areas: 0\n"
                        "Directories created: 0, not created: 1\n"
                        "Not created: D:\\FIDONEWS\\ (drive D: is not mapped)\n");
    // FIDONEWS_ARCHIVE is longer than eight characters, so %DOSNAME% gives its first six and ~1.
    // NODELIST has exactly eight and stays whole.
    for (const char* made : {"FIDONE~1", "NODELIST"}) {
        EXPECT_TRUE(std::filesystem::is_directory(drive + "/files/" + made)) << made;
    }
    // The dry run only named this directory, and the import that followed aimed at D:, so it must
    // not exist.
    EXPECT_FALSE(Exists(drive + "/files/FIDONEWS"));
    const auto listed = Run({"--list"});
    // The record has to carry the shortened name too, or it would point to a directory other than
    // the one created.
    EXPECT_NE(listed.out.find("C:\\FILES\\FIDONE~1\\"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("D:\\FIDONEWS\\"), std::string::npos) << listed.out;
}

// The first half opens a file whose name is not ASCII; the second looks at how such a name is
// printed when the file is missing, in upper case and then as typed.
TEST_F(KblImportTest, NonAsciiFileNamesAreFoundAndShownReadably) {
    test::WriteBytes(Db(), {});
    const std::string name = dir / "\xC3\xA4reas.txt"; // "äreas.txt" in UTF-8
    WriteText(name, "a;;;\n");
    const auto found = Run({"-y", name});
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_EQ(ReadBytes(Db()).size(), 2535u);

    // Split after \xB6 because d and e are hex digits and would otherwise be drawn into the
    // escape.
    const std::string missing = dir / "\xC3\xB6"
                                      "de.txt"; // "öde.txt"
    const auto r = Run({"-y", missing});
    std::string upperDir = dir.str();
    // Works byte by byte and so suits the directory part. The Ö in the expected text is written
    // out by hand, since its upper case in UTF-8 is a change from C3 B6 to C3 96 that toupper does
    // not make on single bytes.
    for (char& ch : upperDir) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Error: Importfile: " + upperDir +
                         "/\xC3\x96"
                         "DE.TXT not found!\n" +
                         missing + ": No such file or directory\n");
}

// Each run that asks: its details before the prompt, and a No that says what it left alone and
// changes nothing. A dry run asks nothing, terminal or not.
TEST_F(KblImportTest, QuestionsShowTheirDetailsFirstAndANoSaysWhatItLeft) {
    const std::vector<std::string> host{"--host-dir", dir.str()};
    // Adds the host directory but no code pages. These runs do not go through Run because they
    // need a terminal or have their command line built beforehand.
    const auto with = [&host](std::vector<std::string> rest) {
        rest.insert(rest.begin(), host.begin(), host.end());
        return rest;
    };
    test::WriteBytes(Db(), test::Database({"OLD"}));
    // Leaves two areas, OLD and A, and a journal of the import. Without the journal the undo row
    // would end with nothing to undo and never reach its question.
    ASSERT_EQ(Run({"-y", List("a;;;\n")}).exitCode, 0); // something to undo
    const std::string flag = dir / "KOBRAN.BSY";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        // Says both whether the flag is put there before the run and whether it must be there
        // after the No.
        bool flagThere;
        std::string detail; // the line right before the prompt
        std::string declined;
    };
    // The details follow from the two areas present: the import names the database with its count,
    // and the undo would take back A and leave one. Singular and plural are both covered.
    const Case cases[] = {
        {"import", with({List("b;;;\n")}), false, "/FAREAS.KBN (2 areas)", "Nothing was imported."},
        {"undo", with({"--undo"}), false, ": 2 areas → 1 area", "Nothing was undone."},
        {"flag removal", with({"--remove-busy-flag"}), true, "says: Written by KOBLDR",
         "KOBRAN.BSY was left as it is."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.flagThere) {
            WriteText(flag, "Written by KOBLDR\r\n");
        }
        const auto before = ReadBytes(Db());
        // The result is empty when no pseudo-terminal can be opened. That is a limit of the
        // machine and not a failure, so the test is skipped.
        const auto no = test::RunOnTerminal(KBL_IMPORT_PROGRAM, c.args, "n\n");
        if (!no) {
            GTEST_SKIP() << "no pseudo-terminal to be had here";
        }
        EXPECT_EQ(no->exitCode, 1);
        // The terminal turns each newline into carriage return and newline, hence \r\n. Joining
        // detail and prompt in one string proves that nothing stands between them.
        EXPECT_NE(no->out.find(c.detail + "\r\n[y/N] "), std::string::npos) << no->out;
        EXPECT_NE(no->out.find(c.declined + "\r\n"), std::string::npos) << no->out;
        EXPECT_EQ(ReadBytes(Db()), before);
        // For the import and undo rows this also shows that a declined run leaves no flag of its
        // own behind.
        EXPECT_EQ(Exists(flag), c.flagThere);
        // Does nothing if there is no flag. The flag of the last row has to go, or it would still
        // be there for the dry runs below.
        std::filesystem::remove(flag);
    }
    // Without a terminal and without --yes, both dry runs run all the same.
    for (const auto& args : {with({"--dry-run", List("b;;;\n")}), with({"--undo", "--dry-run"})}) {
        const auto r = RunProgram(KBL_IMPORT_PROGRAM, args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("Question"), std::string::npos) << r.err;
    }
    const auto dry =
        test::RunOnTerminal(KBL_IMPORT_PROGRAM, with({"--dry-run", List("b;;;\n")}), "");
    ASSERT_TRUE(dry);
    EXPECT_EQ(dry->exitCode, 0);
    EXPECT_EQ(dry->out.find("Question"), std::string::npos) << dry->out;
    // Still OLD and A: neither the declined runs nor the dry runs added b or took A back.
    EXPECT_EQ(ReadBytes(Db()).size(), 2u * 2535);
}

// --quiet leaves the errors alone, --verbose adds the areas added.
TEST_F(KblImportTest, QuietSaysOnlyErrorsVerboseNamesEachAreaAdded) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        // The value 75 also tells the loop to put a flag in place before the run.
        int exitCode;
        std::string out;
        std::string err;
    };
    // In a dry run --quiet drops the closing summary but keeps the rows, which are what the run
    // was asked for. An error such as the busy flag is printed in spite of it.
    const Case cases[] = {
        {"quiet", {"-y", "--quiet"}, 0, "", ""},
        {"verbose",
         {"-y", "--verbose"},
         0,
         "Import complete. New areas: 2, existing areas: 1\nAdded: NEW\nAdded: K\xC3\x84SE\n",
         ""},
        {"quiet dry run keeps its rows",
         {"--dry-run", "-q"},
         0,
         "     1  NEW                                       new           0  \\\n"
         "     2  OLD                                       existing\n"
         "     3  K\xC3\x84SE                                      new           0  \\\n",
         ""},
        {"quiet and busy",
         {"-y", "-q"},
         75,
         "",
         "Error: KOBRAN/KOBCON/KOBLDR is busy in another task!\n"
         "KOBRAN.BSY was written 0 min ago and says: x\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The database is reset for each row; otherwise NEW would already exist after the first
        // and the expected counts would be wrong.
        test::WriteBytes(Db(), test::Database({"OLD"}));
        std::filesystem::remove(dir / "KOBRAN.BSY");
        if (c.exitCode == 75) {
            WriteText(dir / "KOBRAN.BSY", "x");
        }
        auto args = c.args;
        // Byte 84 is ä in code page 437. The tag is put into upper case as a letter of that code
        // page, and Ä is then printed in UTF-8 as C3 84.
        args.push_back(List("new;;;\nold;;;\nk\x84se;;;\n"));
        const auto r = Run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // The two options contradict each other, which is an error of usage even for a listing.
    EXPECT_EQ(Run({"--quiet", "--verbose", "--list"}).exitCode, 2);
}

TEST_F(KblImportTest, OnATerminalItAsksAndShowsProgress) {
    test::WriteBytes(Db(), test::Database({"OLD"}));
    const std::vector<std::string> host{"--host-dir", dir.str()};
    auto args = host;
    // Without -y, so that the question is asked. The list stays the last argument, and the
    // expected text of the question takes it from there.
    args.push_back(List("a;;;\nb;;;\n"));
    const auto answeredNo = test::RunOnTerminal(KBL_IMPORT_PROGRAM, args, "n\n");
    if (!answeredNo) {
        GTEST_SKIP() << "no pseudo-terminal to be had here";
    }
    const auto& no = *answeredNo;
    EXPECT_EQ(no.exitCode, 1);
    // The question, then on a line of its own what it is about, then the prompt.
    const std::string asked = "Question: Start import?\r\n" + args.back() + " → " + dir.str() +
                              "/FAREAS.KBN (1 area)\r\n[y/N] ";
    EXPECT_NE(no.out.find(asked), std::string::npos) << no.out;
    EXPECT_EQ(ReadBytes(Db()), test::Database({"OLD"})); // No changes nothing
    EXPECT_FALSE(Exists(dir / "KOBRAN.BSY"));

    // A pseudo-terminal was to be had a moment ago, so value() is used directly; it throws should
    // this one fail.
    const auto yes = test::RunOnTerminal(KBL_IMPORT_PROGRAM, args, "y\n").value();
    EXPECT_EQ(yes.exitCode, 0);
    EXPECT_NE(yes.out.find("Line: 2"), std::string::npos) << yes.out; // the progress bar
    // A short list's bar still ends full, and then goes: the summary stands alone.
    EXPECT_NE(yes.out.find("] 100%"), std::string::npos) << yes.out;
    // The raw output keeps what was later overwritten, so it proves that the bar was drawn.
    // TerminalScreen gives the lines left standing at the end, and these must show the summary and
    // no trace of the bar.
    const auto yesScreen = test::TerminalScreen(yes.out);
    EXPECT_NE(std::find(yesScreen.begin(), yesScreen.end(),
                        "Import complete. New areas: 2, existing areas: 0"),
              yesScreen.end())
        << ::testing::PrintToString(yesScreen);
    EXPECT_EQ(std::find_if(yesScreen.begin(), yesScreen.end(),
                           [](const std::string& line) { return line.find('%') != line.npos; }),
              yesScreen.end())
        << ::testing::PrintToString(yesScreen);
    // OLD, A and B: the same arguments that changed nothing after a No now add both areas.
    EXPECT_EQ(ReadBytes(Db()).size(), 3u * 2535);

    // A message while the bar is up gets a line of its own.
    args.back() = List("a;;;\nb;\n");
    args.insert(args.begin(), "-y"); // no question sharing the first line
    const auto rejected = test::RunOnTerminal(KBL_IMPORT_PROGRAM, args, "").value();
    EXPECT_EQ(rejected.exitCode, 1);
    const auto screen = test::TerminalScreen(rejected.out);
    // Compares a whole line of the screen, so remains of the bar before or after the message would
    // make it fail.
    EXPECT_NE(std::find(screen.begin(), screen.end(), "Error: Line 2 not correct!"), screen.end())
        << ::testing::PrintToString(rejected.out);
}

// On a terminal a dry run's row is cut to its width, so that each stays one line; elsewhere it
// is written whole.
TEST_F(KblImportTest, ADryRunsRowsFitTheTerminal) {
    test::WriteBytes(Db(), {});
    // With 40 columns for the tag, 30 for the destination and these 50, the row is sure to be
    // wider than a terminal of 80.
    const std::string desc(50, 'd');
    const std::vector<std::string> args{"--host-dir", dir.str(), "-y", "--dry-run",
                                        List("tag;" + desc + ";c:\\x;1\n")};
    // Plain ASCII throughout, so cutting it at byte 79 also cuts it at column 79 and leaves the
    // last of 80 for the ellipsis.
    const std::string row = "     1  TAG" + std::string(37, ' ') + "  new           1  C:\\X\\" +
                            std::string(25, ' ') + "  " + desc;
    const auto terminal = test::RunOnTerminal(KBL_IMPORT_PROGRAM, args, "");
    if (!terminal) {
        GTEST_SKIP() << "no pseudo-terminal to be had here";
    }
    // The terminal gives no width: 80 columns, the last an ellipsis.
    EXPECT_NE(terminal->out.find(row.substr(0, 79) + "\xE2\x80\xA6\r\n"), std::string::npos)
        << terminal->out;
    const auto piped = RunProgram(KBL_IMPORT_PROGRAM, args);
    EXPECT_EQ(piped.out, row + "\nDry run: 1 new areas, 0 existing; nothing was written.\n");
}

TEST_F(KblImportTest, HelpVersionAndStartupErrors) {
    EXPECT_EQ(RunProgram(KBL_IMPORT_PROGRAM, {"--help"}).exitCode, 0);
    const auto version = RunProgram(KBL_IMPORT_PROGRAM, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.out.find("Version 0.5a Build 1000"), std::string::npos);
    // The commit (or "unknown" outside a checkout) and the libraries it runs with.
    EXPECT_NE(version.out.find("\ncommit "), std::string::npos) << version.out;
    EXPECT_NE(version.out.find("\nICU "), std::string::npos) << version.out;
    EXPECT_NE(version.out.find(", CLI11 "), std::string::npos) << version.out;
    // No host directory is given either, but the bad code page is reported first, with status 2 in
    // place of the 1 that a missing directory gives.
    const auto codePage = RunProgram(KBL_IMPORT_PROGRAM, {"--oem-codepage", "9999", "--list"});
    EXPECT_EQ(codePage.exitCode, 2);
    EXPECT_EQ(codePage.err, "kbl-import: --oem-codepage takes a single-byte code page that keeps "
                            "ASCII; code page 9999 is unknown\n");
    const auto utf8 = RunProgram(KBL_IMPORT_PROGRAM, {"--oem-codepage", "65001", "--list"});
    EXPECT_EQ(utf8.exitCode, 2);
    EXPECT_EQ(utf8.err, "kbl-import: --oem-codepage takes a single-byte code page that keeps "
                        "ASCII; code page 65001 is UTF-8, a multi-byte set\n");
    // No host directory is said alike by every action, and a listing prints no head first.
    for (const std::vector<std::string>& action :
         {std::vector<std::string>{"-y", List("a;;;\n")}, std::vector<std::string>{"--list"}}) {
        // Called without Run, which would add a host directory. The two spaces in the message
        // surround the empty name.
        const auto noHost = RunProgram(KBL_IMPORT_PROGRAM, action);
        EXPECT_EQ(noHost.exitCode, 1);
        EXPECT_EQ(noHost.out, "");
        EXPECT_EQ(noHost.err, "Error: Kobranpath:  not found!\n");
    }
}

TEST_F(KblImportTest, ReadsTheSettingsFile) {
    test::WriteBytes(Db(), {});
    // XDG_CONFIG_HOME will point to config, and the program looks for kbl/kbl.ini below it.
    std::filesystem::create_directories(dir / "config/kbl");
    WriteText(dir / "config/kbl/kbl.ini",
              "# the box\nhost-dir = \"" + dir.str() + "\"\noem-codepage = 850\n");
    // Neither host directory nor code page is on the command line, so the import can succeed only
    // with those from the file. Ø makes the code page visible: it is byte 9D in 850.
    const auto r = RunProgram(KBL_IMPORT_PROGRAM, {"-y", "--desc", "\xC3\x98l", List("a;;;\n")},
                              {"XDG_CONFIG_HOME=" + (dir / "config")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    test::ExpectedRecord e;
    e.tag = "A";
    e.dest = "\\";
    e.desc = "\x9Dl"; // Ø in 850, which 437 lacks
    EXPECT_EQ(ReadBytes(Db()), e.Bytes());

    // The first line is valid, this time without quotes, so the error must come from the second.
    // An unknown name stops the run instead of being passed over, which would hide a misspelt
    // setting.
    WriteText(dir / "config/kbl/kbl.ini", "host-dir = " + dir.str() + "\nhostdir = typo\n");
    const auto typo =
        RunProgram(KBL_IMPORT_PROGRAM, {"--list"}, {"XDG_CONFIG_HOME=" + (dir / "config")});
    EXPECT_EQ(typo.exitCode, 2);
    EXPECT_EQ(typo.err, "kbl-import: " + (dir / "config/kbl/kbl.ini") +
                            " line 2: unknown setting 'hostdir'; the settings are host-dir, "
                            "drive, ansi-codepage and oem-codepage\n");

    // A file named on purpose must be there; the default one may be missing.
    const std::string missing = dir / "config/kbl/other.ini";
    const auto named = RunProgram(KBL_IMPORT_PROGRAM, {"--config", missing, "--list"});
    EXPECT_EQ(named.exitCode, 2);
    EXPECT_EQ(named.err,
              "kbl-import: " + missing + ": the settings file named by --config does not exist\n");
    // The file with the unknown setting has to go first, or the next run would still fail on it
    // instead of showing that a missing default file is accepted.
    std::filesystem::remove(dir / "config/kbl/kbl.ini");
    const auto unnamed = RunProgram(KBL_IMPORT_PROGRAM, {"--host-dir", dir.str(), "--list"},
                                    {"XDG_CONFIG_HOME=" + (dir / "config")});
    EXPECT_EQ(unnamed.exitCode, 0) << unnamed.err;
}

TEST_F(KblImportTest, AFileNamedLikeAnOptionAfterDoubleDash) {
    test::WriteBytes(Db(), {});
    // The name is also that of a real option that takes a value, so without the double dash it
    // would be read as one.
    WriteText(dir / "--drive", "a;;;\n");
    // The run starts in the host directory because the bare name --drive is relative to the
    // current one. Writing it with a path would avoid the clash that is being tested.
    const auto r = RunProgram(KBL_IMPORT_PROGRAM,
                              {"--host-dir", dir.str(), "--yes", "--", "--drive"}, {}, dir.str());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Import complete. New areas: 1, existing areas: 0\n");
}

TEST_F(KblImportTest, LocaleNamedButNotInstalledGivesCodePagesAndCharacterSet) {
    test::WriteBytes(Db(), {});
    // de_DE locales are not installed on a bare machine; where they are, the answer is alike.
    const auto german = RunProgram(
        KBL_IMPORT_PROGRAM, {"--host-dir", dir.str(), "-y", "--desc", "\xC3\x98l", List("a;;;\n")},
        {"LC_ALL=", "LC_CTYPE=", "LANG=de_DE.UTF-8"});
    EXPECT_EQ(german.exitCode, 0) << german.err;
    test::ExpectedRecord e;
    e.tag = "A";
    e.dest = "\\";
    e.desc = "\x9Dl"; // 1252/850, not the 1252/437 of the C locale
    EXPECT_EQ(ReadBytes(Db()), e.Bytes());

    // Emptied so that the next import leaves exactly one record to compare.
    test::WriteBytes(Db(), {});
    const test::EnvChanges latin1{"LC_ALL=", "LC_CTYPE=", "LANG=de_DE.ISO-8859-1"};
    // In ISO-8859-1 the ä typed on the command line is the single byte E4. Read as UTF-8 it would
    // be invalid; read in the set of the locale it becomes 84 in the database.
    const auto typed =
        RunProgram(KBL_IMPORT_PROGRAM,
                   {"--host-dir", dir.str(), "-y", "--desc", "K\xE4se", List("b;;;\n")}, latin1);
    EXPECT_EQ(typed.exitCode, 0) << typed.err;
    // The record from above is reused; its destination, a single backslash, holds for this list as
    // well.
    e.tag = "B";
    e.desc = "K\x84se";
    EXPECT_EQ(ReadBytes(Db()), e.Bytes());
    // The way back: the stored 84 is printed as E4, in the set of the locale and not in UTF-8.
    const auto listed = RunProgram(KBL_IMPORT_PROGRAM, {"--host-dir", dir.str(), "--list"}, latin1);
    EXPECT_NE(listed.out.find("  K\xE4se\n"), std::string::npos) << listed.out;
    // A file name is bytes to open, and shown in the locale's set.
    const auto missing =
        RunProgram(KBL_IMPORT_PROGRAM, {"--host-dir", dir.str(), "-y", "/n\xE4"}, latin1);
    EXPECT_EQ(missing.err,
              "Error: Importfile: /N\xC4 not found!\n/n\xE4: No such file or directory\n");
}

TEST_F(KblImportTest, UndoTakesTheLastImportBack) {
    const auto original = test::Database({"OLD1", "OLD2"});
    test::WriteBytes(Db(), original);
    const auto list = List("pcutil;PC utilities;c:\\pcutil;1\npcgames;PC games;c:\\games;1\n");
    ASSERT_EQ(Run({"-y", list}).exitCode, 0);
    // Read right after the import, because the undo deletes the journal.
    const std::string journal = ReadText(dir / "KBLUNDO.DAT");
    const auto at = journal.find("time=") + 5;
    // Takes the ten characters of the date, skips the one that separates it from the time, and
    // takes five for hours and minutes. Building the expected text from the journal keeps the test
    // independent of the clock.
    const std::string when = journal.substr(at, 10) + " " + journal.substr(at + 11, 5);
    const std::string would = "Undo would remove the 2 areas added on " + when +
                              " from areas.txt (PCUTIL, PCGAMES).\n" + Db() +
                              ": 4 areas → 2 areas\n";

    // What would happen goes to the output, and the remark that nothing was written goes to the
    // error stream.
    const auto dry = Run({"--undo", "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dry.out, would);
    EXPECT_EQ(dry.err, "Dry run: nothing was written.\n");
    EXPECT_EQ(ReadBytes(Db()).size(), 4u * 2535);

    // Without --yes the question needs a terminal; none, and nothing changes.
    const auto unasked = Run({"--undo"});
    EXPECT_EQ(unasked.exitCode, 2);
    EXPECT_EQ(unasked.err,
              "kbl-import: no terminal to ask whether to undo the last import; give --yes\n");
    EXPECT_EQ(ReadBytes(Db()).size(), 4u * 2535);

    const auto undone = Run({"--undo", "--yes"});
    EXPECT_EQ(undone.exitCode, 0) << undone.err;
    EXPECT_EQ(undone.out, "Undo complete. Removed areas: 2\n");
    EXPECT_EQ(undone.err, "");
    // Equal byte for byte and not merely in size, so the undo has left the older records alone.
    EXPECT_EQ(ReadBytes(Db()), original);
    EXPECT_FALSE(Exists(dir / "KBLUNDO.DAT"));

    // An undo goes back one import only: the journal went with it, and a second undo fails.
    const auto nothing = Run({"--undo", "--yes"});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_EQ(nothing.err, "Error: Nothing to undo.\n");

    // --no-journal: this import cannot be undone.
    ASSERT_EQ(Run({"-y", "--no-journal", list}).exitCode, 0);
    EXPECT_FALSE(Exists(dir / "KBLUNDO.DAT"));
    // The areas have just been added again, yet without a journal the program does not know them
    // as the last import and leaves them there.
    EXPECT_EQ(Run({"--undo", "--yes"}).err, "Error: Nothing to undo.\n");
}

TEST_F(KblImportTest, UndoRefusesAChangedDatabase) {
    test::WriteBytes(Db(), test::Database({"OLD1", "OLD2"}));
    ASSERT_EQ(Run({"-y", List("new;;;\n")}).exitCode, 0);
    auto db = ReadBytes(Db());
    // This is the third byte of the second record, OLD2. Flipping a bit is certain to change it
    // while the size stays the same, so the undo must compare content and not only length.
    db[2535 + 2] ^= 1; // a byte of an area that was there before
    test::WriteBytes(Db(), db);
    const auto r = Run({"--undo", "-y"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "Error: The area file has changed since the last import; nothing was undone.\n");
    EXPECT_EQ(ReadBytes(Db()), db);
    // The journal is kept when an undo is refused, as nothing was taken back.
    EXPECT_TRUE(Exists(dir / "KBLUNDO.DAT"));
}

TEST_F(KblImportTest, TheBusyFlagExplainsItselfAndALeftOverOneCanBeRemoved) {
    test::WriteBytes(Db(), test::Database({"OLD"}));
    const std::string flag = dir / "KOBRAN.BSY";
    WriteText(flag, "Written by KOBLDR\r\n");
    // The extra five seconds put the age just past the full minute. It is rounded down, so the run
    // has most of a minute to finish before 12 min would become 13.
    const time_t threeHoursAgo = ::time(nullptr) - (3 * 3600 + 12 * 60 + 5);
    const struct timespec times[2] = {{threeHoursAgo, 0}, {threeHoursAgo, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, flag.c_str(), times, 0), 0);
    const std::string busy = "Error: KOBRAN/KOBCON/KOBLDR is busy in another task!\n"
                             "KOBRAN.BSY was written 3 h 12 min ago and says: Written by KOBLDR\n";
    // This hint appears for an old flag that KOBLDR wrote. The fresh flags saying x in other tests
    // bring only the two lines above.
    const std::string leftOver = "It looks left over from an interrupted import. If no host "
                                 "program is running, remove it with kbl-import "
                                 "--remove-busy-flag --host-dir " +
                                 dir.str() + "\n";
    const auto refused = Run({"-y", List("a;;;\n")});
    EXPECT_EQ(refused.exitCode, 75);
    EXPECT_EQ(refused.err, busy + leftOver);

    const auto unasked = Run({"--remove-busy-flag"});
    // There is no terminal to ask on and no -y, so the run ends as a usage error and leaves the
    // flag.
    EXPECT_EQ(unasked.exitCode, 2);
    EXPECT_TRUE(Exists(flag));
    const auto removed = Run({"--remove-busy-flag", "-y"});
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    // Age and text are still reported after the removal, so they must have been read from the flag
    // beforehand.
    EXPECT_EQ(removed.out, "KOBRAN.BSY removed.\n"
                           "KOBRAN.BSY was written 3 h 12 min ago and says: Written by KOBLDR\n");
    EXPECT_FALSE(Exists(flag));
    // Shows that the flag alone stood in the way: the same list that was refused now goes in.
    EXPECT_EQ(Run({"-y", List("a;;;\n")}).exitCode, 0);

    // A host program's flag may be live: only --force removes it.
    WriteText(flag, "KOBRAN 3.0 running\r\n");
    // The -y answers the question but does not stand in for --force, which is wanted for a flag
    // from another program.
    const auto foreign = Run({"--remove-busy-flag", "-y"});
    EXPECT_EQ(foreign.exitCode, 1);
    EXPECT_EQ(foreign.err, "Error: KOBRAN.BSY was not written by KOBLDR, so a host program may "
                           "be working; it was left as it is.\nKOBRAN.BSY was written 0 min ago "
                           "and says: KOBRAN 3.0 running\nkbl-import --remove-busy-flag --force "
                           "removes it all the same.\n");
    EXPECT_TRUE(Exists(flag));
    EXPECT_EQ(Run({"--remove-busy-flag", "-y", "--force"}).exitCode, 0);
    EXPECT_FALSE(Exists(flag));
    // A missing flag is an error and not a quiet success, so a wrong host directory does not pass
    // unnoticed.
    const auto none = Run({"--remove-busy-flag", "-y"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.err, "Error: There is no KOBRAN.BSY to remove.\n");
}

// No database or list is created here. The complaint about the options still comes first, so the
// command line is checked before any file is looked for. The options that Run adds are accepted in
// these modes.
TEST_F(KblImportTest, UndoAndFlagRemovalTakeNoListAndNoOptionsOfOtherModes) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--undo", "areas.txt"}, "--undo takes no import file"},
        {{"--remove-busy-flag", "areas.txt"}, "--remove-busy-flag takes no import file"},
        {{"--force", "areas.txt"}, "--force requires --remove-busy-flag"},
        {{"--undo", "--list"}, "--list excludes --undo"},
        {{"--remove-busy-flag", "--dry-run"}, "--dry-run excludes --remove-busy-flag"},
        {{"--undo", "--no-journal"}, "--undo excludes --no-journal"},
    };
    for (const auto& [args, text] : cases) {
        SCOPED_TRACE(text);
        const auto r = Run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, "kbl-import: " + text + "\nTry 'kbl-import --help'.\n");
    }
}

// Lists as networks ship them: the one list inside is imported, taken back by undo as any
// other, and what cannot be unpacked is said before the flag is taken, with nothing written.
TEST_F(KblImportTest, APackedListIsImportedAsTheListInside) {
    using test::Packing;
    const std::string list = "PCUTIL;PC utilities;C:\\FILES\\PCUTIL;1\r\n";
    const std::string two = "A;;;\r\nB;;;\r\n";
    // Each row packs its own file through `make` and says what the run must give. A row with
    // newAreas above 0 is also undone afterwards. The last one unpacks to a single byte more than
    // the limit, 256 << 20 being 268435456 bytes.
    const struct Case {
        const char* why;
        std::function<void(const std::string&)> make;
        std::vector<std::string> extra;
        int exitCode;
        // %LIST% stands for the path of the archive, which is known only once the loop has built
        // it.
        std::string err;
        std::size_t newAreas;
    } cases[] = {
        {"zip with one list",
         [&](const std::string& p) {
             test::WritePacked(p, Packing::Zip, {{"AREAS.TXT", list}});
         },
         {},
         0,
         "",
         1},
        {"gzip",
         [&](const std::string& p) {
             test::WritePacked(p, Packing::Gzip, {{"", two}});
         },
         {},
         0,
         "",
         2},
        {"zip with two lists and none named",
         [&](const std::string& p) {
             // The program does not choose between several files; it lists their names so that one
             // can be given with --member.
             test::WritePacked(p, Packing::Zip, {{"A.TXT", list}, {"B.TXT", two}});
         },
         {},
         1,
         "Error: %LIST% holds 2 files; name the list with --member: A.TXT, B.TXT\n",
         0},
        {"zip with two lists and the second named",
         [&](const std::string& p) {
             test::WritePacked(p, Packing::Zip, {{"A.TXT", list}, {"B.TXT", two}});
         },
         {"--member", "B.TXT"},
         0,
         "",
         2},
        {"a damaged zip",
         [&](const std::string& p) {
             test::WritePacked(p, Packing::Zip, {{"AREAS.TXT", list + list + list}});
             auto bytes = test::ReadBytes(p);
             // A ZIP entry starts with a 30-byte header followed by its name, here nine
             // characters. At 40 bytes next to nothing of the list is left, and the directory at
             // the end of the archive is gone.
             bytes.resize(40);
             test::WriteBytes(p, bytes);
         },
         {},
         1,
         "Error: %LIST% is a damaged archive; nothing was imported.\n",
         0},
        {"a stream that unpacks to more than 256 MiB",
         [](const std::string& p) { test::WriteBombGzip(p, (256ull << 20) + 1); },
         {},
         1,
         "Error: The list in %LIST% unpacks to more than 256 MiB; nothing was imported.\n",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(Db());
        test::WriteBytes(Db(), test::Database({"OLD"}));
        // The name is the same for each row, gzip included, so the kind of packing has to be
        // recognised from the content and not from the ending.
        const std::string path = dir / "FILEBONE.ZIP";
        c.make(path);
        std::vector<std::string> args = c.extra;
        args.insert(args.end(), {"-y", path});
        const auto r = Run(args);
        std::string err = c.err;
        Substitute(err, "%LIST%", path);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.err, err);
        // The one area already there plus the new ones: two new areas make 3 * 2535 = 7605 bytes.
        // For a failed row this leaves 2535, the untouched database.
        EXPECT_EQ(ReadBytes(Db()).size(), (1 + c.newAreas) * 2535);
        EXPECT_FALSE(Exists(dir / "KOBRAN.BSY"));
        if (c.newAreas > 0) {
            // The journal names the archive and the member; undo reads the list the same way.
            const std::string journal = ReadText(dir / "KBLUNDO.DAT");
            EXPECT_NE(journal.find("list=" + path + "\n"), std::string::npos) << journal;
            EXPECT_NE(journal.find("member="), std::string::npos) << journal;
            // The archive must still be at its path here, which is why it is deleted only at the
            // end of the loop.
            const auto undone = Run({"--undo", "-y"});
            EXPECT_EQ(undone.exitCode, 0) << undone.err;
            EXPECT_EQ(ReadBytes(Db()).size(), 2535u);
        }
        // Makes room for the next row, which packs its file under the same path.
        std::filesystem::remove(path);
    }
}

} // namespace
} // namespace kbl
