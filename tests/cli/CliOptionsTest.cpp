#include "cli/CliOptions.h"

#include "import/OptionLists.h"

#include <gtest/gtest.h>

namespace kbl::cli {
namespace {

const Charset kCharset({1252, 437});

TEST(CliOptions, DefaultsAreTheWindowsStartValues) {
    const auto c = ParseCliOptions({"areas.txt"}, kCharset);
    EXPECT_EQ(c.options, ImportOptions::StartValues());
    EXPECT_EQ(c.fileType, "DOS ASCII");
    EXPECT_EQ(c.importFile, "areas.txt");
    EXPECT_FALSE(c.yes);
}

TEST(CliOptions, EachOptionSetsItsControl) {
    const auto c = ParseCliOptions({"--filetype",  "windows",       "--keep=1", "--use-aka",
                                    "12",          "--long-desc",   "5",        "--convert",
                                    "10",          "--template",    "T",        "--banner",
                                    "B",           "--max-days",    "1825",     "--max-size",
                                    "65535",       "--max-file",    "16383",    "--desc",
                                    "K\xC3\xA4se", "--dest",        "c:\\x",    "--group",
                                    "255",         "--convert-all", "yes",      "--dupe-check",
                                    "no",          "--touch-av",    "yes",      "-y",
                                    "--dry-run",   "my areas.txt"},
                                   kCharset);
    ImportOptions e = ImportOptions::StartValues();
    e.C_Keep = "1 - Keep all files, no sort";
    e.C_UseAKA = "12 - AKA 12";
    e.C_LongDesc = 5;
    e.C_Convert = 10;
    e.E_Template = "T";
    e.E_Banner = "B";
    e.E_MaxDays = "1825";
    e.E_MaxSize = "65535";
    e.E_MaxFile = "16383";
    e.E_Desc = "K\xE4se"; // in the ANSI code page, like a window text
    e.CB_OverwriteDesc = true;
    e.E_Dest = "c:\\x";
    e.CB_OverwriteDest = true;
    e.E_Group = "255";
    e.CB_OverwriteGroup = true;
    e.C_ConvertAll = "Yes";
    e.C_DupeCheck = "No";
    e.C_TouchAV = "Yes";
    EXPECT_EQ(c.options, e);
    EXPECT_EQ(c.fileType, "WINDOWS ANSI");
    EXPECT_TRUE(c.yes);
    EXPECT_TRUE(c.dryRun);
    EXPECT_EQ(c.importFile, "my areas.txt");
}

TEST(CliOptions, TextsUpToTheirFieldsLengthAreTaken) {
    // Counted in characters of the window's set: a letter of two UTF-8 bytes is one.
    const std::string desc = std::string(54, 'd') + "\xC3\xA4";
    const std::string dest = std::string(60, 'p');
    const auto c = ParseCliOptions({"--desc", desc, "--dest", dest, "f"}, kCharset);
    EXPECT_EQ(c.options.E_Desc, std::string(54, 'd') + "\xE4");
    EXPECT_EQ(c.options.E_Dest, dest);
}

TEST(CliOptions, BadValuesAreUsageErrorsNamingTheOption) {
    const std::vector<std::vector<std::string>> bad{
        {"--keep", "2", "f"},
        {"--use-aka", "41", "f"},
        {"--use-aka", "-2", "f"},
        {"--long-desc", "6", "f"},
        {"--convert", "11", "f"},
        {"--max-days", "1826", "f"},
        {"--max-size", "65536", "f"},
        {"--max-file", "16384", "f"},
        {"--group", "256", "f"},
        {"--group", "-1", "f"},
        {"--group", "abc", "f"},
        {"--group", "$10", "f"},
        {"--filetype", "mac", "f"},
        {"--visible", "maybe", "f"},
        {"--desc", std::string(56, 'd'), "f"},
        {"--dest", std::string(61, 'd'), "f"},
        {"--bogus", "f"},
        {"--keep"},
        {},
        {"a", "b"},
        {"--list", "f"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args.empty() ? "(none)" : args.front());
        try {
            (void)ParseCliOptions(args, kCharset);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            if (!args.empty() && args.front().rfind("--", 0) == 0 && args.size() > 2) {
                EXPECT_NE(std::string(e.what()).find(args.front()), std::string::npos) << e.what();
            }
        }
    }
}

} // namespace
} // namespace kbl::cli
