/*
 * Checks the bytes of an area record built from one import line and the import options.
 * ExpectedRecord lays out the wanted record, and whole records are compared, so a value that lands
 * in the wrong field shows up as well. Some tests fill an AreaLine by hand, others cut it from
 * text with CutAreaLine, where trimming and the character set matter. BuildAreaRecord makes a
 * single record, while a RecordBuilder is reused line after line and must give the same bytes.
 */
#include "RecordBuilder.h"

#include "DestinationMaker.h"
#include "OptionLists.h"
#include "support/ExpectedRecord.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

using test::ExpectedRecord;

// Takes the line's fields as they are, without CutAreaLine, so a test controls exactly what
// reaches the record. The bytes are copied out because the record ends with this function.
std::vector<std::uint8_t> Build(const AreaLine& line, const ImportOptions& o,
                                TextSet set = TextSet::Dos) {
    const Charset cs({1252, 437});
    const auto r = BuildAreaRecord(line, o, set, cs);
    return {r.bytes().begin(), r.bytes().end()};
}

TEST(RecordBuilder, StartValuesGiveTheDefaultRecord) {
    ExpectedRecord e;
    e.tag = "PCUTIL";
    e.desc = "PC utilities";
    // The line's path has no final backslash; the record gets one.
    e.dest = "C:\\FILES\\PCUTIL\\";
    e.group = 5;
    e.flags = 0x0110; // Dupe check and Security
    e.useAka = -1;
    EXPECT_EQ(
        Build({"PCUTIL", "PC utilities", "C:\\FILES\\PCUTIL", "5"}, ImportOptions::StartValues()),
        e.Bytes());
}

TEST(RecordBuilder, EveryOptionReachesItsField) {
    ImportOptions o = ImportOptions::StartValues();
    o.E_Template = "tmpl";
    // The banner loses its space and is upper-cased, while the template above is stored as typed.
    o.E_Banner = "ban ner";
    o.E_MaxDays = "1825";
    // 65535 is the largest value of a 16-bit field, so a signed conversion on the way would show.
    o.E_MaxSize = "65535";
    o.E_MaxFile = "16383";
    o.C_Keep = KeepItems()[1];
    o.C_UseAKA = UseAkaItem(12);
    o.C_Convert = 10;
    o.C_LongDesc = 5;
    // The loop follows the table's pointers to members, so an option added to the table is
    // switched on here too. If it sets a bit, the flag words expected below change with it.
    for (const auto& option : YesNoOptions()) {
        o.*option.member = "Yes";
    }
    ExpectedRecord e;
    e.tag = "T";
    e.templ = "tmpl";
    e.banner = "BANNER";
    e.desc = "d";
    e.dest = "X\\";
    e.maxDays = 1825;
    e.maxSize = 65535;
    e.maxFile = 16383;
    e.keep = 1;
    e.useAka = 12;
    e.convert = 10;
    e.longDesc = 5;
    e.flags = 0xBFFF; // every bit but 14
    // Bits 2 and 3 of the second flag word; with the 15 bits of the first, the options set 17 bits
    // in all.
    e.flags2 = 0x000C;
    EXPECT_EQ(Build({"T", "d", "X", ""}, o), e.Bytes());
}

TEST(RecordBuilder, NumbersThatDoNotConvertTakeTheirFallbacks) {
    // Each case changes one plain line and the start options through set, and states through
    // expect just what differs from the plain record. An empty expect means that the start value's
    // result must come out.
    struct Case {
        const char* why;
        std::function<void(AreaLine&, ImportOptions&)> set;
        std::function<void(ExpectedRecord&)> expect;
    };
    // Numbers out of range wrap to the width of their field: group 300 is stored as 300 - 256 =
    // 44, group -1 as 255, and a size of 70000 as 70000 - 65536 = 4464. Text that is no number
    // gives group 0 and AKA -1, but leaves the maximum days at the default. AKA 0 is a real choice
    // and must not be confused with the -1 for none.
    const Case cases[] = {
        {"group abc", [](AreaLine& l, ImportOptions&) { l.group = "abc"; },
         [](ExpectedRecord& e) { e.group = 0; }},
        {"group 300", [](AreaLine& l, ImportOptions&) { l.group = "300"; },
         [](ExpectedRecord& e) { e.group = 44; }},
        {"group -1", [](AreaLine& l, ImportOptions&) { l.group = "-1"; },
         [](ExpectedRecord& e) { e.group = 255; }},
        {"overwrite group with placeholder",
         [](AreaLine& l, ImportOptions& o) {
             // The line's 7 must not come through: with overwriting on, the group field's start
             // text counts, and as it is no number the result is 0.
             l.group = "7";
             o.CB_OverwriteGroup = true;
         },
         [](ExpectedRecord& e) { e.group = 0; }},
        {"overwrite group",
         [](AreaLine&, ImportOptions& o) {
             o.CB_OverwriteGroup = true;
             // Spaces are removed inside the text too, so this reads as 12 and not as 1.
             o.E_Group = " 1 2";
         },
         [](ExpectedRecord& e) { e.group = 12; }},
        {"empty keep", [](AreaLine&, ImportOptions& o) { o.C_Keep.clear(); },
         [](ExpectedRecord&) {}},
        {"bad aka", [](AreaLine&, ImportOptions& o) { o.C_UseAKA = "x"; },
         [](ExpectedRecord& e) { e.useAka = -1; }},
        {"aka 0", [](AreaLine&, ImportOptions& o) { o.C_UseAKA = "0 - Main"; },
         [](ExpectedRecord& e) { e.useAka = 0; }},
        {"aka 1", [](AreaLine&, ImportOptions& o) { o.C_UseAKA = UseAkaItem(1); },
         [](ExpectedRecord& e) { e.useAka = 1; }},
        {"max days text", [](AreaLine&, ImportOptions& o) { o.E_MaxDays = "abc"; },
         [](ExpectedRecord&) {}},
        {"max size 70000", [](AreaLine&, ImportOptions& o) { o.E_MaxSize = "70000"; },
         [](ExpectedRecord& e) { e.maxSize = 70000 & 0xFFFF; }},
        {"max file -1", [](AreaLine&, ImportOptions& o) { o.E_MaxFile = "-1"; },
         [](ExpectedRecord& e) { e.maxFile = 0xFFFF; }},
        {"yes is a leading Y",
         [](AreaLine&, ImportOptions& o) {
             // The test is for a capital Y. Announce sets bit 0x0001, while the lower-case yes
             // clears Security's 0x0100, which turns the default 0x0110 into 0x0011.
             o.C_Announce = "Y";
             o.C_Security = "yes";
         },
         [](ExpectedRecord& e) { e.flags = 0x0011; }},
        {"empty dest", [](AreaLine& l, ImportOptions&) { l.dest = ""; },
         [](ExpectedRecord& e) { e.dest = "\\"; }},
        {"dest with backslash", [](AreaLine& l, ImportOptions&) { l.dest = "C:\\F\\"; },
         [](ExpectedRecord& e) { e.dest = "C:\\F\\"; }},
        {"dest of 60", [](AreaLine& l, ImportOptions&) { l.dest = std::string(60, 'D'); },
         [](ExpectedRecord& e) { e.dest = std::string(60, 'D'); }},
        {"dest of 59", [](AreaLine& l, ImportOptions&) { l.dest = std::string(59, 'D'); },
         [](ExpectedRecord& e) { e.dest = std::string(59, 'D') + "\\"; }},
        {"overwrite dest",
         [](AreaLine&, ImportOptions& o) {
             o.CB_OverwriteDest = true;
             // Window texts are UTF-8. In a destination every space goes and letters are
             // upper-cased, so the a umlaut becomes the capital one, 0x8E in page 437, before the
             // backslash is added.
             o.E_Dest = " c:\\n e\xC3\xA4 ";
         },
         [](ExpectedRecord& e) { e.dest = "C:\\NE\x8E\\"; }},
        {"overwrite desc",
         [](AreaLine&, ImportOptions& o) {
             o.CB_OverwriteDesc = true;
             // A description is only trimmed at its ends and keeps its case, so the same letter is
             // stored as 0x84 here.
             o.E_Desc = "  K\xC3\xA4se  ";
         },
         [](ExpectedRecord& e) { e.desc = "K\x84se"; }},
        {"banner", [](AreaLine&, ImportOptions& o) { o.E_Banner = "b \xC3\xA4nner long"; },
         [](ExpectedRecord& e) { e.banner = "B\x8ENNERLO"; }},
    };
    // Two lengths matter in the table above. A destination of 59 characters has room for the added
    // backslash and one of 60 has not, so it is stored without. The banner keeps eight characters
    // after its spaces are gone: BÄNNERLONG becomes BÄNNERLO.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        AreaLine line{"TAG", "desc", "DEST", "1"};
        ImportOptions o = ImportOptions::StartValues();
        c.set(line, o);
        ExpectedRecord e;
        e.tag = "TAG";
        e.desc = "desc";
        e.dest = "DEST\\";
        e.group = 1;
        // Runs after the plain values are set, so that a case can replace them.
        c.expect(e);
        EXPECT_EQ(Build(line, o), e.Bytes());
    }
}

TEST(RecordBuilder, WindowsTextFromTheFileIsConvertedAndDosTextIsNot) {
    // The same bytes are built twice. As DOS text 0xC4 is a line-drawing character and stays; as
    // Windows text it is Ä and becomes 0x8E.
    const AreaLine line{"\xC4"
                        "RGER",
                        "K\xE4se", "C:\\\xC4\\", "1"};
    ExpectedRecord dos;
    dos.tag = "\xC4RGER";
    dos.desc = "K\xE4se";
    dos.dest = "C:\\\xC4\\";
    dos.group = 1;
    EXPECT_EQ(Build(line, ImportOptions::StartValues(), TextSet::Dos), dos.Bytes());
    ExpectedRecord win = dos;
    win.tag = "\x8ERGER";
    win.desc = "K\x84se";
    win.dest = "C:\\\x8E\\";
    EXPECT_EQ(Build(line, ImportOptions::StartValues(), TextSet::Windows), win.Bytes());
    EXPECT_EQ(FileTypeSet("WINDOWS ANSI"), TextSet::Windows);
    EXPECT_EQ(FileTypeSet("DOS ASCII"), TextSet::Dos);
    // A file type left empty is read as DOS text.
    EXPECT_EQ(FileTypeSet(""), TextSet::Dos);
    EXPECT_EQ(FileTypeSet("UTF-8"), TextSet::Utf8);
}

// Where the description comes from: a list line in its set, or the window's Desc.
enum class From { DosList, WindowsList, Utf8List, Window };

// Sends one description through cutting and building and returns what the record holds. The text
// goes into a line between semicolons, so it must not contain one itself or the fields would
// shift.
std::string StoredDesc(CodePagePair pair, From from, const std::string& text) {
    const Charset cs(pair);
    ImportOptions o = ImportOptions::StartValues();
    TextSet set = TextSet::Dos;
    std::string line = "T;" + text + ";;1";
    switch (from) {
    case From::DosList:
        break;
    case From::WindowsList:
        set = TextSet::Windows;
        break;
    case From::Utf8List:
        set = TextSet::Utf8;
        break;
    case From::Window:
        o.CB_OverwriteDesc = true;
        o.E_Desc = text;
        // The line's own description is left empty, so the stored text can come from the window
        // alone.
        line = "T;;;1";
        break;
    }
    return BuildAreaRecord(CutAreaLine(line, cs, set), o, set, cs).GetString(record::kDesc);
}

// Windows text is trimmed as Windows text before it becomes DOS text: its 0xFF is a letter, its
// no-break space a blank, and what becomes a DOS control byte is no blank yet. DOS text keeps
// the DOS rule, 0xFF (the DOS no-break space) included.
TEST(RecordBuilder, EachSetIsTrimmedByItsOwnBlanksBeforeItBecomesDosText) {
    using namespace std::string_literals;
    struct Case {
        CodePagePair pair;
        From from;
        std::string text;
        std::string stored;
        const char* why;
    };
    // The byte 0x15 shows why the order matters. A section sign from Windows text, 0xA7, is stored
    // as 0x15 and must survive, but a 0x15 that leads a DOS line is a blank and is dropped.
    // Likewise 0xFF is the letter ya in page 1251 and is kept as 0xEF, yet at the end of DOS text
    // it is trimmed. The last text needs its s suffix, as a plain literal would end at the NUL.
    const Case cases[] = {
        {{1251, 866},
         From::WindowsList,
         "\xC8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF",
         "\x88\xAD\xE4\xAE\xE0\xAC\xA0\xE6\xA8\xEF",
         "a final ya"},
        {{1251, 866}, From::WindowsList, "\xFF", "\xEF", "ya alone"},
        {{1252, 437}, From::WindowsList, "x\xFF", "x\x98", "y diaeresis"},
        {{1250, 852}, From::WindowsList, "x\xFF", "x\xFA", "dot above"},
        {{1252, 437}, From::WindowsList, "\xA7x", "\x15x", "a leading section sign"},
        {{1252, 437}, From::WindowsList, "\xB6x", "\x14x", "a leading pilcrow"},
        {{1252, 437}, From::WindowsList, "x\xA0 \xA0", "x", "no-break spaces, 1252"},
        {{1251, 866}, From::WindowsList, "x\xA0", "x", "a no-break space, 1251"},
        {{1250, 852}, From::WindowsList, "x\xA0", "x", "a no-break space, 1250"},
        {{1252, 437}, From::DosList, "x\xFF \xFF", "x", "DOS no-break spaces"},
        {{1251, 866}, From::DosList, "\xEF\xFF", "\xEF", "a DOS ya, then a DOS no-break space"},
        {{1252, 437}, From::DosList, "\x15x", "x", "a DOS control byte leads"},
        {{1251, 866},
         From::Window,
         "\xD0\x98\xD1\x81\xD1\x82\xD0\xBE\xD1\x80\xD0\xB8\xD1\x8F "
         "\xD0\xB8 \xD1\x8F",
         "\x88\xE1\xE2\xAE\xE0\xA8\xEF \xA8 \xEF",
         "История и я"},
        {{1252, 437}, From::Window, "\xC2\xA7x", "\x15x", "a leading section sign"},
        {{1252, 437}, From::Window, "\xC2\xB6x", "\x14x", "a leading pilcrow"},
        {{1252, 437}, From::Window, "x\xC3\xBF", "x\x98", "y diaeresis"},
        {{1250, 852}, From::Window, "x\xCB\x99", "x\xFA", "dot above"},
        {{1250, 852}, From::Window, "x\xC2\xA0", "x", "a no-break space"},
        {{1251, 866}, From::Utf8List, "\xD1\x8F", "\xEF", "ya"},
        {{1252, 437},
         From::Utf8List,
         "\xC2\xA7x \xC2\xA0",
         "\x15x",
         "section sign, no-break space"},
        {{1252, 437}, From::Utf8List, "x\0 "s, "x", "NUL and space"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(StoredDesc(c.pair, c.from, c.text), c.stored);
    }
}

// The window's texts go from Unicode to the DOS page directly: a character the Windows page
// lacks but the DOS page has is stored, not lost on the way.
TEST(RecordBuilder, WindowTextsReachTheDosPageDirectly) {
    const Charset cs({1252, 437});
    ImportOptions o = ImportOptions::StartValues();
    o.CB_OverwriteDesc = true;
    o.E_Desc = "\xCE\xA9hm"; // Ω
    o.CB_OverwriteDest = true;
    o.E_Dest = "c:\\\xCF\x89\xC3\xA0"; // ω à: the capital omega is in 437, A grave is not
    o.E_Template = "\xCE\xB1";         // α
    o.E_Banner = "\xCF\x83 x";         // σ, a space
    const AreaRecord r =
        BuildAreaRecord(CutAreaLine("T;;;1", cs, TextSet::Dos), o, TextSet::Dos, cs);
    EXPECT_EQ(r.GetString(record::kDesc), "\xEAhm");
    // As 1252 upper-cases what it holds (à to À, stored as A); beyond it, by DOS rules.
    EXPECT_EQ(r.GetString(record::kDest), "C:\\\xEA"
                                          "A\\");
    // The template is not upper-cased: alpha stays alpha, 0xE0.
    EXPECT_EQ(r.GetString(record::kTemplate), "\xE0");
    // Page 437 holds the small sigma too, as 0xE5, so 0xE4 shows that the case was changed before
    // the conversion.
    EXPECT_EQ(r.GetString(record::kBanner), "\xE4X"); // σ upper-cased to Σ, which 437 holds
}

// One builder makes every record of a run: each must be what a builder of its own makes, with
// nothing of the line before left in its fields (a longer text, a group), whichever fields the
// options overwrite.
TEST(RecordBuilder, ARunsBuilderMakesEachRecordAsIfAlone) {
    const Charset cs({1252, 437});
    // The longest texts come first and the empty ones last, so anything a shorter line fails to
    // clear would remain visible.
    const std::vector<AreaLine> lines = {
        CutAreaLine("LONGTAG;" + std::string(60, 'd') + ";c:\\a\\very\\long\\path;300", cs,
                    TextSet::Dos),
        CutAreaLine("T;x;d;7", cs, TextSet::Dos),
        CutAreaLine("U;;;", cs, TextSet::Dos),
    };
    struct Case {
        const char* why;
        bool desc;
        bool dest;
        bool group;
        const char* destText;
    };
    const Case cases[] = {
        {"from the lines", false, false, false, ""},
        {"overwritten", true, true, true, "c:\\files\\"},
        {"made names", false, true, false, "c:\\files\\%TAG%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ImportOptions o = ImportOptions::StartValues();
        o.CB_OverwriteDesc = c.desc;
        o.E_Desc = "the desc";
        o.CB_OverwriteDest = c.dest;
        o.E_Dest = c.destText;
        o.CB_OverwriteGroup = c.group;
        o.E_Group = "12";
        o.E_Template = "tmpl";
        o.E_Banner = "banner";
        // A percent sign marks a destination with a placeholder; just then do the builders get a
        // maker, otherwise a null pointer.
        const bool makes = std::string_view(c.destText).find('%') != std::string_view::npos;
        // Two makers, because Make remembers the names it gives out. With %DOSNAME%, a shared one
        // would give the second record of the same line another number.
        DestinationMaker runMaker(DestFromWindow(o, cs), cs);
        DestinationMaker aloneMaker(DestFromWindow(o, cs), cs);
        RecordBuilder builder(o, TextSet::Dos, cs, makes ? &runMaker : nullptr);
        for (const AreaLine& line : lines) {
            SCOPED_TRACE(line.tag);
            // The tag is filled by its own call before Build, for the same line; comparing all
            // bytes below covers the tag as well.
            builder.FillTagOf(line);
            // Held by reference, so it is compared in this turn, before the builder goes on to the
            // next line.
            const AreaRecord& built = builder.Build(line);
            const AreaRecord alone =
                BuildAreaRecord(line, o, TextSet::Dos, cs, makes ? &aloneMaker : nullptr);
            EXPECT_EQ(built.bytes(), alone.bytes());
            // What the builder reports must be the text as stored, after cutting and conversion:
            // the first line's 60 d's and its lower-case path test that.
            EXPECT_EQ(builder.desc().stored, built.GetString(record::kDesc));
            EXPECT_EQ(builder.dest().stored, built.GetString(record::kDest));
            // The group number has to be brought to its byte first, as 300 is stored as 44.
            EXPECT_EQ(StoredGroup(builder.groupNumber()), built.GetU8(record::kGroup));
        }
    }
}

} // namespace
} // namespace kbl
