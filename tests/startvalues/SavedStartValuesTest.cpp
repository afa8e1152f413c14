#include "SavedStartValues.h"

#include "OptionLists.h"
#include "RecentLists.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

class SavedStartValuesTest : public ::testing::Test {
public:
    SettingsLocation Location() const { return {SettingsSource::CommandLine, dir / "kbl.ini"}; }
    test::TempDir dir;
};

// Values unlike the built-in ones in every key, some as the window holds them before they are
// written the way the options take them.
StartValues EveryValueChanged() {
    StartValues v = StartValues::BuiltIn();
    v.fileType = std::string(kFileTypeWindows);
    v.format = ListFormat::AreaList;
    v.options.C_Keep = KeepItems()[1];
    v.options.E_Template = "it's";
    v.options.E_Banner = "B \xC3\xA4";
    v.options.E_MaxDays = "1825";
    v.options.C_UseAKA = UseAkaItem(0);
    v.options.C_LongDesc = 3;
    v.options.E_MaxSize = "1";
    v.options.E_MaxFile = "2";
    v.options.C_Convert = 1;
    for (const YesNoOption& option : YesNoOptions()) {
        v.options.*option.member = std::string(option.startYes ? kNo : kYes);
    }
    return v;
}

TEST_F(SavedStartValuesTest, WhatIsSavedComesBackOverTheBuiltInValues) {
    EXPECT_TRUE(LoadSavedStartValues(Location()).empty()); // a missing file saves nothing
    const StartValues values = EveryValueChanged();
    ASSERT_TRUE(SaveStartValues(Location(), values));
    const SavedStartValues saved = LoadSavedStartValues(Location());
    EXPECT_EQ(saved.values.size(), StartValueKeys().size());
    EXPECT_EQ(saved.Over(StartValues::BuiltIn()), values);
    // Keys the caller has values of its own for keep them.
    const StartValues kept =
        saved.Over(StartValues::BuiltIn(), [](std::string_view key) { return key == "max-days"; });
    EXPECT_EQ(kept.options.E_MaxDays, "0");
    EXPECT_EQ(kept.options.E_MaxSize, "1");

    // The window's empty number field is 0 to the import, and saved as 0.
    StartValues empty = StartValues::BuiltIn();
    empty.options.E_MaxSize.clear();
    ASSERT_TRUE(SaveStartValues(Location(), empty));
    EXPECT_EQ(LoadSavedStartValues(Location()).values.at("max-size"), "0");

    ASSERT_TRUE(ForgetStartValues(Location()));
    EXPECT_TRUE(LoadSavedStartValues(Location()).empty());
}

// The window's fields may hold what no option takes; the message names the field.
TEST_F(SavedStartValuesTest, AValueNoOptionTakesSavesNothing) {
    ASSERT_TRUE(SaveStartValues(Location(), EveryValueChanged()));
    const struct {
        std::string ImportOptions::*member;
        const char* text;
        const char* message;
    } cases[] = {
        {&ImportOptions::E_MaxDays, "1,000", "Max days takes a number from 0 to 1825, not '1,000'"},
        {&ImportOptions::E_MaxFile, "000001",
         "Max file takes a number from 0 to 16383 of at most 5 characters, not '000001'"},
        {&ImportOptions::C_Announce, "Maybe", nullptr}, // no list item: read as No
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        StartValues values = StartValues::BuiltIn();
        values.options.*c.member = c.text;
        const SaveOutcome saved = SaveStartValues(Location(), values);
        if (c.message == nullptr) {
            EXPECT_TRUE(saved) << saved.message;
            EXPECT_EQ(LoadSavedStartValues(Location()).values.at("announce"), "no");
            continue;
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(saved.message, std::string(c.message) + "; the start values are not saved.");
        // What was saved before is still there.
        EXPECT_EQ(LoadSavedStartValues(Location()).values.at("max-size"), "1");
    }
}

// The window keeps its recent lists in the same file: each save leaves the other's section, and
// the start-up settings, as they were.
TEST_F(SavedStartValuesTest, StartValuesAndRecentListsKeepEachOther) {
    test::WriteText(Location().path, "host-dir = /srv\n\n[recent]\nlist = \"/a b.txt\"\n");
    ASSERT_TRUE(SaveStartValues(Location(), EveryValueChanged()));
    ASSERT_TRUE(SaveRecentLists(Location(), {"/c.txt", "/a b.txt"}));
    ASSERT_TRUE(SaveHostDir(Location(), "/srv/other"));
    EXPECT_EQ(LoadSavedStartValues(Location()).Over(StartValues::BuiltIn()), EveryValueChanged());
    EXPECT_EQ(ReadRecentLists(SystemFileSystem(), Location().path),
              (std::vector<std::string>{"/c.txt", "/a b.txt"}));
    ASSERT_TRUE(ForgetStartValues(Location()));
    EXPECT_TRUE(LoadSavedStartValues(Location()).empty());
    EXPECT_EQ(ReadRecentLists(SystemFileSystem(), Location().path).size(), 2u);
    EXPECT_EQ(ReadSettingsFile(SystemFileSystem(), Location().path).hostPath, "/srv/other/");
}

} // namespace
} // namespace kbl
