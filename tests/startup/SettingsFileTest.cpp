/*
 * Checks how the settings file is found, read and rewritten, on real files in a temporary folder.
 * A test writes the file's text, reads it or saves one part of it, then compares the result, after
 * a save the whole text, so that a line changed by mistake shows. Faults come from a
 * FaultyFileSystem wrapped round the system's own, whose log also gives the order of the file
 * operations. A second fixture built on the first covers the named sections that follow the
 * start-up settings.
 */
#include "SettingsFile.h"

#include "Messages.h"
#include "support/FaultyFileSystem.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kbl {
namespace {

using test::WriteText;

std::string Slurp(const std::string& path) {
    const auto bytes = test::ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// No file but the one written, and no temporary left beside it.
std::vector<std::string> Entries(const test::TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted to be comparable with an
    // expected list.
    std::sort(names.begin(), names.end());
    return names;
}

class SettingsFileTest : public ::testing::Test {
public:
    std::string Ini() const { return dir / "kbl.ini"; }
    SettingsLocation Named() const { return {SettingsSource::CommandLine, Ini()}; }
    StartupValues Read() { return ReadSettingsFile(SystemFileSystem(), Ini()); }
    test::TempDir dir;
};

TEST_F(SettingsFileTest, ReadsEachSetting) {
    EXPECT_EQ(Read().hostPath, std::nullopt); // a missing file is no error
    // Quotes round a value let it hold spaces and '#'. A drive's quotes go round letter and
    // directory together, its letter is raised to upper case, and a host directory gets a closing
    // separator, which a drive's directory does not: "/srv/kobran #2" is read as /srv/kobran #2/.
    WriteText(Ini(), "# KOBRAN\n"
                     "host-dir = \"/srv/kobran #2\"\n"
                     "drive = c=/srv/c\n"
                     "drive = \"D=/mnt/cd rom\"\n"
                     "ansi-codepage = 1251\n"
                     "oem-codepage = 866\n");
    const StartupValues v = Read();
    EXPECT_EQ(v.hostPath, "/srv/kobran #2/");
    // Tabs are blanks, and a CR before each LF is how DOS editors end a line.
    WriteText(Ini(), "host-dir\t=\t\"/srv/kobran\"\t; tabbed\r\ndrive = c=/srv/c\r\n");
    EXPECT_EQ(Read().hostPath, "/srv/kobran/");
    // v was read before the second write, so these lines still check the first file.
    EXPECT_EQ(v.drives, (DriveMap{{'C', "/srv/c"}, {'D', "/mnt/cd rom"}}));
    EXPECT_EQ(v.ansiCodePage, 1251);
    EXPECT_EQ(v.oemCodePage, 866);
}

TEST_F(SettingsFileTest, AnythingItCannotTakeIsAnErrorNamingFileAndLine) {
    const std::string known = "; the settings are host-dir, drive, ansi-codepage and oem-codepage";
    // A setting given twice is reported on its second line, and drive letters are the same in
    // either case, so C= and c= collide. A CR passes only directly before an LF: of the two in
    // "\r\r\n" the first is refused, as is one at the end of a file without an LF. The NUL case
    // gives its length, 37, because a string built from the bare literal would end at the NUL.
    const std::pair<std::string, std::string> cases[] = {
        {"# first\nhostdir = /srv\n", "line 2: unknown setting 'hostdir'" + known},
        {"config = other.ini\n", "line 1: unknown setting 'config'" + known},
        {"host-dir = \"/srv\n", "line 1: the value's quote is not closed"},
        {"host-dir = /srv/kobran #2\n",
         "line 1: a value holding spaces, quotes, ';' or '#' must be in quotes"},
        {"host-dir = " + std::string(241, 'x') + "\n",
         "line 1: host-dir takes a directory of at most 240 characters, not one of 241"},
        {"drive = C/x\n", "line 1: drive takes X=DIR, a drive letter and a directory, not 'C/x'"},
        {"oem-codepage = abc\n", "line 1: oem-codepage takes a code page number, not 'abc'"},
        {"oem-codepage = 1208\n", "line 1: oem-codepage takes a single-byte code page that "
                                  "keeps ASCII; code page 1208 uses up to 3 bytes per character"},
        {"ansi-codepage = 0\n", "line 1: ansi-codepage takes a code page number, not '0'"},
        {"host-dir = /a\nhost-dir = /b\n", "line 2: host-dir is set twice, first on line 1"},
        {"drive = C=/a\ndrive = c=/b\n", "line 2: drive C is set twice, first on line 1"},
        // A path given to the system would end at the NUL: /srv/kobran, not what was written.
        {std::string("host-dir = /srv/kobran\0/../elsewhere\n", 37),
         "line 1: byte 0x00 is a control character; the settings file takes none but tabs"},
        {"# host\nhost-dir = \"/srv/\x1B[2Jkobran\"\n",
         "line 2: byte 0x1B is a control character; the settings file takes none but tabs"},
        {"host-dir = /srv\r\r\n", "line 1: byte 0x0D is a control character; the settings "
                                  "file takes none but tabs"},
        {"host-dir = /srv\rdrive = C=/c\n", "line 1: byte 0x0D is a control character; the "
                                            "settings file takes none but tabs"},
        {"; comment\x7F\n", "line 1: byte 0x7F is a control character; the settings file "
                            "takes none but tabs"},
        {"host-dir = /srv\r", "line 1: byte 0x0D is a control character; the settings file "
                              "takes none but tabs"},
    };
    for (const auto& [text, why] : cases) {
        SCOPED_TRACE(text);
        WriteText(Ini(), text);
        try {
            Read();
            ADD_FAILURE() << "accepted";
        } catch (const StartupError& e) {
            EXPECT_EQ(e.what(), Ini() + " " + why);
        }
    }
}

TEST_F(SettingsFileTest, AFileThatIsNoFileOrCannotBeReadIsAnError) {
    std::filesystem::create_directory(Ini());
    EXPECT_THROW(Read(), StartupError);
    std::filesystem::remove(Ini());
    WriteText(Ini(), "host-dir = /srv\n");
    test::FaultyFileSystem fs(SystemFileSystem());
    // The read breaks off partway. Settling for the part already read would start the program with
    // settings cut short, so the error is about the whole file and names no line.
    fs.faults.readBudget = 4;
    try {
        ReadSettingsFile(fs, Ini());
        ADD_FAILURE() << "accepted";
    } catch (const StartupError& e) {
        EXPECT_EQ(e.what(), Ini() + ": the settings file cannot be read");
    }
}

TEST(SettingsLocation, FollowsTheXdgRules) {
    using Env = std::map<std::string, std::string, std::less<>>;
    // The XDG rules take a relative XDG_CONFIG_HOME as invalid and an empty one as unset; both
    // fall back to .config under HOME. With neither variable the path is empty but the source
    // stays DefaultFile, which lets a later save say why it has no file.
    const std::pair<Env, std::string> cases[] = {
        {{{"XDG_CONFIG_HOME", "/x"}, {"HOME", "/home/s"}}, "/x/kbl/kbl.ini"},
        {{{"XDG_CONFIG_HOME", "rel"}, {"HOME", "/home/s"}}, "/home/s/.config/kbl/kbl.ini"},
        {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/s"}}, "/home/s/.config/kbl/kbl.ini"},
        {{}, ""},
    };
    for (const auto& [env, path] : cases) {
        EXPECT_EQ(DefaultSettingsLocation(Environment(env)),
                  (SettingsLocation{SettingsSource::DefaultFile, path}));
    }
}

TEST_F(SettingsFileTest, SavingCreatesTheDefaultFileAndItsFolder) {
    const Environment env({{"XDG_CONFIG_HOME", dir / "config"}});
    const SettingsLocation location = DefaultSettingsLocation(env);
    const SaveOutcome saved = SaveHostDir(location, "/srv/kobran #2");
    ASSERT_TRUE(saved) << saved.message;
    EXPECT_EQ(Slurp(location.path), "# Start-up settings of kbl and kbl-import: host-dir, drive, "
                                    "ansi-codepage, oem-codepage\n"
                                    "host-dir = \"/srv/kobran #2\"\n");
    EXPECT_EQ(ReadSettingsFile(SystemFileSystem(), location.path).hostPath, "/srv/kobran #2/");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "config/kbl").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SettingsFileTest, SavingReplacesOnlyTheHostDirLine) {
    WriteText(Ini(), "; KOBRAN on the old box\r\n"
                     "drive = C=/srv/c\r\n"
                     "host-dir = '/old' ; the first one\r\n"
                     "\r\n"
                     "oem-codepage = 850\r\n");
    // Only the value changes: the line keeps its place, the comment behind the value and its CRLF.
    // The single quotes become double ones, and the backslash is written as it is, without an
    // escape.
    ASSERT_TRUE(SaveHostDir(Named(), "C:\\KOBRAN"));
    EXPECT_EQ(Slurp(Ini()), "; KOBRAN on the old box\r\n"
                            "drive = C=/srv/c\r\n"
                            "host-dir = \"C:\\KOBRAN\" ; the first one\r\n"
                            "\r\n"
                            "oem-codepage = 850\r\n");
    ::chmod(Ini().c_str(), 0600);
    // The last line has no newline, so one must be added before host-dir is appended, or the two
    // would run together. The new value holds double quotes and is therefore put in single ones.
    WriteText(Ini(), "drive = C=/srv/c");
    ASSERT_TRUE(SaveHostDir(Named(), "say \"hi\""));
    struct stat st {};
    // A save puts a newly created file in the old one's place, so the mode has to be carried over
    // from the old file; it would not follow by itself.
    ASSERT_EQ(::stat(Ini().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u); // a private file stays private
    EXPECT_EQ(Slurp(Ini()), "drive = C=/srv/c\nhost-dir = 'say \"hi\"'\n");
    const std::string longest = "/" + std::string(239, 'x');
    ASSERT_TRUE(SaveHostDir(Named(), longest));
    EXPECT_EQ(Read().hostPath, longest + "/");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"kbl.ini"});
}

TEST_F(SettingsFileTest, WhatWouldNotReadBackOrCannotBeSavedIsNotSaved) {
    const std::string original = "host-dir = /old\nhostdir = typo\n";
    struct Case {
        const char* why;
        SettingsLocation location;
        std::string directory;
        std::string text; // the file before, or none
        std::string message;
    };
    // Two cases end here. A value with both kinds of quote has none left to be wrapped in, and one
    // with a line break would turn into two lines, the second a setting of its own.
    const std::string notReadBack = "The host directory would not read back the same from " +
                                    Ini() + "; the host directory is not saved.";
    // An empty location means that no file is in use, DefaultFile with an empty path that none
    // could be found. The malformed file is refused for its second line, even though the save
    // would only change the first.
    const Case cases[] = {
        {"--no-config",
         {},
         "/srv",
         "",
         "No settings file is in use (--no-config); the host directory is not saved."},
        {"no home",
         {SettingsSource::DefaultFile, ""},
         "/srv",
         "",
         "No settings file: neither XDG_CONFIG_HOME nor HOME is set; the host directory is not "
         "saved."},
        {"too long", Named(), std::string(241, 'x'), "",
         "host-dir takes a directory of at most 240 characters, not one of 241; the host "
         "directory is not saved."},
        {"both quotes", Named(), "a\"b'c", "drive = C=/c\n", notReadBack},
        {"line break", Named(), "/srv\nhost-dir = /evil", "drive = C=/c\n", notReadBack},
        {"malformed file", Named(), "/srv", original,
         Ini() + " line 2: unknown setting 'hostdir'; the settings are host-dir, drive, "
                 "ansi-codepage and oem-codepage; the host directory is not saved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove(Ini());
        if (!c.text.empty()) {
            WriteText(Ini(), c.text);
        }
        const SaveOutcome saved = SaveHostDir(c.location, c.directory);
        EXPECT_FALSE(saved);
        EXPECT_EQ(saved.message, c.message);
        EXPECT_EQ(Slurp(Ini()), c.text);
        // An empty text would match a missing file as well as an empty one, so the listing shows
        // that the refused save made no file.
        EXPECT_EQ(Entries(dir), c.text.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{"kbl.ini"});
    }
}

TEST_F(SettingsFileTest, TheNewFileIsSyncedAndReadBackBeforeItTakesThePlaceOfTheOld) {
    WriteText(Ini(), "host-dir = /old\n");
    test::FaultyFileSystem fs(SystemFileSystem());
    ASSERT_TRUE(SaveHostDir(Named(), "/new", fs));
    const std::string temporary = "kbl.ini.new-" + std::to_string(::getpid());
    const std::string folder = dir.path().filename().string();
    // The order protects the old settings: the new text is written, synced, closed and read back
    // under another name, and kbl.ini stays untouched until the rename. Renaming before the sync
    // could leave a file without its text after a power cut. The folder is synced last because a
    // rename is a change to the folder, not to the file.
    const std::vector<std::string> expected{
        "open kbl.ini",        // the old file, read
        "remove " + temporary, // a leftover of an earlier process, if any
        "create " + temporary, "write " + temporary, "sync " + temporary, "close " + temporary,
        "open " + temporary, // read back
        "rename kbl.ini",      "open " + folder,     "sync " + folder};
    EXPECT_EQ(fs.log, expected);
    EXPECT_EQ(Slurp(Ini()), "host-dir = \"/new\"\n");
}

TEST_F(SettingsFileTest, AFailedWriteLeavesTheOldFile) {
    const std::string before = "host-dir = /old\n";
    // For the first three, pathContains narrows the fault to the temporary file, so the old one
    // can still be read; the rename is matched by its target, kbl.ini. All four strike before the
    // old file is replaced, so they share one result: the old text, no temporary left behind and
    // no file left open.
    for (const auto& [why, faults] : std::vector<std::pair<const char*, test::Faults>>{
             {"write", {.pathContains = ".new-", .writeBudget = 5}},
             {"sync", {.pathContains = ".new-", .failSync = true}},
             {"create", {.pathContains = ".new-", .failCreate = true}},
             {"rename", {.pathContains = "kbl.ini", .failRename = true}},
         }) {
        SCOPED_TRACE(why);
        WriteText(Ini(), before);
        test::FaultyFileSystem fs(SystemFileSystem());
        fs.faults = faults;
        const SaveOutcome saved = SaveHostDir(Named(), "/new", fs);
        EXPECT_FALSE(saved);
        EXPECT_EQ(saved.message.rfind("Cannot write the settings file " + Ini() + ": ", 0), 0u)
            << saved.message;
        EXPECT_EQ(Slurp(Ini()), before);
        EXPECT_EQ(Entries(dir), std::vector<std::string>{"kbl.ini"});
        EXPECT_EQ(fs.openFiles, 0);
    }
}

TEST_F(SettingsFileTest, SavingThroughALinkWritesTheFileItPointsAt) {
    WriteText(dir / "real.ini", "oem-codepage = 850\n");
    std::filesystem::create_symlink(dir / "real.ini", Ini());
    // A rename onto kbl.ini itself would replace the link with a plain file and leave real.ini as
    // it was, so the save has to work on the link's target.
    ASSERT_TRUE(SaveHostDir(Named(), "/srv"));
    EXPECT_TRUE(std::filesystem::is_symlink(Ini()));
    EXPECT_EQ(Slurp(dir / "real.ini"), "oem-codepage = 850\nhost-dir = \"/srv\"\n");
}

} // namespace
} // namespace kbl

namespace kbl {
namespace {

class SettingsSectionTest : public SettingsFileTest {
public:
    // SaveSection takes an optional: entries replace the section, nullopt removes it. The space in
    // "a b" makes the save quote that value.
    std::optional<std::vector<SectionEntry>> Keep(const char* value) const {
        return std::vector<SectionEntry>{{"keep", value}, {"template", "a b"}};
    }
};

// The section's entries come as they stand, for the layer that knows their keys.
TEST_F(SettingsSectionTest, TheStartSectionIsReadBesideTheSettings) {
    WriteText(Ini(), "host-dir = /srv\n[start]\nkeep = 1\nhost-dir = x\n");
    const StartupValues v = Read();
    EXPECT_EQ(v.hostPath, "/srv/");
    ASSERT_EQ(v.sections.size(), 1u);
    const auto& start = v.sections.at("start");
    ASSERT_EQ(start.size(), 2u);
    EXPECT_EQ(start[1].key, "host-dir"); // no start-up setting, though named like one
    EXPECT_EQ(start[1].line, 4);
    WriteText(Ini(), "host-dir = /srv\n\n[recently]\n");
    try {
        Read();
        ADD_FAILURE() << "accepted";
    } catch (const StartupError& e) {
        EXPECT_EQ(std::string(e.what()),
                  Ini() +
                      " line 3: unknown section [recently]; the sections are [start], [recent]");
    }
}

// Saving one part of the file keeps every other line where it was.
TEST_F(SettingsSectionTest, ASavedSectionReplacesItselfOnly) {
    // A save replaces the whole section and does not merge: max-days, which is not among the new
    // entries, goes. A missing last newline is added, a blank line is put before a new section and
    // goes again when the section is removed, and an empty file first gets the heading comment.
    const struct {
        const char* before;
        const char* value; // nullptr: the section is removed
        const char* after;
    } cases[] = {
        {"", "1",
         "# Start-up settings of kbl and kbl-import: host-dir, drive, ansi-codepage, "
         "oem-codepage\n\n[start]\nkeep = 1\ntemplate = \"a b\"\n"},
        {"# mine\nhost-dir = /srv", "1",
         "# mine\nhost-dir = /srv\n\n[start]\nkeep = 1\ntemplate = \"a b\"\n"},
        {"drive = C=/c\n\n[start]\nkeep = 0\nmax-days = 3\n", "1",
         "drive = C=/c\n\n[start]\nkeep = 1\ntemplate = \"a b\"\n"},
        {"# mine\n\n[start]\nkeep = 0\n", nullptr, "# mine\n"},
        {"# mine\n", nullptr, "# mine\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        WriteText(Ini(), c.before);
        const auto entries = c.value ? Keep(c.value) : std::nullopt;
        const SaveOutcome saved = SaveSection(Named(), "start", entries, kSavingStartValues);
        EXPECT_TRUE(saved) << saved.message;
        EXPECT_EQ(Slurp(Ini()), c.after);
    }
    // Forgetting what a missing file never held makes no file.
    std::filesystem::remove(Ini());
    EXPECT_TRUE(SaveSection(Named(), "start", std::nullopt, kSavingStartValues));
    EXPECT_FALSE(std::filesystem::exists(Ini()));
    EXPECT_EQ(
        SaveSection({SettingsSource::None, ""}, "start", Keep("1"), kSavingStartValues).message,
        "No settings file is in use (--no-config); the start values are not saved.");
}

// A host directory saved into a file that has sections belongs to none of them.
TEST_F(SettingsSectionTest, AHostDirectoryGoesBeforeTheFirstSection) {
    WriteText(Ini(), "# mine\n\n[start]\nkeep = 1\n");
    // Appended at the end, the line would become an entry of [start], and the next read would find
    // no host directory. It is put directly before the section's head, after the blank line.
    ASSERT_TRUE(SaveHostDir(Named(), "/srv/kobran"));
    EXPECT_EQ(Slurp(Ini()), "# mine\n\nhost-dir = \"/srv/kobran\"\n[start]\nkeep = 1\n");
    EXPECT_EQ(Read().hostPath, "/srv/kobran/");
    ASSERT_TRUE(SaveHostDir(Named(), "/srv/other"));
    EXPECT_EQ(Read().hostPath, "/srv/other/");
    EXPECT_EQ(Read().sections.at("start").size(), 1u);
}

} // namespace
} // namespace kbl
