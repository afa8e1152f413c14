/*
 * Checks how a destination directory is made from an area tag. DosNameBase turns the tag into DOS
 * characters, DosNameCandidate cuts and numbers that base, and DestinationMaker tries the
 * candidates until one is free under its parent. Taken names come from AddExisting, from earlier
 * Make calls and from an optional disk query, all compared regardless of spelling as DosPathKey
 * does. A maker therefore has state: the order of the calls decides which number a tag gets.
 */
#include "DestinationMaker.h"

#include <gtest/gtest.h>
#include <set>

namespace kbl {
namespace {

const Charset& Cs() {
    static const Charset charset({1252, 437});
    return charset;
}

TEST(DestinationMaker, DosNameBaseKeepsWhatDosNamesHold) {
    // Dots, spaces and , ; = [ ] + are dropped and letters upper-cased; when nothing is left the
    // base is AREA. The base has no length limit here: COMPLANGC keeps nine characters.
    const std::pair<std::string, std::string> cases[] = {
        {"PCUTIL", "PCUTIL"},
        {"fidonews", "FIDONEWS"},
        {"FIDONEWS_ARCHIVE", "FIDONEWS_ARCHIVE"}, // long: shortened by the candidates
        {"COMP.LANG.C++", "COMPLANGC"},
        {"A B,C;D=E[F]G+H", "ABCDEFGH"},
        {"!#$%&'()-@^_{}~", "!#$%&'()-@^_{}~"},
        {"...", "AREA"},
        {"", "AREA"},
        {"\x84pfel", "\x8E"
                     "PFEL"},     // a DOS letter, upper-cased by the DOS rules
        {"\xE1\xFF", "\xE1\xFF"}, // other DOS bytes stay
    };
    for (const auto& [tag, base] : cases) {
        EXPECT_EQ(DosNameBase(tag, Cs()), base) << tag;
    }
}

TEST(DestinationMaker, CandidatesShortenForLongerNumbers) {
    // A base over eight characters is numbered from the start, so attempt 8 gives ~9. The number's
    // digits push letters out: ~10 leaves room for five, ~1000 for three.
    const std::pair<std::uint32_t, std::string> longBase[] = {{0, "FIDONE~1"},  {8, "FIDONE~9"},
                                                              {9, "FIDON~10"},  {98, "FIDON~99"},
                                                              {99, "FIDO~100"}, {999, "FID~1000"}};
    for (const auto& [attempt, name] : longBase) {
        EXPECT_EQ(DosNameCandidate("FIDONEWS_ARCHIVE", attempt), name) << attempt;
    }
    // A base that fits is tried unchanged first, so here attempt 1 gives ~1, one behind the long
    // bases.
    EXPECT_EQ(DosNameCandidate("PCUTIL", 0), "PCUTIL");
    EXPECT_EQ(DosNameCandidate("PCUTIL", 1), "PCUTIL~1");
    EXPECT_EQ(DosNameCandidate("PCUTIL", 10), "PCUTI~10");
    EXPECT_EQ(DosNameCandidate("AB", 1), "AB~1");
    EXPECT_EQ(DosNameCandidate("ABCDEFGH", 0), "ABCDEFGH");
    // 9 + 90 + ... + 9,000,000 names, then none.
    EXPECT_EQ(DosNameCandidate("LONGNAMES", 9999998), "~9999999");
    // The next name would be ~10000000, nine characters with no letter left to drop.
    EXPECT_EQ(DosNameCandidate("LONGNAMES", 9999999), std::nullopt);
}

TEST(DestinationMaker, ReplacesTheTagAsStored) {
    DestinationMaker maker("C:\\FILES\\%TAG%", Cs());
    EXPECT_FALSE(maker.makesDosNames());
    EXPECT_EQ(maker.Make("PCUTIL"), "C:\\FILES\\PCUTIL");
    EXPECT_EQ(maker.Make("\x8E"
                         "PFEL"),
              "C:\\FILES\\\x8E"
              "PFEL");
    // A placeholder in the tag is the tag's text, not the Dest text's.
    DestinationMaker both("C:\\%TAG%\\%DOSNAME%", Cs());
    // As a DOS name the tag %DOSNAME% has nine characters, so six are kept before ~1.
    EXPECT_EQ(both.Make("%DOSNAME%"), "C:\\%DOSNAME%\\%DOSNA~1");
}

TEST(DestinationMaker, NamesAreUniqueUnderTheirParent) {
    DestinationMaker maker("C:\\FILES\\%DOSNAME%", Cs());
    maker.AddExisting("c:/files/fidone~1/"); // the database's, in another spelling
    maker.AddExisting("C:\\OTHER\\FIDONE~2\\");
    // A braced list is evaluated from left to right, so each Make sees the names given out before
    // it. FIDONE~2 under C:\OTHER does not count, as it has another parent.
    const std::vector<std::string> made = {maker.Make("FIDONEWS_ARCHIVE"),
                                           maker.Make("FIDONEWS_ANNOUNCE"), maker.Make("PCUTIL"),
                                           maker.Make("PC.UTIL"), maker.Make("FIDONEWS")};
    EXPECT_EQ(made, (std::vector<std::string>{"C:\\FILES\\FIDONE~2", "C:\\FILES\\FIDONE~3",
                                              "C:\\FILES\\PCUTIL", "C:\\FILES\\PCUTIL~1",
                                              "C:\\FILES\\FIDONEWS"}));
}

TEST(DestinationMaker, ADirectoryOnTheWayIsTakenToo) {
    DestinationMaker maker("C:\\FILES\\%DOSNAME%\\", Cs());
    maker.AddExisting("C:\\FILES\\NEWS\\IN\\");
    maker.AddExisting("C:\\FILESX\\DATA\\");
    // NEWS is taken because an existing path runs through it. DATA stays free, since FILESX only
    // begins like FILES.
    EXPECT_EQ(maker.Make("NEWS"), "C:\\FILES\\NEWS~1\\");
    EXPECT_EQ(maker.Make("DATA"), "C:\\FILES\\DATA\\");
    // A name with text around it in its component: the whole component is what is taken.
    DestinationMaker framed("C:\\X%DOSNAME%.DIR", Cs());
    framed.AddExisting("C:\\XNEWS.DIR");
    EXPECT_EQ(framed.Make("NEWS"), "C:\\XNEWS~1.DIR");
}

TEST(DestinationMaker, NamesOnTheDiskAreTaken) {
    std::vector<std::pair<std::string, std::string>> asked;
    const std::set<std::string> onDisk = {"FIDONEWS", "AREA"};
    DestinationMaker maker("D:\\AREAS\\%DOSNAME%", Cs(),
                           [&](std::string_view parent, std::string_view name) {
                               asked.emplace_back(parent, name);
                               // Answering true sends the maker on to its next candidate.
                               return onDisk.count(std::string(name)) > 0;
                           });
    EXPECT_EQ(maker.Make("FIDONEWS"), "D:\\AREAS\\FIDONE~1");
    EXPECT_EQ(maker.Make("..."), "D:\\AREAS\\AREA~1");
    EXPECT_EQ(asked.front(), std::make_pair(std::string("D:\\AREAS\\"), std::string("FIDONEWS")));
}

TEST(DestinationMaker, TheFieldsLengthDecidesWhatIsTaken) {
    // 53 characters before the name: the stored destination keeps 7 of it, so ABCDEFGH
    // would be stored as the ABCDEFG the database has.
    const std::string parent = "C:\\" + std::string(49, 'P') + "\\";
    DestinationMaker maker(parent + "%DOSNAME%", Cs());
    maker.AddExisting(parent + "ABCDEFG");
    // ABCDEF~1 is cut to ABCDEF~ when stored, which differs from ABCDEFG. Make still returns the
    // uncut text.
    EXPECT_EQ(maker.Make("ABCDEFGH"), parent + "ABCDEF~1");
}

TEST(DestinationMaker, PathKeysIgnoreCaseSeparatorsAndEmptyComponents) {
    EXPECT_EQ(DosPathKey("c:/files//x\\", Cs()), "C:\\FILES\\X");
    // The leading backslash stays in the key, so a rooted path and a relative one remain
    // different.
    EXPECT_EQ(DosPathKey("\\files", Cs()), "\\FILES");
    EXPECT_EQ(DosPathKey("files", Cs()), "FILES");
}

} // namespace
} // namespace kbl
