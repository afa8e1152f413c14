// End-to-end runs of the built kbl-import in temporary host directories.

#include "support/ExpectedRecord.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kbl {
namespace {

using test::Exists;
using test::ReadBytes;
using test::RunProgram;
using test::WriteText;

class KblImportTest : public ::testing::Test {
public:
    test::ProcessResult Run(std::vector<std::string> args) {
        args.insert(args.begin(),
                    {"--host-dir", dir.str(), "--oem-codepage", "437", "--ansi-codepage", "1252"});
        return RunProgram(KBL_IMPORT_PROGRAM, args);
    }
    std::string Db() const { return dir / "FAREAS.KBN"; }
    std::string List(const std::string& text) {
        WriteText(dir / "areas.txt", text);
        return dir / "areas.txt";
    }
    test::TempDir dir;
};

TEST_F(KblImportTest, ImportsReportsAndLists) {
    test::WriteBytes(Db(), test::Database({"OLD"}));
    WriteText(dir / "FAREAS.IDX", "i");
    const auto r = Run({"-y", "--desc", "K\xC3\xA4se", "--group", "7", "--announce", "yes",
                        List("new;x;c:\\new;1\nold;y;c:\\old;2\n")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Import complete. New areas: 1, existing areas: 1\n");
    EXPECT_EQ(r.err, "");
    test::ExpectedRecord e;
    e.tag = "NEW";
    e.desc = "K\x84se";
    e.dest = "C:\\NEW\\";
    e.group = 7;
    e.flags = 0x0111;
    auto expected = test::Database({"OLD"});
    const auto record = e.Bytes();
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(ReadBytes(Db()), expected);
    EXPECT_FALSE(Exists(dir / "FAREAS.IDX"));
    EXPECT_FALSE(Exists(dir / "KOBRAN.BSY"));

    const auto listed = Run({"--list"});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_NE(listed.out.find("     1  NEW "), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("K\xC3\xA4se"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.err, "");

    // Listing only reads: with the flag present it warns, takes nothing and changes nothing.
    WriteText(dir / "KOBRAN.BSY", "other");
    const auto busy = Run({"--list"});
    EXPECT_EQ(busy.exitCode, 0);
    EXPECT_EQ(busy.out, listed.out);
    EXPECT_EQ(busy.err, "Warning: KOBRAN.BSY is present; the database may be changing.\n");
    EXPECT_TRUE(Exists(dir / "KOBRAN.BSY"));
}

TEST_F(KblImportTest, ExitStatusAndTextsForEachWayARunEnds) {
    struct Case {
        const char* why;
        std::function<std::vector<std::string>(KblImportTest&)> prepare;
        int exitCode;
        std::string out;
        std::string err;
        bool databaseChanged;
    };
    const Case cases[] = {
        {"import file missing",
         [](KblImportTest& t) {
             return std::vector<std::string>{"-y", t.dir / "none.txt"};
         },
         1, "", "Error: Importfile: %UPPER% not found!\n", false},
        {"busy",
         [](KblImportTest& t) {
             WriteText(t.dir / "KOBRAN.BSY", "x");
             return std::vector<std::string>{"-y", t.List("a;;;\n")};
         },
         1, "", "Error: KOBRAN/KOBCON/KOBLDR is busy in another task!\n", false},
        {"check rejects",
         [](KblImportTest& t) {
             return std::vector<std::string>{"-y", t.List("a;;;\nb;\n")};
         },
         1, "", "Error: Line 2 not correct!\n", false},
        {"database missing",
         [](KblImportTest& t) {
             std::filesystem::remove(t.Db());
             return std::vector<std::string>{"-y", t.List("a;;;\n")};
         },
         1, "", "Error: Cannot open Kobran Fileareas!\n", false},
        {"database is a directory",
         [](KblImportTest& t) {
             std::filesystem::remove(t.Db());
             std::filesystem::create_directory(t.Db());
             return std::vector<std::string>{"-y", t.List("a;;;\n")};
         },
         1, "", "Error: Cannot open Kobran Fileareas!\n", false},
        {"import file is a directory",
         [](KblImportTest& t) {
             std::filesystem::create_directory(t.dir / "adir");
             return std::vector<std::string>{"-y", t.dir / "adir"};
         },
         1, "", "Error: Cannot read Importfile!\n", false},
        {"no terminal and no --yes",
         [](KblImportTest& t) { return std::vector<std::string>{t.List("a;;;\n")}; }, 2, "",
         "kbl-import: no terminal to ask \"Start import?\"; give --yes\n", false},
        {"usage error",
         [](KblImportTest& t) {
             return std::vector<std::string>{"--group", "300", t.List("a;;;\n")};
         },
         2, "",
         "kbl-import: --group takes a number from 0 to 255, not '300'\nTry 'kbl-import --help'.\n",
         false},
        {"dry run",
         [](KblImportTest& t) {
             return std::vector<std::string>{"-y", "--dry-run",
                                             t.List("old;;;\n\nnew;;;\nNEW;;;\n")};
         },
         0,
         "     1  OLD                                       existing\n"
         "     3  NEW                                       new\n"
         "     4  NEW                                       existing\n"
         "Import complete. New areas: 1, existing areas: 2\n",
         "Dry run: nothing was written.\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(dir / "KOBRAN.BSY");
        std::filesystem::remove_all(Db());
        test::WriteBytes(Db(), test::Database({"OLD"}));
        WriteText(dir / "FAREAS.IDX", "i");
        const auto args = c.prepare(*this);
        const auto before = Exists(Db()) && std::filesystem::is_regular_file(Db())
                                ? ReadBytes(Db())
                                : std::vector<std::uint8_t>{};
        const auto r = Run(args);
        std::string err = c.err;
        if (const auto at = err.find("%UPPER%"); at != std::string::npos) {
            std::string upper = args.back();
            for (char& ch : upper) {
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            }
            err.replace(at, 7, upper);
        }
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, err);
        if (std::filesystem::is_regular_file(Db())) {
            EXPECT_EQ(ReadBytes(Db()) != before, c.databaseChanged);
        }
        const bool flagWasThere = std::string(c.why) == "busy";
        EXPECT_EQ(Exists(dir / "KOBRAN.BSY"), flagWasThere);
    }
}

TEST_F(KblImportTest, ReadOnlyDatabaseIsRefusedUntouched) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root opens read-only files for writing";
    }
    test::WriteBytes(Db(), test::Database({"OLD"}));
    ::chmod(Db().c_str(), 0444);
    const auto r = Run({"-y", List("a;;;\n")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Error: Cannot open Kobran Fileareas!\n");
    EXPECT_EQ(ReadBytes(Db()), test::Database({"OLD"}));
}

TEST_F(KblImportTest, NonAsciiFileNamesAreFoundAndShownReadably) {
    test::WriteBytes(Db(), {});
    const std::string name = dir / "\xC3\xA4reas.txt"; // "äreas.txt" in UTF-8
    WriteText(name, "a;;;\n");
    const auto found = Run({"-y", name});
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_EQ(ReadBytes(Db()).size(), 2535u);

    const std::string missing = dir / "\xC3\xB6"
                                      "de.txt"; // "öde.txt"
    const auto r = Run({"-y", missing});
    std::string upperDir = dir.str();
    for (char& ch : upperDir) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Error: Importfile: " + upperDir +
                         "/\xC3\x96"
                         "DE.TXT not found!\n");
}

TEST_F(KblImportTest, OnATerminalItAsksAndShowsProgress) {
    test::WriteBytes(Db(), test::Database({"OLD"}));
    const std::vector<std::string> host{"--host-dir", dir.str()};
    auto args = host;
    args.push_back(List("a;;;\nb;;;\n"));
    const auto answeredNo = test::RunOnTerminal(KBL_IMPORT_PROGRAM, args, "n\n");
    if (!answeredNo) {
        GTEST_SKIP() << "no pseudo-terminal to be had here";
    }
    const auto& no = *answeredNo;
    EXPECT_EQ(no.exitCode, 1);
    EXPECT_NE(no.out.find("Question: Start import? [y/N]"), std::string::npos) << no.out;
    EXPECT_EQ(ReadBytes(Db()), test::Database({"OLD"})); // No changes nothing
    EXPECT_FALSE(Exists(dir / "KOBRAN.BSY"));

    const auto yes = test::RunOnTerminal(KBL_IMPORT_PROGRAM, args, "y\n").value();
    EXPECT_EQ(yes.exitCode, 0);
    EXPECT_NE(yes.out.find("Line: 2"), std::string::npos) << yes.out; // the progress bar
    EXPECT_NE(yes.out.find("Import complete. New areas: 2, existing areas: 0"), std::string::npos);
    EXPECT_EQ(ReadBytes(Db()).size(), 3u * 2535);
}

TEST_F(KblImportTest, HelpVersionAndStartupErrors) {
    EXPECT_EQ(RunProgram(KBL_IMPORT_PROGRAM, {"--help"}).exitCode, 0);
    const auto version = RunProgram(KBL_IMPORT_PROGRAM, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.out.find("Version 0.5a Build 1000"), std::string::npos);
    const auto codePage = RunProgram(KBL_IMPORT_PROGRAM, {"--oem-codepage", "9999", "--list"});
    EXPECT_EQ(codePage.exitCode, 2);
    EXPECT_EQ(codePage.err, "kbl-import: unknown code page: 9999\n");
    const auto noHost = RunProgram(KBL_IMPORT_PROGRAM, {"-y", List("a;;;\n")});
    EXPECT_EQ(noHost.exitCode, 1);
    EXPECT_EQ(noHost.err, "Error: Kobranpath:  not found!\n");
}

} // namespace
} // namespace kbl
