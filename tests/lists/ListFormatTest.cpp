/*
 * Checks the list formats: how lines are classified and cut, how a bad line is explained and how a
 * format is detected. SyntaxOf supplies a classify and a cut function for a format, and cut is
 * used only on lines classified as Area. Detection works beforehand on the whole list, by letting
 * lines vote through ListFormatDetector, either fed directly or from a file through
 * DetectListFormat. The last tests tie format names to the lookup, to the need for a destination
 * and to the undo journal.
 */
#include "ListFormat.h"

#include "UndoJournal.h"
#include "support/MemoryFile.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kbl {
namespace {

using namespace std::string_literals;

// One line with the outcome expected of it. For Skip and Bad lines the area stays empty and is not
// compared.
struct LineCase {
    const char* why;
    ListFormat format;
    std::string line;
    LineKind kind;
    AreaLine area; // for Area lines
};

TEST(ListFormat, EachFormatTellsAreasFromCommentsAndCutsTheFields) {
    const Charset cs({1252, 437});
    // The same text can mean different things by format: a leading ';' opens an empty tag in a
    // semicolon list but a comment in an echo list. In an area list at most one level and one
    // flags word are dropped after the tag, so "3 ! 4 !! Desc" leaves "4 !! Desc" as the
    // description. Lines that start with NUL are built with an explicit length, because a plain C
    // string would end at the first byte.
    const LineCase cases[] = {
        // The semicolon list, as it always was.
        {"semicolon area",
         ListFormat::Semicolon,
         " pc util ; PC utilities ;c:\\files; 5 ",
         LineKind::Area,
         {"PCUTIL", "PC utilities", "C:\\FILES", "5"}},
        {"semicolon blank", ListFormat::Semicolon, "   ", LineKind::Skip, {}},
        {"semicolon: a tab is no blank", ListFormat::Semicolon, "\t", LineKind::Bad, {}},
        {"semicolon: ';' starts no comment",
         ListFormat::Semicolon,
         ";a;b;c",
         LineKind::Area,
         {"", "a", "B", "c"}},
        {"semicolon: two fields", ListFormat::Semicolon, "a;b", LineKind::Bad, {}},
        // Echo lists.
        {"echo area",
         ListFormat::EchoList,
         "fidonews  FidoNews, weekly ",
         LineKind::Area,
         {"FIDONEWS", "FidoNews, weekly", "", ""}},
        {"echo: tabs",
         ListFormat::EchoList,
         "\tNODELIST\t\tNodelists\t",
         LineKind::Area,
         {"NODELIST", "Nodelists", "", ""}},
        {"echo: tag only",
         ListFormat::EchoList,
         "  LONELY",
         LineKind::Area,
         {"LONELY", "", "", ""}},
        {"echo: ';' comment", ListFormat::EchoList, " ; comment", LineKind::Skip, {}},
        {"echo: '%' comment", ListFormat::EchoList, "% comment", LineKind::Skip, {}},
        {"echo: '#' comment", ListFormat::EchoList, "\t# comment", LineKind::Skip, {}},
        {"echo: blank with tabs", ListFormat::EchoList, " \t ", LineKind::Skip, {}},
        {"echo: long tag and description are cut",
         ListFormat::EchoList,
         std::string(45, 'a') + " " + std::string(60, 'd'),
         LineKind::Area,
         {std::string(40, 'A'), std::string(55, 'd'), "", ""}},
        {"echo: DOS letters upper-cased by the DOS rules",
         ListFormat::EchoList,
         "\x84pfel \x84pfel",
         LineKind::Area,
         {"\x8E"
          "PFEL",
          "\x84pfel", "", ""}},
        // The whole line is trimmed first, as a semicolon line is.
        {"echo: a leading NUL goes with the trim",
         ListFormat::EchoList,
         std::string("\0TAG desc \xFF", 11),
         LineKind::Area,
         {"TAG", "desc", "", ""}},
        {"echo: NULs alone are a blank line",
         ListFormat::EchoList,
         std::string("\0\0", 2),
         LineKind::Skip,
         {}},
        {"area: a leading NUL goes with the trim",
         ListFormat::AreaList,
         std::string("\0Area X Desc", 12),
         LineKind::Area,
         {"X", "Desc", "", ""}},
        // Area lists.
        {"area: level and flags",
         ListFormat::AreaList,
         "Area FIDONEWS 0 !  FidoNews weekly",
         LineKind::Area,
         {"FIDONEWS", "FidoNews weekly", "", ""}},
        {"area: any case, tabs",
         ListFormat::AreaList,
         "\tAREA\tnodelist\t12\t%*\tNodelists",
         LineKind::Area,
         {"NODELIST", "Nodelists", "", ""}},
        {"area: flags without level",
         ListFormat::AreaList,
         "area X -.@ Desc",
         LineKind::Area,
         {"X", "Desc", "", ""}},
        {"area: level without flags",
         ListFormat::AreaList,
         "Area X 3 Desc",
         LineKind::Area,
         {"X", "Desc", "", ""}},
        {"area: only the first words count as level and flags",
         ListFormat::AreaList,
         "Area X 3 ! 4 !! Desc",
         LineKind::Area,
         {"X", "4 !! Desc", "", ""}},
        {"area: a word of letters and digits is description",
         ListFormat::AreaList,
         "Area X 3a Desc",
         LineKind::Area,
         {"X", "3a Desc", "", ""}},
        {"area: tag only", ListFormat::AreaList, "Area X", LineKind::Area, {"X", "", "", ""}},
        {"area: without a tag", ListFormat::AreaList, "  Area  ", LineKind::Bad, {}},
        {"area: the word alone", ListFormat::AreaList, "area", LineKind::Bad, {}},
        {"area: Areafix is another word", ListFormat::AreaList, "Areafix help", LineKind::Skip, {}},
        {"area: other lines are comments",
         ListFormat::AreaList,
         "FIDONEWS FidoNews",
         LineKind::Skip,
         {}},
        {"area: a '%' line", ListFormat::AreaList, "% Area X", LineKind::Skip, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ListSyntax& syntax = SyntaxOf(c.format);
        // A wrong kind ends the whole test here, since cutting a line that is not an area would
        // only add misleading mismatches.
        ASSERT_EQ(syntax.classify(c.line, TextSet::Dos), c.kind);
        if (c.kind != LineKind::Area) {
            continue;
        }
        // Echo and area lines carry no destination or group, so cut must clear those two fields
        // itself. Otherwise the values of an earlier line would pass into this one.
        AreaLine area{"stale", "stale", "stale", "stale"}; // buffers reused from the last line
        syntax.cut(c.line, cs, TextSet::Dos, area);
        EXPECT_EQ(area.tag, c.area.tag);
        EXPECT_EQ(area.desc, c.area.desc);
        EXPECT_EQ(area.dest, c.area.dest);
        EXPECT_EQ(area.group, c.area.group);
    }
}

// The line under "Line N not correct!": the rule broken, and on line 1 of a semicolon list
// that looks like a published one, a hint at --format auto.
TEST(ListFormat, ABadLineSaysTheRuleItBroke) {
    const std::string four = " where a line needs four: tag;description;destination;group";
    const std::string hint = " (is it --format auto?)";
    const struct {
        const char* why;
        ListFormat format;
        std::string line;
        std::int64_t number;
        std::string rule;
    } cases[] = {
        {"too few fields", ListFormat::Semicolon, "a;b", 2, "it has 2 fields" + four},
        {"too many fields", ListFormat::Semicolon, "a;b;c;d;e", 7, "it has 5 fields" + four},
        {"one word", ListFormat::Semicolon, "word", 1, "it has 1 field" + four},
        {"an echo list's first line", ListFormat::Semicolon, "FIDONEWS FidoNews", 1,
         "it has 1 field" + four + hint},
        {"an echo list's comment", ListFormat::Semicolon, "; FidoNet file echoes", 1,
         "it has 2 fields" + four + hint},
        {"an area list's first line", ListFormat::Semicolon, "Area PCUTIL 0 ! PC utilities", 1,
         "it has 1 field" + four + hint},
        {"the same words further down", ListFormat::Semicolon, "FIDONEWS FidoNews", 2,
         "it has 1 field" + four},
        {"a mistyped semicolon line first", ListFormat::Semicolon, "a;b;c", 1,
         "it has 3 fields" + four},
        {"an Area line without a tag", ListFormat::AreaList, "Area", 3,
         "an Area line needs a tag after the word Area"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The format matters too: an area list breaks a different rule, so its message does not
        // speak of four fields.
        EXPECT_EQ(BadLineRule(c.format, c.line, c.number), c.rule);
    }
}

// Blank lines and lines starting with ';', '%' or '#' have no vote. Among the rest, 60 % must hold
// a semicolon, or begin with the word Area, for that format to win, and an echo list is the
// fallback. With no voters the result is None.
TEST(ListFormat, AutoDetectsByTheShareOfLines) {
    struct Case {
        const char* why;
        std::vector<std::string> lines;
        ListFormat expected;
    };
    // Traced: 3 of 5 semicolon lines are exactly 60 % and enough, while 5 of 9 are about 56 % and
    // are not. In the list with comments the '%' line drops out, leaving 3 Area lines of 4, or 75
    // %. Of the semicolon-led lines none votes, so the single line "A a" decides for the echo
    // list.
    const Case cases[] = {
        {"empty", {}, ListFormat::None},
        {"comments only", {"; a", "% b", "# c", "  "}, ListFormat::None},
        {"semicolon list", {"A;a;C:\\A;1", "B;b;C:\\B;1"}, ListFormat::Semicolon},
        // 3 of 5 hold a ';': a mistyped semicolon list stays one, for its check to reject.
        {"60 % semicolons",
         {"A;a;C:\\A;1", "B;b;C:\\B;1", "C;c;C:\\C;1", "D d", "E e"},
         ListFormat::Semicolon},
        {"below 60 % semicolons", {"A;a;x;1", "B b; c", "C c", "D d", "E e"}, ListFormat::EchoList},
        // Between 60 % and 40 %: neither half nor just over half is enough.
        {"5 of 9 semicolons",
         {"A;a;x;1", "B;b;x;1", "C;c;x;1", "D;d;x;1", "E;e;x;1", "F f", "G g", "H h", "I i"},
         ListFormat::EchoList},
        {"1 of 2 semicolons", {"A;a;x;1", "B b"}, ListFormat::EchoList},
        {"5 of 9 area lines",
         {"Area A a", "Area B b", "Area C c", "Area D d", "Area E e", "F f", "G g", "H h", "I i"},
         ListFormat::EchoList},
        {"1 of 2 area lines", {"Area A a", "B b"}, ListFormat::EchoList},
        {"area list with comments",
         {"% Backbone list", "Area A 0 ! a", "area B b", "Area C c", "junk line"},
         ListFormat::AreaList},
        {"area lines below 60 %", {"Area A a", "B b", "C c"}, ListFormat::EchoList},
        {"echo list",
         {"; echo list", "FIDONEWS FidoNews", "NODELIST\tNodelists"},
         ListFormat::EchoList},
        // Detection's comments are not the semicolon list's: ';' lines do not vote.
        {"semicolon-led comments", {";x;y;z", ";a;b;c", "A a"}, ListFormat::EchoList},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Votes add up inside the detector, so each case needs a new one.
        ListFormatDetector detector;
        for (const auto& line : c.lines) {
            detector.Add(line);
        }
        EXPECT_EQ(detector.Result(), c.expected);
    }
}

TEST(ListFormat, DetectionReadsTheFileByTheImportsLineRules) {
    // CR line ends, and nothing after CTRL-Z counts.
    test::MemoryFile echo("FIDONEWS FidoNews\r\nNODELIST Nodelists\r\x1A"
                          "A;a;b;c\rB;b;c;d\r"
                          "C;c;d;e\r",
                          3);
    // The three lines after CTRL-Z are there to tip the vote: if they were read, 3 of 5 lines
    // would hold semicolons, which is 60 %, and the answer would be Semicolon. The three-byte
    // reads also split the line ends.
    EXPECT_EQ(DetectListFormat(echo), ListFormat::EchoList);
}

TEST(ListFormat, NamesAndDestinations) {
    // Going from format to name and back must return the same format, so two formats cannot share
    // a name.
    for (ListFormat format : ListFormats()) {
        EXPECT_EQ(ListFormatFromName(ListFormatName(format)), format);
    }
    // A text that is not one of the names gives no value; there is no fallback to a default
    // format.
    EXPECT_EQ(ListFormatFromName("Echolist"), std::nullopt);
    EXPECT_EQ(ListFormats().front(), ListFormat::Semicolon);
    // A semicolon line brings its destination in its third field. The other two formats have no
    // such field, so the destination must come from elsewhere.
    EXPECT_FALSE(NeedsDestination(ListFormat::Semicolon));
    EXPECT_TRUE(NeedsDestination(ListFormat::EchoList));
    EXPECT_TRUE(NeedsDestination(ListFormat::AreaList));
}

// Guards two tables that must be kept in step: a format added to ListFormats() without an entry in
// kJournalFormats fails here.
TEST(ListFormat, EveryFormatAListIsReadInCanBeNamedInTheUndoJournal) {
    for (ListFormat format : ListFormats()) {
        const bool named = std::find(std::begin(kJournalFormats), std::end(kJournalFormats),
                                     ListFormatName(format)) != std::end(kJournalFormats);
        // The comparison works both ways: a real format must be present, and Auto must be absent,
        // because it asks for detection and is not itself a format that lines are written in.
        EXPECT_EQ(named, format != ListFormat::Auto) << ListFormatName(format);
    }
}

} // namespace
} // namespace kbl
