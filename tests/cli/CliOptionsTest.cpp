/*
 * Checks how a command line becomes import options and start-up settings, and which words a
 * refused one gets. Except for the help text, the tests pass bare argument lists, without the
 * program name, through the fixture: Parse gives the result or throws, and Refusal turns a usage
 * error into text that a table can compare. The fixture supplies an environment that holds nothing
 * but a configuration directory inside a temporary one, so the settings of whoever runs the tests
 * stay out. Valid values come first, then bounds and malformed lines, then character sets, the
 * settings file and the help.
 */
#include "CliOptions.h"

#include "OptionLists.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace kbl::cli {
namespace {

// GoogleTest builds a new fixture for each test, so a settings file written by one test is not
// there for the next.
class CliOptionsTest : public ::testing::Test {
public:
    // The codeset says how the bytes of option texts are to be read; a test that passes bytes
    // other than UTF-8 must name its own.
    CliOptions Parse(const std::vector<std::string>& args, const char* codeset = "UTF-8") const {
        const LocaleText locale(codeset);
        // The real file system is used, so a --config argument must name a file the test has
        // written.
        return ParseCliOptions(args, {env, SystemFileSystem(), locale});
    }
    // The usage error's text, or "accepted".
    std::string Refusal(const std::vector<std::string>& args) const {
        try {
            // Only the throw matters here, the result is dropped. An exception that is not a
            // UsageError passes through and fails the test instead of looking like a refusal.
            Parse(args);
        } catch (const UsageError& e) {
            return e.what();
        }
        return "accepted";
    }
    // Must stay declared before env: members are initialised in the order of their declaration,
    // and env's initialiser uses this path.
    test::TempDir dir;
    // No test puts a file under this directory, so a run without --config goes on with no settings
    // file at all.
    Environment env{{{"XDG_CONFIG_HOME", dir / "config"}}};
};

TEST_F(CliOptionsTest, DefaultsAreTheWindowsStartValues) {
    const auto c = Parse({"areas.txt"});
    EXPECT_EQ(c.options, ImportOptions::StartValues());
    EXPECT_EQ(c.fileType, "DOS ASCII");
    EXPECT_EQ(c.importFile, "areas.txt");
    EXPECT_FALSE(c.yes);
    EXPECT_EQ(c.startup.hostPath, "");
    // The path is reported although no such file exists: a missing file at the default place is no
    // error.
    EXPECT_EQ(c.startup.settings.path, dir / "config/kbl/kbl.ini");
}

TEST_F(CliOptionsTest, EachOptionSetsItsControl) {
    // Mixes both ways to give a value, --keep=1 and --max-days 1825, and uses the highest allowed
    // number for most of the numeric options, so an upper bound that is one too low fails here as
    // well.
    const auto c = Parse({"--filetype",  "windows",       "--keep=1", "--use-aka",
                          "12",          "--long-desc",   "5",        "--convert",
                          "10",          "--template",    "T",        "--banner",
                          "B",           "--max-days",    "1825",     "--max-size",
                          "65535",       "--max-file",    "16383",    "--desc",
                          "K\xC3\xA4se", "--dest",        "c:\\x",    "--group",
                          "255",         "--convert-all", "yes",      "--dupe-check",
                          "no",          "--touch-av",    "yes",      "-y",
                          "--dry-run",   "my areas.txt"});
    // Starting from the start values means that an option not given on the command line must have
    // kept its own.
    ImportOptions e = ImportOptions::StartValues();
    // The command line gives just the number; the control holds the whole text of the list entry,
    // so 1 becomes this line and 12 becomes "12 - AKA 12".
    e.C_Keep = "1 - Keep all files, no sort";
    e.C_UseAKA = "12 - AKA 12";
    // Unlike the two lists above, this one and the next are held as a number, not as the entry's
    // text.
    e.C_LongDesc = 5;
    e.C_Convert = 10;
    e.E_Template = "T";
    e.E_Banner = "B";
    // The numeric edit fields keep the text as typed, which is why their length is limited as well
    // as their value.
    e.E_MaxDays = "1825";
    e.E_MaxSize = "65535";
    e.E_MaxFile = "16383";
    e.E_Desc = "K\xC3\xA4se";
    // No argument names an overwrite flag, yet those of the description, destination and group are
    // expected to be on beside the values given.
    e.CB_OverwriteDesc = true;
    e.E_Dest = "c:\\x";
    e.CB_OverwriteDest = true;
    e.E_Group = "255";
    e.CB_OverwriteGroup = true;
    // The command line takes lower-case yes and no; the control holds them capitalised.
    e.C_ConvertAll = "Yes";
    e.C_DupeCheck = "No";
    e.C_TouchAV = "Yes";
    EXPECT_EQ(c.options, e);
    EXPECT_EQ(c.fileType, "WINDOWS ANSI");
    EXPECT_TRUE(c.yes);
    EXPECT_TRUE(c.dryRun);
    EXPECT_EQ(c.importFile, "my areas.txt");
}

TEST_F(CliOptionsTest, FormatAndDirectories) {
    EXPECT_EQ(Parse({"a"}).format, ListFormat::Semicolon);
    EXPECT_FALSE(Parse({"a"}).createDirs);
    // The destination has to be there: arealist without --dest is refused, as
    // MalformedCommandLines shows.
    const auto c = Parse({"--format", "arealist", "--dest", "D:\\%DOSNAME%", "--create-dirs", "a"});
    EXPECT_EQ(c.format, ListFormat::AreaList);
    EXPECT_TRUE(c.createDirs);
    // The placeholder comes through unexpanded; parsing only carries it along.
    EXPECT_EQ(c.options.E_Dest, "D:\\%DOSNAME%");
    // Whether auto needs a destination is known only once the file is read.
    EXPECT_EQ(Parse({"--format", "auto", "a"}).format, ListFormat::Auto);
}

TEST_F(CliOptionsTest, ValuesThatLookLikeOptions) {
    struct Case {
        std::vector<std::string> args;
        std::string importFile;
        std::string desc;
        std::string useAka;
    };
    const std::string start(kOutOfImportFile);
    // After "--" even -y is a file name. Without it, "--desc -x" is taken as a value because -x is
    // no known option, whereas "--desc -y" is refused in MalformedCommandLines. An empty "--desc="
    // replaces the start text with nothing, and of two --desc the last counts.
    const Case cases[] = {
        {{"-y", "--", "--drive"}, "--drive", start, "-1 - Match"},
        {{"--", "-y"}, "-y", start, "-1 - Match"},
        {{"--use-aka", "-1", "a"}, "a", start, "-1 - Match"},
        {{"--use-aka", "0", "a"}, "a", start, "0 - Main"},
        {{"--desc=--x", "a"}, "a", "--x", "-1 - Match"},
        {{"--desc", "-", "a"}, "a", "-", "-1 - Match"},
        {{"--desc", "-x", "a"}, "a", "-x", "-1 - Match"},
        {{"--desc=", "a"}, "a", "", "-1 - Match"},
        {{"--desc", "first", "--desc", "last", "a"}, "a", "last", "-1 - Match"},
    };
    for (const auto& c : cases) {
        // Reads the second argument, so each case needs at least two.
        SCOPED_TRACE(c.args.front() + " " + c.args[1]);
        const auto parsed = Parse(c.args);
        EXPECT_EQ(parsed.importFile, c.importFile);
        EXPECT_EQ(parsed.options.E_Desc, c.desc);
        EXPECT_EQ(parsed.options.C_UseAKA, c.useAka);
    }
}

TEST_F(CliOptionsTest, BoundsAndLengthsOfEachValue) {
    // 55 characters but 110 bytes in UTF-8, so a limit that counted bytes would refuse it.
    const std::string ae55 = [] {
        std::string s;
        for (int i = 0; i < 55; ++i) {
            s += "\xC3\xA4";
        }
        return s;
    }();
    // Some numbers are limited twice, by value and by length: 00001 passes for --max-file, while
    // 000001 is still 1 but has six characters. 4294967296 is 2 to the power of 32 and would wrap
    // to an allowed 0 in 32 bits, so it must be refused before any such narrowing.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--keep", "1"}, "accepted"},
        {{"--keep", "2"}, "--keep takes a number from 0 to 1, not '2'"},
        {{"--use-aka", "40"}, "accepted"},
        {{"--use-aka", "41"}, "--use-aka takes a number from -1 to 40, not '41'"},
        {{"--use-aka", "-2"}, "--use-aka takes a number from -1 to 40, not '-2'"},
        {{"--long-desc", "6"}, "--long-desc takes a number from 0 to 5, not '6'"},
        {{"--convert", "11"}, "--convert takes a number from 0 to 10, not '11'"},
        {{"--max-days", "01825"}, "accepted"},
        {{"--max-days", "1826"}, "--max-days takes a number from 0 to 1825, not '1826'"},
        {{"--max-size", "65536"}, "--max-size takes a number from 0 to 65535, not '65536'"},
        {{"--max-size", "4294967296"},
         "--max-size takes a number from 0 to 65535, not '4294967296'"},
        {{"--max-file", "00001"}, "accepted"},
        {{"--max-file", "000001"},
         "--max-file takes a number from 0 to 16383 of at most 5 characters, not '000001'"},
        {{"--max-file", "16384"},
         "--max-file takes a number from 0 to 16383 of at most 5 characters, not '16384'"},
        {{"--group", "010"}, "accepted"},
        // -0 is 0 for every number option, as for --use-aka.
        {{"--group=-0"}, "accepted"},
        {{"--use-aka=-0"}, "accepted"},
        {{"--max-days=-0"}, "accepted"},
        {{"--keep=-0"}, "accepted"},
        {{"--group", "0010"},
         "--group takes a number from 0 to 255 of at most 3 characters, not '0010'"},
        {{"--group", "256"},
         "--group takes a number from 0 to 255 of at most 3 characters, not '256'"},
        {{"--group", "-1"},
         "--group takes a number from 0 to 255 of at most 3 characters, not '-1'"},
        {{"--group", "+5"},
         "--group takes a number from 0 to 255 of at most 3 characters, not '+5'"},
        {{"--group", "$10"},
         "--group takes a number from 0 to 255 of at most 3 characters, not '$10'"},
        {{"--filetype", "mac"}, "--filetype takes dos|windows|utf-8|auto, not 'mac'"},
        {{"--visible", "maybe"}, "--visible takes yes or no, not 'maybe'"},
        {{"--desc", std::string(55, 'd')}, "accepted"},
        {{"--desc", ae55}, "accepted"}, // characters, not bytes
        {{"--desc", std::string(56, 'd')},
         "--desc takes a text of at most 55 characters, not one of 56"},
        {{"--dest", std::string(60, 'd')}, "accepted"},
        {{"--dest", std::string(61, 'd')},
         "--dest takes a text of at most 60 characters, not one of 61"},
        {{"--template", std::string(256, 't')},
         "--template takes a text of at most 255 characters, not one of 256"},
        {{"--wait", "86400"}, "accepted"},
        {{"--wait", "86401"}, "--wait takes a number from 0 to 86400, not '86401'"},
        {{"--wait", "soon"}, "--wait takes a number from 0 to 86400, not 'soon'"},
    };
    // Taken by copy, as the file name is appended to the arguments below.
    for (auto [args, text] : cases) {
        SCOPED_TRACE(args.front() + " " + args.back());
        // Without an import file the accepted rows would be refused for lacking one. It is added
        // after the trace, which therefore still ends with the value under test.
        args.push_back("areas.txt");
        EXPECT_EQ(Refusal(args), text);
    }
}

TEST_F(CliOptionsTest, MalformedCommandLines) {
    // Whole command lines, with nothing added. In the first row --host-dir stands where --desc
    // expects its value, and a known option is not swallowed as text. After "--", --bogus counts
    // as a second file, not as an unknown option, and an empty "--dest=" counts as no destination.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--yes", "--desc", "--host-dir", "--host-dir", "H", "areas.txt"},
         "--desc needs a value (TEXT), not the option --host-dir; write --desc=--host-dir to "
         "mean that value"},
        {{"--desc", "-y", "areas.txt"},
         "--desc needs a value (TEXT), not the option -y; write --desc=-y to mean that value"},
        {{"areas.txt", "--keep"}, "--keep needs a value (0..1)"},
        {{"--yes=maybe", "areas.txt"}, "--yes takes no value, not 'maybe'"},
        {{"--bogus", "areas.txt"}, "unknown option '--bogus'"},
        {{"-x", "areas.txt"}, "unknown option '-x'"},
        {{}, "no import file given"},
        {{"a", "b"}, "more than one import file given"},
        {{"--", "a", "--bogus"}, "more than one import file given"},
        {{"--list", "f"}, "--list takes no import file"},
        {{"--format", "csv", "a"}, "--format takes semicolon|echolist|arealist|auto, not 'csv'"},
        {{"--format", "echolist", "a"},
         "--format echolist needs --dest, e.g. --dest 'C:\\FILES\\%DOSNAME%'"},
        {{"--format=arealist", "--dest=", "a"},
         "--format arealist needs --dest, e.g. --dest 'C:\\FILES\\%DOSNAME%'"},
        {{"--list", "--output", "xml"}, "--output takes table|csv|json, not 'xml'"},
        {{"--output", "json", "a"},
         "--output csv and --output json go with --list, --history or an import's --dry-run"},
        {{"--undo", "--dry-run", "--output", "json"},
         "--output csv and --output json go with --list, --history or an import's --dry-run"},
        {{"--output", "csv", "--dry-run", "a"}, "--dry-run writes a table or json, not csv"},
        {{"--tag", "PC*", "a"}, "--tag goes with --list"},
        {{"--tag", "PC*", "--dry-run", "a"}, "--tag goes with --list"},
        {{"--list", "--create-dirs"}, "--create-dirs goes with an import, not with --list"},
        {{"--history", "f"}, "--history takes no import file"},
        {{"--history", "--undo"}, "--undo excludes --history"},
        {{"--history", "--no-journal"}, "--history excludes --no-journal"},
        {{"--history", "--tag", "PC*"}, "--tag goes with --list"},
    };
    for (const auto& [args, text] : cases) {
        // Traced by the message, since one row has no arguments and front() on it would be
        // undefined.
        SCOPED_TRACE(text);
        EXPECT_EQ(Refusal(args), text);
    }
}

TEST_F(CliOptionsTest, TextsAreDecodedFromTheLocaleFileNamesStayBytes) {
    // The byte E4 is ä in ISO-8859-1; decoded texts hold it as the two UTF-8 bytes C3 A4.
    const auto c = Parse({"--desc", "K\xE4se", "--dest", "c:\\\xE4", "\xE4reas.txt"}, "ISO-8859-1");
    EXPECT_EQ(c.options.E_Desc, "K\xC3\xA4se");
    EXPECT_EQ(c.options.E_Dest, "c:\\\xC3\xA4");
    // A file name is bytes to the file system, so converting it would name a different file.
    EXPECT_EQ(c.importFile, "\xE4reas.txt");
    const auto listing = Parse({"--list", "--tag", "k\xE4*", "--output", "csv"}, "ISO-8859-1");
    EXPECT_EQ(listing.tagPattern, "k\xC3\xA4*");
    EXPECT_EQ(listing.output, OutputForm::Csv);
    EXPECT_EQ(Parse({"--dry-run", "--output", "json", "a"}).output, OutputForm::Json);
    // No --tag is a missing pattern, not an empty one.
    EXPECT_EQ(Parse({"--list"}).tagPattern, std::nullopt);
}

TEST_F(CliOptionsTest, StartupSettingsComeThroughTheSameCommandLine) {
    // Quotes keep the space and the # in the path; the closing slash expected below is added by
    // the parser.
    test::WriteText(dir / "kbl.ini", "host-dir = \"/srv/kobran #2\"\noem-codepage = 850\n");
    const auto c = Parse({"--config", dir / "kbl.ini", "--ansi-codepage", "1250", "areas.txt"});
    EXPECT_EQ(c.startup.hostPath, "/srv/kobran #2/");
    // The pair is merged from two sources, 1250 from the command line and 850 from the file.
    EXPECT_EQ(c.startup.codePages, (CodePagePair{1250, 850}));
    // The same path without quotes makes the file unreadable as settings. It stays that way for
    // the rest of the test, so the --help and --version lines below show that they get by without
    // it.
    test::WriteText(dir / "kbl.ini", "host-dir = /srv/kobran #2\n");
    EXPECT_THROW(Parse({"--config", dir / "kbl.ini", "areas.txt"}), StartupError);
    // --help and --version need no settings, and --help wins over a mistake.
    EXPECT_TRUE(Parse({"--config", dir / "kbl.ini", "--help"}).help);
    // Two mistakes at once: 999 is above 255, and -h stands where --desc wants its value.
    EXPECT_TRUE(Parse({"--group", "999", "--desc", "-h"}).help);
    EXPECT_TRUE(Parse({"--config", dir / "kbl.ini", "--version"}).version);
}

TEST_F(CliOptionsTest, HelpIsGroupedAndListsEveryOption) {
    const std::string help = UsageText();
    std::size_t at = 0;
    for (const char* group : {"\nStart-up settings:\n", "\nImport file:\n", "\nOptions page:\n",
                              "\nAdvanced page:\n", "\nActions:\n"}) {
        const auto found = help.find(group, at);
        // Stops the test here, as the next search would otherwise start from a position that was
        // not found.
        ASSERT_NE(found, std::string::npos) << group << help;
        // Moving the start forward makes the order of the groups count, not just their presence.
        at = found;
    }
    std::vector<std::string> options{"--host-dir DIR",
                                     "--drive X=DIR",
                                     "--ansi-codepage N",
                                     "--oem-codepage N",
                                     "--config FILE",
                                     "--no-config",
                                     "FILE",
                                     "--filetype dos|windows|utf-8|auto",
                                     "--desc TEXT",
                                     "--dest TEXT",
                                     "--group 0..255",
                                     "--keep 0..1",
                                     "--template TEXT",
                                     "--banner TEXT",
                                     "--max-days 0..1825",
                                     "--use-aka -1..40",
                                     "--long-desc 0..5",
                                     "--max-size 0..65535",
                                     "--max-file 0..16383",
                                     "--convert 0..10",
                                     "-y,--yes",
                                     "--dry-run",
                                     "--list",
                                     "--tag PATTERN",
                                     "--output table|csv|json",
                                     "--version",
                                     "-h,--help"};
    // Taken from the program's own table, so a new yes/no option is looked for in the help without
    // a change here.
    for (const auto& option : YesNoOptions()) {
        options.push_back("--" + std::string(option.cliName) + " yes|no");
    }
    // The two spaces in front and the space or line end behind pin the entry down: FILE alone is
    // not satisfied by "--config FILE", which has one space before it.
    for (const auto& option : options) {
        // A long one has its description on the next line.
        EXPECT_TRUE(help.find("  " + option + " ") != std::string::npos ||
                    help.find("  " + option + "\n") != std::string::npos)
            << option;
    }
}

} // namespace
} // namespace kbl::cli
