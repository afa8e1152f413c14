/*
 * Checks how settings text is split into entries, which spellings are refused, and the helpers for
 * writing such text back. Read cuts the parser's entries down to key, value and line so that a
 * whole result compares at once; comments and sections are checked on the parser's own entries.
 * Lines count from 1, and a refusal is an exception carrying the line and an exact message. The
 * last tests cover finding the lines of a section and quoting a value so that parsing returns it
 * unchanged.
 */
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

// Keeps the order and any repeated keys, but drops section and comment, so a difference in those
// goes unnoticed here.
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
    // The comment keeps its marker but not the blanks before it.
    EXPECT_EQ(ParseIni(text)[0].comment, "; keeps # and ; inside quotes");
    EXPECT_TRUE(Read("").empty());
}

// Editors on the sysop's desktop may start a UTF-8 file with a byte order mark; it belongs
// to no setting's name.
TEST(IniFile, AByteOrderMarkBeforeTheFirstLineIsNoPartOfIt) {
    const std::vector<Entry> expected{{"host-dir", "/srv/kobran", 1}, {"drive", "C=/srv/c", 2}};
    EXPECT_EQ(Read("\xEF\xBB\xBFhost-dir = /srv/kobran\r\ndrive = C=/srv/c\r\n"), expected);
    // With the mark left in place, the # would no longer start the line and the text would not
    // pass as a comment.
    EXPECT_TRUE(Read("\xEF\xBB\xBF# only a comment\n").empty());
}

TEST(IniFile, WhatCouldBeReadTwoWaysIsAnErrorWithItsLine) {
    struct Case {
        const char* text;
        int line;
        const char* why;
    };
    // An unquoted value with a blank, quote, semicolon or # is refused rather than cut short: in
    // /srv/kobran #2 the end could be a comment or part of the path. The same holds for a comment
    // straight after the equals sign, though a value left empty is accepted.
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
         "unknown section [default]; write the settings without [section] lines"},
        {"[start\nkeep = 1\n", 1, "expected a line '[section]'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseIni(c.text);
            // Does not leave the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const IniSyntaxError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_STREQ(e.what(), c.why);
        }
    }
}

// Only the sections the caller names; what comes before the first is in none.
TEST(IniFile, SectionsTheCallerKnows) {
    constexpr std::string_view known[] = {"start", "other"};
    // A header may have a comment after it and blanks inside its brackets, and the same key may
    // appear in two sections. Lines count from the start of the text, not of the section.
    const auto entries = ParseIni("host-dir = /srv\n[start]  ; saved\nkeep = 1\n\n[ other ]\n"
                                  "keep = 0\n",
                                  known);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].section, "");
    EXPECT_EQ(entries[1].section, "start");
    EXPECT_EQ(entries[1].line, 3);
    EXPECT_EQ(entries[2].section, "other");
    struct Case {
        const char* text;
        int line;
        const char* why;
    };
    const Case cases[] = {
        {"[start]\n[recent]\n", 2, "unknown section [recent]; the sections are [start], [other]"},
        {"[start]\nkeep = 1\n[start]\n", 3, "the section [start] comes twice"},
        {"[start] keep = 1\n", 1, "expected a line '[section]'"},
        {"[]\n", 1, "expected a line '[section]'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseIni(c.text, known);
            ADD_FAILURE() << "accepted";
        } catch (const IniSyntaxError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_STREQ(e.what(), c.why);
        }
    }
}

// Where a section's lines are, for a writer that replaces or removes it.
TEST(IniFile, SectionLinesAndTheFirstSection) {
    const std::string text = "a = 1\n\n[start]\nkeep = 1\n# note\n[other]\nb = 2\n";
    const auto start = SectionLines(text, "start");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->first, 3);
    EXPECT_EQ(start->last, 5);
    const auto other = SectionLines(text, "other");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->first, 6);
    EXPECT_EQ(other->last, 7);
    EXPECT_FALSE(SectionLines(text, "recent"));
    EXPECT_EQ(FirstSectionLine(text), 3);
    EXPECT_EQ(FirstSectionLine("\xEF\xBB\xBF[start]\n"), 1);
    // 0 means no section, which cannot be mistaken for a line since those start at 1.
    EXPECT_EQ(FirstSectionLine("a = 1\n"), 0);
}

// The path ending in a backslash must not have its closing quote swallowed, and the padded value
// must keep its blanks. No value here holds both kinds of quote.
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
