/*
 * Checks reading list lines in a given text set, and guessing from the bytes whether a list is
 * UTF-8. ListLines returns lines with two flags, one for a cut line and one for malformed UTF-8,
 * and the same data is read as UTF-8 and as DOS text to show the difference. SniffList answers
 * separately about a byte order mark and about multi-byte characters. Both are fed in small
 * chunks, because a character may be split between two reads.
 */
#include "ListLines.h"

#include "ListSniffer.h"
#include "support/MemoryFile.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

using namespace std::string_literals;

// Both flags default to false, so a case that lists only the text also expects an uncut, valid
// line.
struct Read {
    std::string line;
    bool cut = false;
    bool invalid = false;
    bool operator==(const Read&) const = default;
};

std::vector<Read> ReadAll(const std::string& data, TextSet set, std::size_t chunk = SIZE_MAX) {
    test::MemoryFile file(data, chunk);
    ListLines lines(file, set);
    std::vector<Read> out;
    std::string line;
    while (lines.Read(line) == ListLines::Next::Line) {
        // The flags describe the line just read, so they are taken before the next Read.
        out.push_back({line, lines.lineCut(), lines.invalidUtf8()});
    }
    return out;
}

TEST(ListLines, Utf8ListsAreReadByCharacters) {
    const std::string ya = "\xD1\x8F";
    // The character takes two bytes, so the line has 300 characters in 600 bytes. As UTF-8 it
    // keeps 255 characters, or 510 bytes; as DOS text it keeps 255 bytes, which ends in the middle
    // of a pair.
    std::string longLine;
    for (int i = 0; i < 300; ++i) {
        longLine += ya;
    }
    std::string kept;
    for (int i = 0; i < 255; ++i) {
        kept += ya;
    }
    struct Case {
        const char* why;
        std::string data;
        std::vector<Read> utf8;
        std::vector<Read> dos;
    };
    const Case cases[] = {
        {"a byte order mark goes",
         "\xEF\xBB\xBFx;y;;\r\nz\r\n",
         {{"x;y;;"}, {"z"}},
         {{"\xEF\xBB\xBFx;y;;"}, {"z"}}},
        {"only at the start",
         "a\r\n\xEF\xBB\xBF"
         "b",
         {{"a"},
          {"\xEF\xBB\xBF"
           "b"}},
         {{"a"},
          {"\xEF\xBB\xBF"
           "b"}}},
        {"a malformed byte is '?'", "M\xFCsik\r\n", {{"M?sik", false, true}}, {{"M\xFCsik"}}},
        {"each byte of a broken sequence",
         "\xE2\x82"
         "A\n",
         {{"??A", false, true}},
         {{"\xE2\x82"
           "A"}}},
        {"255 characters, not bytes",
         longLine + "\r\nnext",
         {{kept, true}, {"next"}},
         {{longLine.substr(0, 255), true}, {"next"}}},
        {"CTRL-Z still ends it",
         "\xD1\x8F\x1A"
         "b",
         {{ya}},
         {{ya}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // One byte at a time splits the byte order mark and the two-byte characters, and the
        // result must not change.
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, SIZE_MAX}) {
            EXPECT_EQ(ReadAll(c.data, TextSet::Utf8, chunk), c.utf8);
            EXPECT_EQ(ReadAll(c.data, TextSet::Dos, chunk), c.dos);
        }
    }
}

TEST(ListSniffer, SaysWhetherAListLooksLikeUtf8) {
    struct Case {
        const char* why;
        std::string data;
        ListLooks looks;
    };
    // The first flag stands for a mark at the very start, the second for a multi-byte character in
    // data that is valid throughout. A leading mark does not set the second flag, but the same
    // bytes later in the text do. One bad byte, or a sequence left unfinished at the end, clears
    // the second flag even after valid characters.
    const Case cases[] = {
        {"ASCII", "a;b;c;d\r\n", {false, false}},
        {"valid with a multi-byte character", "M\xC3\xBCsik\r\n", {false, true}},
        {"a byte order mark alone",
         "\xEF\xBB\xBF"
         "abc",
         {true, false}},
        {"a mark and more",
         "\xEF\xBB\xBF"
         "\xD1\x8F",
         {true, true}},
        {"Latin-1", "M\xFCsik\r\n", {false, false}},
        {"valid, then not", "\xD1\x8F \xFF", {false, false}},
        {"cut off at the end", "\xD1\x8F \xE2\x82", {false, false}},
        {"what follows a CTRL-Z is not read", "\xD1\x8F\x1A\xFF", {false, true}},
        {"a mark not at the start", "a\xEF\xBB\xBF", {false, true}},
        {"empty", "", {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, SIZE_MAX}) {
            test::MemoryFile file(c.data, chunk);
            EXPECT_EQ(SniffList(file), c.looks);
        }
    }
}

} // namespace
} // namespace kbl
