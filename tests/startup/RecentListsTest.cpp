#include "RecentLists.h"

#include "SettingsFile.h"
#include "support/FaultyFileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

using Lists = std::vector<std::string>;

class RecentListsTest : public ::testing::Test {
public:
    std::string Ini() const { return dir / "kbl.ini"; }
    SettingsLocation Named() const { return {SettingsSource::CommandLine, Ini()}; }
    Lists Read() const { return ReadRecentLists(SystemFileSystem(), Ini()); }
    test::TempDir dir;
};

TEST_F(RecentListsTest, TheLatestComesFirstOnceAndEightAreKept) {
    Lists lists;
    for (const char* list : {"/l/a.txt", "/l/b.txt", "/l/a.txt"}) {
        lists = WithRecentList(lists, list);
    }
    EXPECT_EQ(lists, (Lists{"/l/a.txt", "/l/b.txt"}));
    for (int i = 0; i < 10; ++i) {
        lists = WithRecentList(lists, "/l/" + std::to_string(i));
    }
    EXPECT_EQ(lists.size(), kRecentListsKept);
    EXPECT_EQ(lists.front(), "/l/9");
    EXPECT_EQ(lists.back(), "/l/2");
}

// A name the settings file cannot give back as it is, is not kept at all.
TEST_F(RecentListsTest, ANameThatWouldNotReadBackIsNotKept) {
    const std::pair<std::string, bool> cases[] = {
        {"/l/fido areas #2.txt", true}, {"/l/it's.txt", true},
        {"/l/\"q\".txt", true},         {"/l/\xE4rger.txt", true},
        {"/l/a\nb.txt", false},         {"/l/tab\t.txt", false},
        {"/l/both \"'\".txt", false},   {"", false},
    };
    for (const auto& [name, kept] : cases) {
        EXPECT_EQ(KeepsAsRecentList(name), kept) << name;
        EXPECT_EQ(WithRecentList({}, name).size(), kept ? 1U : 0U) << name;
    }
}

// The lists go into a section of their own after the start-up settings; the start-up reader
// still reads the file as before, with the same line numbers in its errors, and a host
// directory saved later goes before the section, not into it.
TEST_F(RecentListsTest, TheSectionLeavesTheStartupSettingsAlone) {
    test::WriteText(Ini(), "# mine\nhost-dir = /srv/kobran\n");
    const Lists lists{"/l/fido areas #2.txt", "/l/\xE4rger's.zip"};
    ASSERT_TRUE(SaveRecentLists(Named(), lists)) << SaveRecentLists(Named(), lists).message;
    EXPECT_EQ(test::ReadText(Ini()), "# mine\nhost-dir = /srv/kobran\n\n[recent]\n"
                                     "list = \"/l/fido areas #2.txt\"\n"
                                     "list = \"/l/\xE4rger's.zip\"\n");
    EXPECT_EQ(Read(), lists);
    EXPECT_EQ(ReadSettingsFile(SystemFileSystem(), Ini()).hostPath, "/srv/kobran/");

    ASSERT_TRUE(SaveHostDir(Named(), "/srv/other"));
    ASSERT_TRUE(SaveRecentLists(Named(), {"/l/new.txt"}));
    test::WriteText(Ini(), test::ReadText(Ini()) + "oem-codepage = 850\n");
    EXPECT_EQ(test::ReadText(Ini()), "# mine\nhost-dir = \"/srv/other\"\n\n[recent]\n"
                                     "list = \"/l/new.txt\"\noem-codepage = 850\n");
    // A start-up setting written into the section by hand is no start-up setting.
    EXPECT_EQ(ReadSettingsFile(SystemFileSystem(), Ini()).oemCodePage, std::nullopt);

    // A host directory the file did not hold yet goes before the section, not into it.
    test::WriteText(Ini(), "[recent]\nlist = /l/a.txt\n");
    ASSERT_TRUE(SaveHostDir(Named(), "/srv/new"));
    EXPECT_EQ(test::ReadText(Ini()), "host-dir = \"/srv/new\"\n[recent]\nlist = /l/a.txt\n");
    EXPECT_EQ(ReadSettingsFile(SystemFileSystem(), Ini()).hostPath, "/srv/new/");
    EXPECT_EQ(Read(), Lists{"/l/a.txt"});

    test::WriteText(Ini(), "[recent]\nlist = /l/a.txt\n\nbogus\n");
    EXPECT_NO_THROW(ReadSettingsFile(SystemFileSystem(), Ini()));
    // Its head as the reader takes any section's, spaces and a comment included.
    test::WriteText(Ini(), "[ recent ] ; the window's\nlist = /l/a.txt\n\nbogus\n");
    EXPECT_NO_THROW(ReadSettingsFile(SystemFileSystem(), Ini()));
    test::WriteText(Ini(), "[recent]\nlist = /l/a.txt\n[other]\nbogus\n");
    try {
        ReadSettingsFile(SystemFileSystem(), Ini());
        FAIL() << "an unknown section was taken";
    } catch (const StartupError& e) {
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
}

// The section is the window's own: what it cannot read costs the lists it spoils, never a start.
TEST_F(RecentListsTest, WhatTheSectionCannotTakeHoldsNoList) {
    const std::pair<std::string, Lists> cases[] = {
        {"", {}},
        {"host-dir = /srv\n", {}},
        {"[recent]\nlist = /l/a.txt\nlist = \"/l/open\nlist = '/l/b.txt'\n",
         {"/l/a.txt", "/l/b.txt"}},
        {"[recent]\nother = /l/x\nlist = /l/a.txt\nlist = /l/a.txt\nlist =\n", {"/l/a.txt"}},
        {"[recent]\r\nlist = \"/l/c r.txt\"\r\n", {"/l/c r.txt"}},
        {"[ recent ] ; the window's\nlist = /l/a.txt\n", {"/l/a.txt"}},
        {"[recent]\nlist = /l/1\nlist = /l/2\nlist = /l/3\nlist = /l/4\nlist = /l/5\n"
         "list = /l/6\nlist = /l/7\nlist = /l/8\nlist = /l/9\n",
         {"/l/1", "/l/2", "/l/3", "/l/4", "/l/5", "/l/6", "/l/7", "/l/8"}},
    };
    for (const auto& [text, lists] : cases) {
        EXPECT_EQ(RecentListsIn(text), lists) << text;
    }
    EXPECT_EQ(ReadRecentLists(SystemFileSystem(), dir / "missing.ini"), Lists{});
    EXPECT_EQ(ReadRecentLists(SystemFileSystem(), dir.str()), Lists{});
}

TEST_F(RecentListsTest, NoListsLeaveNoSection) {
    test::WriteText(Ini(), "host-dir = /srv\n\n[recent]\nlist = /l/a.txt\n");
    ASSERT_TRUE(SaveRecentLists(Named(), {}));
    EXPECT_EQ(test::ReadText(Ini()), "host-dir = /srv\n");
}

TEST_F(RecentListsTest, ASaveThatCannotBeMadeSaysWhyAndLeavesTheFile) {
    EXPECT_EQ(SaveRecentLists({SettingsSource::None, ""}, {"/l/a"}).message,
              "No settings file is in use (--no-config); the recent lists are not saved.");
    EXPECT_EQ(SaveRecentLists({SettingsSource::DefaultFile, ""}, {"/l/a"}).message,
              "No settings file: neither XDG_CONFIG_HOME nor HOME is set; the recent lists are "
              "not saved.");
    // A file the start-up reader refuses is not written over.
    test::WriteText(Ini(), "hostdir = /srv\n");
    const SaveOutcome bad = SaveRecentLists(Named(), {"/l/a"});
    EXPECT_FALSE(bad);
    EXPECT_NE(bad.message.find("unknown setting 'hostdir'"), std::string::npos) << bad.message;
    EXPECT_NE(bad.message.find("the recent lists are not saved."), std::string::npos);
    EXPECT_EQ(test::ReadText(Ini()), "hostdir = /srv\n");

    test::WriteText(Ini(), "host-dir = /srv\n");
    test::FaultyFileSystem fs(SystemFileSystem());
    fs.faults.writeBudget = 3;
    const SaveOutcome failed = SaveRecentLists(Named(), {"/l/a"}, fs);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.message.rfind("Cannot write the settings file " + Ini() + ": ", 0), 0U)
        << failed.message;
    EXPECT_EQ(test::ReadText(Ini()), "host-dir = /srv\n");
}

} // namespace
} // namespace kbl
