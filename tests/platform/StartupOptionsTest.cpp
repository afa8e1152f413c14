/*
 * Checks how startup arguments are parsed: options are taken out of the caller's vector in both
 * the "--name value" and "--name=value" forms, the rest stay in order, and malformed values throw
 * StartupError.
 */
#include "platform/StartupOptions.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

TEST(StartupOptions, TakesItsOwnOptionsAndLeavesTheRest) {
    std::vector<std::string> args{"--host-dir", "/srv/kobran",     "--drive",
                                  "c=/srv/c",   "--dry-run",       "--oem-codepage=850",
                                  "areas.txt",  "--drive=D=/mnt/d"};
    const auto options = ParseStartupOptions(args, "ru_RU.UTF-8");
    EXPECT_EQ(options.hostPath, "/srv/kobran/");
    EXPECT_EQ(options.drives.at('C'), "/srv/c");
    EXPECT_EQ(options.drives.at('D'), "/mnt/d");
    // No argument gives an ANSI page, so 1251 follows from the ru_RU locale, while 850 is the page
    // asked for.
    EXPECT_EQ(options.codePages, (CodePagePair{1251, 850}));
    EXPECT_EQ(args, (std::vector<std::string>{"--dry-run", "areas.txt"}));
}

TEST(StartupOptions, HostPathGetsATrailingSeparatorInItsOwnStyle) {
    EXPECT_EQ(WithTrailingSeparator("/srv/kobran"), "/srv/kobran/");
    EXPECT_EQ(WithTrailingSeparator("/srv/kobran/"), "/srv/kobran/");
    EXPECT_EQ(WithTrailingSeparator("C:\\KOBRAN"), "C:\\KOBRAN\\");
    EXPECT_EQ(WithTrailingSeparator(""), "");
    std::vector<std::string> none;
    EXPECT_EQ(ParseStartupOptions(none, "C").hostPath, "");
}

TEST(StartupOptions, RejectsMalformedValues) {
    const std::vector<std::vector<std::string>> bad{
        {"--host-dir"},
        {"--host-dir", "/" + std::string(240, 'x')},
        {"--drive", "CC=/x"},
        {"--drive", "C/x"},
        {"--ansi-codepage", "abc"},
        {"--oem-codepage", "-437"},
    };
    // Each list is copied, since parsing takes options out of the vector it is given and `bad` is
    // const.
    for (auto args : bad) {
        SCOPED_TRACE(args.back());
        EXPECT_THROW(ParseStartupOptions(args, "C"), StartupError);
    }
    // 239 characters become 240 with the added separator and are accepted; the 241 characters
    // above are refused.
    std::vector<std::string> longest{"--host-dir", "/" + std::string(238, 'x')};
    EXPECT_EQ(ParseStartupOptions(longest, "C").hostPath.size(), 240u);
}

} // namespace
} // namespace kbl
