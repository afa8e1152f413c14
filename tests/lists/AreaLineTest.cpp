/*
 * Checks how one line of a semicolon list is cut into tag, description, destination and group. A
 * table pairs raw lines with the fields expected, and one loop runs CutAreaLine on them with the
 * case's text set. Tag and destination lose their inner blanks and are upper-cased, while the
 * description is only trimmed. Over-long fields are shortened and reported through the cut flags.
 */
#include "AreaLine.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

TEST(AreaLine, CutsAndNormalisesTheFourFields) {
    const Charset cs({1252, 437});
    struct Case {
        std::string line;
        TextSet set;
        AreaLine area;
    };
    // The size limits are 40, 55, 60 and 3 characters, so group 1234 becomes 123 with its flag
    // set. Only blanks are dropped: a tab stays in the field.
    const Case cases[] = {
        {"  pc util ; PC utilities ;c:\\files\\pcutil; 5 ",
         TextSet::Dos,
         {"PCUTIL", "PC utilities", "C:\\FILES\\PCUTIL", "5"}},
        {";;;", TextSet::Dos, {"", "", "", ""}},
        {"a;b;c;1234", TextSet::Dos, {"A", "b", "C", "123", {.group = true}}},
        {std::string(50, 't') + ";" + std::string(60, 'd') + ";" + std::string(70, 'p') + ";9",
         TextSet::Dos,
         {std::string(40, 'T'),
          std::string(55, 'd'),
          std::string(60, 'P'),
          "9",
          {.tag = true, .desc = true, .dest = true}}},
        // What is removed or trimmed away is not cut: the fields keep exactly their sizes.
        {" " + std::string(40, 't') + " ; " + std::string(55, 'd') + " ;" + std::string(59, 'p') +
             " \\; 255 ",
         TextSet::Dos,
         {std::string(40, 'T'), std::string(55, 'd'), std::string(59, 'P') + "\\", "255"}},
        {"\x81"
         "ber;d;\x84pfel;1",
         TextSet::Dos,
         {"\x9A"
          "BER",
          "d",
          "\x8E"
          "PFEL",
          "1"}},
        {"\xFC"
         "ber;d;x;1",
         TextSet::Windows,
         {"\xDC"
          "BER",
          "d", "X", "1"}},
        {"tag\t;\tdesc\t; d e s t ;\t7", TextSet::Dos, {"TAG\t", "desc\t", "DEST", "7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const AreaLine got = CutAreaLine(c.line, cs, c.set);
        EXPECT_EQ(got.tag, c.area.tag);
        EXPECT_EQ(got.desc, c.area.desc);
        EXPECT_EQ(got.dest, c.area.dest);
        EXPECT_EQ(got.group, c.area.group);
        EXPECT_EQ(got.cut, c.area.cut);
    }
    // Four fields mean three semicolons, so a fifth field shows as a count of 4.
    EXPECT_EQ(CountSemicolons("a;b;c;d"), 3u);
    EXPECT_EQ(CountSemicolons("a;b;c;d;e"), 4u);
}

} // namespace
} // namespace kbl
