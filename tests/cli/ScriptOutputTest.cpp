// kbl-import's output for programs: --list and --dry-run as CSV and JSON, and --list --tag.

#include "support/ExpectedRecord.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace kbl {
namespace {

using namespace std::string_literals;
using Json = nlohmann::json;
using test::RunProgram;
using test::WriteText;

// Runs the built kbl-import as a child process and checks its exit status, standard output and
// standard error separately. Each test first puts a database and a list into its own temporary
// directory, then starts the program through Run, which puts the host directory and both code
// pages in front of the test's arguments. JSON is parsed before it is compared, while CSV and
// error prefixes are compared as text, since there the exact bytes count. The pipeline test builds
// a shell command itself, because it needs another program at the far end of the pipe.
class ScriptOutputTest : public ::testing::Test {
public:
    // Both code pages are fixed here, so a test that changes LC_ALL through env changes the locale
    // but not how the list and the database are read.
    test::ProcessResult Run(std::vector<std::string> args, test::EnvChanges env = {}) {
        args.insert(args.begin(),
                    {"--host-dir", dir.str(), "--oem-codepage", "437", "--ansi-codepage", "1252"});
        return RunProgram(KBL_IMPORT_PROGRAM, args, env);
    }
    std::string Db() const { return dir / "FAREAS.KBN"; }
    // There is one areas.txt per test: a second call replaces the first list, so a run must have
    // ended before the next list is made.
    std::string List(const std::string& text) {
        WriteText(dir / "areas.txt", text);
        return dir / "areas.txt";
    }
    test::TempDir dir;
};

TEST_F(ScriptOutputTest, ListingAsJsonParsesAndCarriesWhatTheImportStored) {
    // With no records in the database, the two imported areas become indexes 0 and 1.
    test::WriteBytes(Db(), {});
    ASSERT_EQ(Run({"-y", "--announce", "yes", "--dupe-check", "no", "--max-days", "365",
                   "--use-aka", "3", "--template", "TPL",
                   List("pcutil;PC utilities;c:\\u;7\n"
                        "k\x84se;K\x84se;;\n")})
                  .exitCode,
              0);
    // The document's bytes are UTF-8 whatever the locale's character set.
    const auto r = Run({"--list", "--output", "json"}, {"LC_ALL=de_DE.ISO-8859-1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The subscript gives a reference into a temporary document; areas is a value, so the array is
    // copied before that document goes. A missing key would give null, whose size is 0, and the
    // next check would catch it.
    const Json areas = Json::parse(r.out)["areas"];
    // This has to stop the test: a subscript past the end of a const JSON array is undefined
    // behaviour.
    ASSERT_EQ(areas.size(), 2u);
    const Json& a = areas[0];
    EXPECT_EQ(a["index"], 0);
    EXPECT_EQ(a["tag"], "PCUTIL");
    EXPECT_EQ(a["group"], 7);
    EXPECT_EQ(a["destination"], "C:\\U\\");
    EXPECT_EQ(a["description"], "PC utilities");
    EXPECT_EQ(a["template"], "TPL");
    EXPECT_EQ(a["max_days"], 365);
    EXPECT_EQ(a["use_aka"], 3);
    EXPECT_EQ(a["announce"], true);
    EXPECT_EQ(a["dupe_check"], false);
    // No option was given for security, so this is the built-in start value, unlike the two yes/no
    // values above.
    EXPECT_EQ(a["security"], true);
    // Byte 0x84 is a small a-umlaut in code page 437. The tag is stored in upper case, so it comes
    // out as C3 84, while the description keeps the small letter, C3 A4.
    EXPECT_EQ(areas[1]["tag"], "K\xC3\x84SE");
    EXPECT_EQ(areas[1]["description"], "K\xC3\xA4se");
}

TEST_F(ScriptOutputTest, ListingAsCsvAndOnlyTheTagsAPatternMatches) {
    std::vector<std::uint8_t> db;
    // The records are written directly, not imported, so pcmisc keeps its small letters. The
    // pattern pc* must find it and PCUTIL alike, which shows that case is ignored; LINUX, at index
    // 2, is left out.
    for (const char* tag : {"PCUTIL", "PCGAMES", "LINUX", "pcmisc"}) {
        test::ExpectedRecord e;
        e.tag = tag;
        // The tag is made a std::string because == on two char pointers would compare addresses.
        // The comma and the quotes in the description force the CSV field to be quoted, with its
        // inner quotes doubled.
        e.desc = std::string(tag) == "PCGAMES" ? "Games, \"free\"" : "";
        e.group = 2;
        const auto bytes = e.Bytes();
        db.insert(db.end(), bytes.begin(), bytes.end());
    }
    test::WriteBytes(Db(), db);
    const auto csv = Run({"--list", "--output", "csv", "--tag", "pc*"});
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    // The indexes stay those of the file, so a script can tell which record it is.
    EXPECT_EQ(csv.out, "index,tag,group,destination,description\r\n"
                       "0,PCUTIL,2,,\r\n"
                       "1,PCGAMES,2,,\"Games, \"\"free\"\"\"\r\n"
                       "3,pcmisc,2,,\r\n");
    // Here * takes PC, u matches U, ? takes T and il matches IL.
    const auto table = Run({"--list", "--tag", "*u?il"});
    EXPECT_EQ(table.exitCode, 0);
    EXPECT_NE(table.out.find("     0  PCUTIL "), std::string::npos) << table.out;
    EXPECT_EQ(table.out.find("PCGAMES"), std::string::npos) << table.out;
    // A pattern without a match is no error: the status is 0 and the document holds an empty
    // array.
    const auto none = Run({"--list", "--output", "json", "--tag", "NOTHING"});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(Json::parse(none.out), Json::parse(R"({"areas": []})"));
}

TEST_F(ScriptOutputTest, AListingThatCannotBeReadGivesNoDocument) {
    for (const char* form : {"json", "csv"}) {
        SCOPED_TRACE(form);
        const auto r = Run({"--list", "--output", form}); // no FAREAS.KBN
        EXPECT_EQ(r.exitCode, 1);
        // Not even the CSV header or an opening brace may come out before the database is open, or
        // a script would take the failure for an empty listing.
        EXPECT_EQ(r.out, "");
        // The error, then the database's path and reason.
        const std::string said = form == std::string("csv")
                                     ? "Error: Cannot open Kobran Fileareas!\n"
                                     : "{\"level\":\"error\",\"code\":\"cannot-open-database\","
                                       "\"text\":\"Cannot open Kobran Fileareas!\",\"detail\":";
        // Only the start is compared, as the detail that follows holds the path of the temporary
        // directory.
        EXPECT_EQ(r.err.substr(0, said.size()), said) << r.err;
    }
}

TEST_F(ScriptOutputTest, DryRunAsJsonIsTheOnlyThingOnStandardOutput) {
    test::WriteBytes(Db(), test::Database({"OLD"}));
    const auto before = test::ReadBytes(Db());
    // One line of each kind: a new area whose group 300 does not fit, one already in the database,
    // and a repeat of the first.
    const auto r =
        Run({"-y", "--dry-run", "--output", "json", List("new;;;300\nold;;;\nnew;;;\n")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Parsing the whole of standard error also proves that it holds one JSON value, since a second
    // line would make the parse throw.
    EXPECT_EQ(Json::parse(r.err)["text"], "Dry run: nothing was written.");
    const Json j = Json::parse(r.out);
    EXPECT_EQ(j["format"], "semicolon");
    ASSERT_EQ(j["lines"].size(), 3u);
    EXPECT_EQ(j["lines"][0]["warnings"][0]["code"], "group-wrapped");
    EXPECT_EQ(j["lines"][1]["status"], "existing");
    EXPECT_EQ(j["lines"][2]["duplicate_of"], 1);
    EXPECT_EQ(j["summary"]["new"], 1);
    EXPECT_EQ(j["summary"]["duplicates"], 1);
    EXPECT_EQ(test::ReadBytes(Db()), before);

    // The format is the one the list was read in, as detected.
    const auto detected = Run({"-y", "--dry-run", "--output", "json", "--format", "auto", "--dest",
                               "C:\\%DOSNAME%", List("PCUTIL Tools\nLINUX Linux\n")});
    EXPECT_EQ(detected.exitCode, 0) << detected.err;
    EXPECT_EQ(Json::parse(detected.out)["format"], "echolist");
    // %DOSNAME% is replaced for each area, here by LINUX, and the closing backslash is added.
    EXPECT_EQ(Json::parse(detected.out)["lines"][1]["destination"], "C:\\LINUX\\");

    // What the import would reject, and what --strict refuses, are said as always (as JSON
    // lines), after the whole document and with the same exit status.
    const auto bad = Run({"-y", "--dry-run", "--output", "json", List("a;;;\nb\n")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(Json::parse(bad.err)["text"], "Line 2 not correct!");
    EXPECT_EQ(Json::parse(bad.err)["code"], "line-not-correct");
    EXPECT_EQ(Json::parse(bad.err)["detail"],
              "it has 1 field where a line needs four: tag;description;destination;group");
    EXPECT_EQ(Json::parse(bad.out)["summary"]["first_bad"], 2);
    // The same group of 300 that left the status at 0 above gives 1 under --strict.
    const auto strict = Run({"-y", "--dry-run", "--strict", "--output", "json", List("a;;;300\n")});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_EQ(Json::parse(strict.err)["text"], "1 warning; nothing was written.");
    EXPECT_EQ(Json::parse(strict.err)["code"], "strict-refused");
    EXPECT_EQ(Json::parse(strict.out)["summary"]["warnings"], 1);
}

// As a shell pipeline runs them: a reader that stops early (head, grep -q) ends the listing and
// the dry run quietly, with the status a shell shows for a program SIGPIPE ended.
TEST_F(ScriptOutputTest, AReaderThatStopsEarlyEndsTheOutputQuietly) {
    std::vector<std::string> tags;
    std::string list;
    // Far more than a pipe holds, whatever the reader took before it went.
    for (int i = 0; i < 10000; ++i) {
        tags.push_back("AREA" + std::to_string(i));
        list += "area" + std::to_string(i) + ";Area " + std::to_string(i) + ";c:\\a;1\n";
    }
    test::WriteBytes(Db(), test::Database(tags));
    const std::string file = List(list);
    // This is a shell command rather than an argument list, so the directory is quoted for the
    // shell.
    const std::string program = std::string(KBL_IMPORT_PROGRAM) + " --host-dir '" + dir.str() +
                                "' --oem-codepage 437 --ansi-codepage 1252 ";
    // The second text is only a prefix of the output. Where it is empty, the case rests on the
    // exit status and the missing error message.
    const struct {
        std::string pipeline;
        std::string out;
    } cases[] = {
        {"--list | head -n 2", " Index  Tag"},
        {"--list --output csv | head -n 1", "index,"},
        {"-y --dry-run " + file + " | head -n 1", ""},
        {"--list | grep -q AREA1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pipeline);
        // head and grep succeed, so without pipefail their 0 would hide the status of kbl-import.
        const auto r = RunProgram("/bin/bash", {"-c", "set -o pipefail; " + program + c.pipeline});
        // 128 plus 13, the number of SIGPIPE.
        EXPECT_EQ(r.exitCode, 141);
        EXPECT_TRUE(r.out.starts_with(c.out)) << r.out;
        EXPECT_EQ(r.err.find("cannot write output"), std::string::npos) << r.err;
    }
}

// Under --output json what goes to stderr is JSON too, a line each, with a code that stays.
TEST_F(ScriptOutputTest, UnderJsonStandardErrorIsJsonLinesWithStableCodes) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool flag;
        int exitCode;
        std::vector<std::pair<std::string, std::string>> lines; // level, code
    };
    // No case makes a database. The busy listing therefore warns, goes on and fails to open it,
    // while the busy dry run stops at the flag with 75.
    const Case cases[] = {
        {"no database",
         {"--list", "--output", "json"},
         false,
         1,
         {{"error", "cannot-open-database"}}},
        {"a listing while busy",
         {"--list", "--output=json"},
         true,
         1,
         {{"warning", "busy-flag-present"}, {"error", "cannot-open-database"}}},
        {"a usage error",
         {"--list", "--output", "json", "--bogus"},
         false,
         2,
         {{"error", "usage"}}},
        {"a busy dry run",
         {"-y", "--dry-run", "--output", "json", "LIST"},
         true,
         75,
         {{"error", "busy"}}},
        {"a damaged compressed list",
         {"-y", "--dry-run", "--output", "json", "PACKED"},
         false,
         1,
         {{"error", "cannot-unpack-import-file"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one directory, so the flag of the case before has to go; removing a
        // missing file is no error.
        std::filesystem::remove(dir / "KOBRAN.BSY");
        if (c.flag) {
            // The literal is split because B and C are hex digits and would be read as part of the
            // escape. Byte 0x94 alone is not valid UTF-8, so passing it on unconverted would make
            // the parse below throw.
            WriteText(dir / "KOBRAN.BSY", "Written by K\x94"
                                          "BCON\r\n");
        }
        auto args = c.args;
        // The paths exist only at run time, so the table holds the words LIST and PACKED, replaced
        // here in a copy of the arguments.
        for (auto& a : args) {
            if (a == "LIST") {
                a = List("a;;;\n");
            }
            if (a == "PACKED") { // gzip's signature, then no stream
                a = dir / "areas.gz";
                WriteText(a, "\x1f\x8b garbage");
            }
        }
        const auto r = Run(args, {"LC_ALL=de_DE.ISO-8859-1"});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        std::vector<std::pair<std::string, std::string>> got;
        std::istringstream lines(r.err);
        for (std::string line; std::getline(lines, line);) {
            const Json said = Json::parse(line); // UTF-8 whatever the locale
            EXPECT_TRUE(said["text"].is_string()) << line;
            got.emplace_back(said["level"], said["code"]);
        }
        // The order counts too: a warning must come before the error that ends the run.
        EXPECT_EQ(got, c.lines) << r.err;
    }
    // The detail is the informative text, in the example's order of keys.
    WriteText(dir / "KOBRAN.BSY", "x");
    const auto busy = Run({"-y", "--dry-run", "--output", "json", List("a;;;\n")});
    EXPECT_TRUE(busy.err.starts_with(
        "{\"level\":\"error\",\"code\":\"busy\",\"text\":\"KOBRAN/KOBCON/KOBLDR is busy in "
        "another task!\",\"detail\":\"KOBRAN.BSY was written"))
        << busy.err;
}

} // namespace
} // namespace kbl
