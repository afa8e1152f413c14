// kbl-import --start-values and --show-settings: the window's saved start values, taken only
// when asked and only for what the command line does not give.

#include "CliOptions.h"
#include "OptionLists.h"
#include "StartValues.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace kbl::cli {
namespace {

// One value unlike the built-in one for every key, as the window would save it.
const std::vector<std::pair<std::string, std::string>>& EveryKeyChanged() {
    // Built on the first call and kept, so callers may hold the reference.
    static const std::vector<std::pair<std::string, std::string>> values = [] {
        std::vector<std::pair<std::string, std::string>> v{
            {"filetype", "utf-8"},   {"format", "auto"},    {"keep", "1"},     {"template", "TPL"},
            {"banner", "my banner"}, {"max-days", "365"},   {"use-aka", "40"}, {"long-desc", "5"},
            {"max-size", "65535"},   {"max-file", "16383"}, {"convert", "10"}};
        // Each yes/no option gets the opposite of its start value, so an option added to that
        // table is covered without a change here.
        for (const YesNoOption& option : YesNoOptions()) {
            v.emplace_back(option.cliName, option.startYes ? "no" : "yes");
        }
        return v;
    }();
    return values;
}

// Most tests parse in this process, from a settings file in a temporary directory and an
// environment that holds only HOME, so the settings of the user running them play no part. The
// last test starts the built program.
class StartValuesOptionTest : public ::testing::Test {
public:
    std::string Ini() const { return dir / "kbl.ini"; }
    void Save(const std::string& section) const {
        test::WriteText(Ini(), "oem-codepage = 850\n\n[start]\n" + section);
    }
    // The locale is fixed as UTF-8, so code pages derived from it are the same on every machine.
    // Refused arguments or settings come out as exceptions.
    CliOptions Parse(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--config", Ini()});
        const LocaleText locale("UTF-8");
        return ParseCliOptions(args, {env, SystemFileSystem(), locale});
    }
    // The result points into c, which must outlive it. An unknown name is reported as a failure
    // and the first entry returned, because an ASSERT cannot be used in a function that returns a
    // value.
    static const ShownSetting& Shown(const CliOptions& c, const std::string& name) {
        for (const ShownSetting& s : c.shown) {
            if (s.name == name) {
                return s;
            }
        }
        ADD_FAILURE() << name << " not shown";
        return c.shown.front();
    }
    test::TempDir dir;
    // Declared after dir, as members are initialised in order of declaration and this one uses the
    // directory's path.
    Environment env{{{"HOME", dir.str()}}};
};

// The command line over the saved start value over the built-in start value; saved values
// only with --start-values.
TEST_F(StartValuesOptionTest, CommandLineOverSavedOverBuiltIn) {
    Save("keep = 1\nmax-days = 365\nannounce = yes\nfiletype = windows\ntemplate = \"T 1\"\n");
    struct Case {
        std::vector<std::string> args;
        std::string name;
        std::string value;
        SettingOrigin origin;
    };
    using enum SettingOrigin;
    // StartValue means the built-in value and SettingsFile the saved one. With keep = 1 in the
    // file, no option gives 0, --start-values gives 1, and --keep 0 on top of that gives 0 again.
    const Case cases[] = {
        {{}, "keep", "0", StartValue},
        {{"--start-values"}, "keep", "1", SettingsFile},
        {{"--start-values", "--keep", "0"}, "keep", "0", CommandLine},
        {{"--keep=1"}, "keep", "1", CommandLine},
        {{"--start-values"}, "max-days", "365", SettingsFile},
        {{"--start-values", "--max-days=7"}, "max-days", "7", CommandLine},
        {{"--start-values"}, "announce", "yes", SettingsFile},
        {{"--start-values", "--announce", "no"}, "announce", "no", CommandLine},
        {{"--start-values"}, "filetype", "windows", SettingsFile},
        {{"--start-values", "--filetype", "dos"}, "filetype", "dos", CommandLine},
        {{"--start-values"}, "template", "T 1", SettingsFile},
        {{}, "template", "", StartValue},
        {{"--start-values"}, "security", "yes", StartValue}, // not saved
        {{"--start-values"}, "oem-codepage", "850", SettingsFile},
        {{"--start-values", "--oem-codepage", "437"}, "oem-codepage", "437", CommandLine},
        {{"--start-values"}, "ansi-codepage", "1252", Locale},
        {{"--start-values", "--desc", "D"}, "desc", "D", CommandLine},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // It has to be the last argument: pop_back takes it off again below, and a list takes its
        // place.
        args.push_back("--show-settings");
        SCOPED_TRACE(testing::PrintToString(args) + " " + c.name);
        const CliOptions options = Parse(args);
        const ShownSetting& shown = Shown(options, c.name);
        EXPECT_EQ(shown.value, c.value);
        EXPECT_EQ(shown.origin, c.origin);
        // What is shown is what an import takes.
        args.pop_back();
        args.push_back("areas.txt");
        const CliOptions import = Parse(args);
        const StartValues values{import.options, import.fileType, import.format};
        // A name that is not a start value, such as desc, has no key; for it only the shown value
        // and origin are checked.
        if (const StartValueKey* key = FindStartValueKey(c.name)) {
            EXPECT_EQ(key->get(values), c.value);
        }
    }
}

// A saved value means what the same value of the option means: both go through one table.
TEST_F(StartValuesOptionTest, EverySavedKeyActsAsItsOption) {
    std::string section;
    // The destination is no start value, so all three parses get it on the command line and it
    // cannot cause a difference between them.
    std::vector<std::string> given{"--dest", "C:\\FILES\\%DOSNAME%"};
    for (const auto& [key, value] : EveryKeyChanged()) {
        // Every value is quoted, as the banner contains a space.
        section += key + " = \"" + value + "\"\n";
        given.push_back("--" + key);
        given.push_back(value);
    }
    // A start value added to the program but not to EveryKeyChanged stops the test here, instead
    // of going unchecked.
    ASSERT_EQ(EveryKeyChanged().size(), StartValueKeys().size());
    Save(section);
    given.push_back("areas.txt");
    const CliOptions fromLine = Parse(given);
    const CliOptions fromFile =
        Parse({"--start-values", "--dest", "C:\\FILES\\%DOSNAME%", "areas.txt"});
    EXPECT_EQ(fromFile.options, fromLine.options);
    EXPECT_EQ(fromFile.fileType, fromLine.fileType);
    EXPECT_EQ(fromFile.format, fromLine.format);
    // Without this the test would also pass if both ways ignored their values and left the
    // built-in ones.
    EXPECT_NE(fromFile.options, Parse({"--dest", "C:\\FILES\\%DOSNAME%", "areas.txt"}).options);
}

// A saved list format that needs a destination needs it from the command line too.
TEST_F(StartValuesOptionTest, ASavedFormatIsCheckedAsAGivenOne) {
    Save("format = echolist\n");
    // The saved echolist is not asked for, so the built-in format applies and no destination is
    // needed.
    EXPECT_NO_THROW(Parse({"areas.txt"}));
    EXPECT_THROW(Parse({"--start-values", "areas.txt"}), UsageError);
    // The format on the command line replaces the saved one before the check for a destination.
    EXPECT_NO_THROW(Parse({"--start-values", "--format", "semicolon", "areas.txt"}));
}

// The section is checked whether it is used or not, as every setting of the file is.
TEST_F(StartValuesOptionTest, ASectionItCannotTakeStopsItNamingFileAndLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"keep = 1\nmax-day = 3\n", "line 5: unknown start value 'max-day'"},
        {"keep = 1\nkeep = 0\n", "line 5: keep is set twice, first on line 4"},
        {"max-days = 1826\n", "line 4: max-days takes a number from 0 to 1825, not '1826'"},
        {"announce = Yes\n", "line 4: announce takes yes or no, not 'Yes'"},
        {"filetype = ansi\n", "line 4: filetype takes dos|windows|utf-8|auto, not 'ansi'"},
        {"desc = \"Mine\"\n", "line 4: unknown start value 'desc'"},
        {"host-dir = /srv\n", "line 4: unknown start value 'host-dir'"},
    };
    for (const auto& [section, error] : cases) {
        SCOPED_TRACE(section);
        Save(section);
        try {
            // Parsed without --start-values, so the section is refused although nothing in it
            // would be used.
            Parse({"areas.txt"});
            ADD_FAILURE() << "accepted";
        } catch (const StartupError& e) {
            // The message must begin with the file's path, a space and the line; more text may
            // follow.
            EXPECT_TRUE(std::string(e.what()).starts_with(Ini() + " " + error)) << e.what();
        }
    }
}

TEST_F(StartValuesOptionTest, ShowSettingsPrintsEachWithItsOriginAndImportsNothing) {
    Save("keep = 1\ntemplate = \"T 1\"\n");
    // The test never makes my areas.txt, yet the status must be 0: the list is named in the output
    // but not needed.
    const test::ProcessResult r = test::RunProgram(
        KBL_IMPORT_PROGRAM,
        {"--config", Ini(), "--host-dir", dir.str(), "--start-values", "--max-days", "9", "--desc",
         "(from the list)", "--show-settings", "my areas.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Literals are wrapped in std::string because a braced list in a range-for needs elements of
    // one type. Each text ends with its newline, so anything printed after the origin would make
    // the search fail.
    for (const std::string& line : {"config = " + Ini() + "  (command line)\n",
                                    "host-dir = " + dir.hostPath() + "  (command line)\n",
                                    std::string("oem-codepage = 850  (settings file)\n"),
                                    std::string("keep = 1  (settings file)\n"),
                                    std::string("template = \"T 1\"  (settings file)\n"),
                                    std::string("max-days = 9  (command line)\n"),
                                    std::string("dupe-check = yes  (start value)\n"),
                                    std::string("group = (from the list)  (start value)\n"),
                                    // a value that reads like the placeholder is still a value
                                    std::string("desc = \"(from the list)\"  (command line)\n"),
                                    std::string("create-dirs = no  (start value)\n"),
                                    std::string("list = \"my areas.txt\"  (command line)\n")}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "FAREAS.KBN"));
    // --no-config keeps a settings file of the user out of this run, which has to be refused.
    EXPECT_NE(
        test::RunProgram(KBL_IMPORT_PROGRAM, {"--no-config", "--show-settings", "--list"}).exitCode,
        0);
}

} // namespace
} // namespace kbl::cli
