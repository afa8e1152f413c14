#include "IniFile.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

struct Entry {
    std::string key;
    std::string value;
    int line;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> Read(std::string_view text) {
    std::vector<Entry> out;
    for (const auto& e : ParseIni(text)) {
        out.push_back({e.key, e.value, e.line});
    }
    return out;
}

TEST(IniFile, ReadsNameValueLinesCommentsAndQuotes) {
    const std::string text = "# comment\n"
                             "; another\n"
                             "\n"
                             "host-dir = \"/srv/kobran #2\"  ; keeps # and ; inside quotes\n"
                             "  drive=C=/srv/c  \r\n"
                             "drive = 'D=/mnt/\"cd\"'\n"
                             "oem-codepage =\n"
                             "ansi-codepage = \"\"";
    const std::vector<Entry> expected{{"host-dir", "/srv/kobran #2", 4},
                                      {"drive", "C=/srv/c", 5},
                                      {"drive", "D=/mnt/\"cd\"", 6},
                                      {"oem-codepage", "", 7},
                                      {"ansi-codepage", "", 8}};
    EXPECT_EQ(Read(text), expected);
    EXPECT_EQ(ParseIni(text)[0].comment, "; keeps # and ; inside quotes");
    EXPECT_TRUE(Read("").empty());
}

// Editors on the sysop's desktop may start a UTF-8 file with a byte order mark; it belongs
// to no setting's name.
TEST(IniFile, AByteOrderMarkBeforeTheFirstLineIsNoPartOfIt) {
    const std::vector<Entry> expected{{"host-dir", "/srv/kobran", 1}, {"drive", "C=/srv/c", 2}};
    EXPECT_EQ(Read("\xEF\xBB\xBFhost-dir = /srv/kobran\r\ndrive = C=/srv/c\r\n"), expected);
    EXPECT_TRUE(Read("\xEF\xBB\xBF# only a comment\n").empty());
}

TEST(IniFile, WhatCouldBeReadTwoWaysIsAnErrorWithItsLine) {
    struct Case {
        const char* text;
        int line;
        const char* why;
    };
    const Case cases[] = {
        {"host-dir = \"/srv/x\n", 1, "the value's quote is not closed"},
        {"a = 1\nhost-dir = '/srv/x\n", 2, "the value's quote is not closed"},
        {"host-dir = \"/srv/x\" y\n", 1, "text after the value's closing quote"},
        {"host-dir = /srv/kobran #2\n", 1,
         "a value holding spaces, quotes, ';' or '#' must be in quotes"},
        {"host-dir = /srv/my kobran\n", 1,
         "a value holding spaces, quotes, ';' or '#' must be in quotes"},
        {"host-dir = /srv/a;b\n", 1,
         "a value holding spaces, quotes, ';' or '#' must be in quotes"},
        {"host-dir = ; was /srv\n", 1,
         "a value holding spaces, quotes, ';' or '#' must be in quotes"},
        {"host-dir = bob's\n", 1, "a value holding spaces, quotes, ';' or '#' must be in quotes"},
        {"\n\nhost-dir\n", 3, "expected a line 'name = value'"},
        {" = /srv\n", 1, "expected a line 'name = value'"},
        {"[default]\nhost-dir = /srv\n", 1,
         "sections are not used; write the settings without [section] lines"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseIni(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const IniSyntaxError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_STREQ(e.what(), c.why);
        }
    }
}

TEST(IniFile, QuotedValuesReadBackAsTheyWere) {
    for (const std::string value :
         {"/srv/kobran #2", "C:\\KOBRAN\\", "it's", "say \"hi\"", "", " padded ", "a;b"}) {
        SCOPED_TRACE(value);
        const auto entries = ParseIni("host-dir = " + QuoteIniValue(value) + "\n");
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].value, value);
    }
}

} // namespace
} // namespace kbl
