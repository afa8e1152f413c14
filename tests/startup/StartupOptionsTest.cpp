/*
 * Checks what a command line of kbl comes to once the settings file and the locale have filled its
 * gaps. The fixture's Parse() runs the parser with an environment made for the test, whose
 * XDG_CONFIG_HOME points into a temporary folder, and hands back the start-up settings; the tests
 * for the help text and for the list to open call the parser themselves. A UsageError is about how
 * the command line is written, a StartupError about a bad settings file or a code page that cannot
 * be used.
 */
#include "StartupOptions.h"

#include "CommandLine.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kbl {
namespace {

using Vars = std::map<std::string, std::string, std::less<>>;

class StartupOptionsTest : public ::testing::Test {
public:
    std::string DefaultIni() const { return dir / "config/kbl/kbl.ini"; }
    void WriteDefaultIni(const std::string& text) const {
        std::filesystem::create_directories(dir / "config/kbl");
        test::WriteText(DefaultIni(), text);
    }
    StartupOptions Parse(const std::vector<std::string>& args, Vars vars = {}) const {
        // emplace keeps a value the test has given and otherwise points to the test's own folder,
        // so that the settings file of whoever runs the tests has no influence.
        vars.emplace("XDG_CONFIG_HOME", dir / "config");
        const auto line =
            ParseStartupCommandLine("kbl", args, Environment(vars), SystemFileSystem());
        EXPECT_FALSE(line.help);
        return line.startup;
    }
    test::TempDir dir;
};

TEST_F(StartupOptionsTest, CommandLineThenSettingsFileThenLocale) {
    WriteDefaultIni("host-dir = /file\n"
                    "drive = C=/file/c\n"
                    "drive = D=/file/d\n"
                    "oem-codepage = 852\n");
    const Vars german{{"LANG", "de_DE.UTF-8"}};
    // The two code pages are filled in one by one: the file sets 852 for OEM alone, so ANSI still
    // comes from the German locale, whose own pair is 1252 and 850.
    const StartupOptions fromFile = Parse({}, german);
    EXPECT_EQ(fromFile.hostPath, "/file/");
    EXPECT_EQ(fromFile.drives, (DriveMap{{'C', "/file/c"}, {'D', "/file/d"}}));
    EXPECT_EQ(fromFile.codePages, (CodePagePair{1252, 852})); // ANSI from the locale
    EXPECT_EQ(fromFile.settings, (SettingsLocation{SettingsSource::DefaultFile, DefaultIni()}));

    const StartupOptions given = Parse({"--host-dir", "C:\\KOBRAN", "--drive", "d=/cmd/d",
                                        "--oem-codepage=437", "--ansi-codepage", "1250"},
                                       german);
    // The separator added follows the path's own style, a backslash here and a slash for /file.
    EXPECT_EQ(given.hostPath, "C:\\KOBRAN\\");
    EXPECT_EQ(given.drives, (DriveMap{{'C', "/file/c"}, {'D', "/cmd/d"}})); // letter by letter
    EXPECT_EQ(given.codePages, (CodePagePair{1250, 437}));

    const StartupOptions none = Parse({"--no-config"}, german);
    EXPECT_EQ(none.hostPath, "");
    EXPECT_TRUE(none.drives.empty());
    EXPECT_EQ(none.codePages, (CodePagePair{1252, 850}));
    EXPECT_EQ(none.settings, SettingsLocation{});
}

TEST_F(StartupOptionsTest, ConfigNamesAnotherFileAndNoConfigIgnoresIt) {
    // The default file holds a misspelt setting on purpose. The calls with --config and
    // --no-config succeed because they leave this file out; the last call, with neither option,
    // must fail on it.
    WriteDefaultIni("hostdir = /typo\n");
    test::WriteText(dir / "other.ini", "host-dir = '/srv/kobran #2'\n");
    const StartupOptions other = Parse({"--config", dir / "other.ini"});
    EXPECT_EQ(other.hostPath, "/srv/kobran #2/");
    EXPECT_EQ(other.settings, (SettingsLocation{SettingsSource::CommandLine, dir / "other.ini"}));
    // A file that does not exist yet is fine: the window may create it.
    EXPECT_EQ(Parse({"--config", dir / "new.ini"}).hostPath, "");
    EXPECT_EQ(Parse({"--no-config"}).hostPath, "");
    try {
        Parse({});
        ADD_FAILURE() << "the malformed default file was taken";
    } catch (const StartupError& e) {
        EXPECT_EQ(e.what(), DefaultIni() + " line 1: unknown setting 'hostdir'; the settings are "
                                           "host-dir, drive, ansi-codepage and oem-codepage");
    }
}

TEST_F(StartupOptionsTest, CodePagesDefaultFromTheLocaleNamedEvenWhenNotInstalled) {
    // LC_ALL goes before LC_CTYPE, and that before LANG. The language decides, not the charset in
    // the name: ru_RU.KOI8-R still gives 1251 and 866. The C locale and an empty environment give
    // the same pair.
    const std::pair<Vars, CodePagePair> cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, {1252, 850}},
        {{{"LC_CTYPE", "pl_PL.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, {1250, 852}},
        {{{"LC_ALL", "ru_RU.KOI8-R"}, {"LC_CTYPE", "pl_PL.UTF-8"}}, {1251, 866}},
        {{{"LC_ALL", "C"}, {"LANG", "ru_RU.UTF-8"}}, {1252, 437}},
        {{}, {1252, 437}},
    };
    for (const auto& [vars, pair] : cases) {
        EXPECT_EQ(Parse({"--no-config"}, vars).codePages, pair);
    }
}

TEST_F(StartupOptionsTest, HostDirUpTo240CharactersAsGiven) {
    const std::string longest = "/" + std::string(239, 'x');
    EXPECT_EQ(Parse({"--no-config", "--host-dir", longest}).hostPath, longest + "/");
    // The limit is on the text as given, before a separator is added: 240 characters without one
    // pass and become 241, while the same 241 typed out are refused. A path that already ends in a
    // separator gets no second.
    const std::string withSeparator = "/" + std::string(238, 'x') + "/";
    EXPECT_EQ(Parse({"--no-config", "--host-dir", withSeparator}).hostPath, withSeparator);
    EXPECT_THROW(Parse({"--no-config", "--host-dir", longest + "/"}), UsageError);
    // Characters, not bytes: each "\xC3\xA4" is one letter.
    std::string letters = "/";
    // With the slash this makes 240 characters in 479 bytes, so a limit counted in bytes would
    // refuse it; one more letter makes 241.
    for (int i = 0; i < 239; ++i) {
        letters += "\xC3\xA4";
    }
    EXPECT_EQ(Parse({"--no-config", "--host-dir", letters}).hostPath, letters + "/");
    try {
        Parse({"--no-config", "--host-dir", letters + "\xC3\xA4"});
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
        EXPECT_STREQ(e.what(),
                     "--host-dir takes a directory of at most 240 characters, not one of 241");
    }
}

TEST_F(StartupOptionsTest, BadCommandLinesAreUsageErrorsInTheSystemsWords) {
    // 4294967733 is 2 to the power of 32 plus 437, so a number that wrapped round in 32 bits would
    // pass for code page 437. After --host-dir the word --drive is refused as a value unless
    // joined with '=', since taking it would swallow the next option.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--host-dir"}, "--host-dir needs a value (DIR)"},
        {{"--host-dir", "--drive", "C=/x"},
         "--host-dir needs a value (DIR), not the option --drive; write --host-dir=--drive to "
         "mean that value"},
        {{"--host-dir", "/" + std::string(240, 'x')},
         "--host-dir takes a directory of at most 240 characters, not one of 241"},
        {{"--drive", "CC=/x"}, "--drive takes X=DIR, a drive letter and a directory, not 'CC=/x'"},
        {{"--drive", "C/x"}, "--drive takes X=DIR, a drive letter and a directory, not 'C/x'"},
        {{"--ansi-codepage", "abc"}, "--ansi-codepage takes a code page number, not 'abc'"},
        {{"--oem-codepage", "-437"}, "--oem-codepage takes a code page number, not '-437'"},
        {{"--oem-codepage", "4294967733"},
         "--oem-codepage takes a code page number, not '4294967733'"},
        {{"--config="}, "--config needs a value (FILE)"},
        {{"--config", "a.ini", "--no-config"}, "--config excludes --no-config"},
        {{"--no-config=yes"}, "--no-config takes no value, not 'yes'"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"a.txt", "b.txt"}, "unexpected argument 'b.txt'"}, // the window has one Filename
    };
    for (const auto& [args, text] : cases) {
        SCOPED_TRACE(args.front());
        try {
            Parse(args);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            EXPECT_EQ(e.what(), text);
        }
    }
}

TEST_F(StartupOptionsTest, ACodePageThatCannotServeIsAStartupError) {
    // These are well-formed numbers, so the command line itself is not at fault: 1208 and 932 need
    // more than one byte for some characters, and 37 is an EBCDIC page, one byte per character but
    // without ASCII in its place.
    for (const auto& [option, page] :
         {std::pair{"--oem-codepage", "1208"}, std::pair{"--oem-codepage", "37"},
          std::pair{"--ansi-codepage", "932"}}) {
        SCOPED_TRACE(page);
        try {
            Parse({option, page});
            ADD_FAILURE() << "accepted";
        } catch (const StartupError& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.rfind(std::string(option) + " takes a single-byte code page", 0), 0u);
            // The space after the number keeps 37 from matching the start of a longer one.
            EXPECT_NE(text.find(std::string("code page ") + page + " "), std::string::npos);
        }
    }
}

TEST_F(StartupOptionsTest, HelpListsTheStartupSettings) {
    const auto line = ParseStartupCommandLine("kbl", {"--help"}, Environment(), SystemFileSystem());
    EXPECT_TRUE(line.help);
    EXPECT_EQ(line.helpText.rfind("Usage: kbl [START-UP SETTINGS] [FILE]\n", 0), 0u);
    for (const char* option : {"--host-dir DIR", "--drive X=DIR", "--ansi-codepage N",
                               "--oem-codepage N", "--config FILE", "--no-config"}) {
        EXPECT_NE(line.helpText.find(option), std::string::npos) << option;
    }
}

TEST_F(StartupOptionsTest, OneListToStartWith) {
    struct Case {
        std::vector<std::string> args;
        std::string importFile;
    };
    const Case cases[] = {
        {{}, ""},
        {{"areas.txt"}, "areas.txt"},
        {{"/lists/areas.txt", "--oem-codepage", "850"}, "/lists/areas.txt"},
        {{"--", "-areas.txt"}, "-areas.txt"},
        {{"C:\\LISTS\\AREAS.TXT"}, "C:\\LISTS\\AREAS.TXT"},
    };
    for (const Case& c : cases) {
        // --no-config goes in front because one case holds "--", after which it would be taken for
        // a file name.
        std::vector<std::string> args = {"--no-config"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto line = ParseStartupCommandLine("kbl", args, Environment(), SystemFileSystem());
        EXPECT_FALSE(line.help);
        EXPECT_EQ(line.importFile, c.importFile) << testing::PrintToString(c.args);
    }
}

} // namespace
} // namespace kbl
