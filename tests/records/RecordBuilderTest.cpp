#include "RecordBuilder.h"

#include "OptionLists.h"
#include "support/ExpectedRecord.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

using test::ExpectedRecord;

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
    o.E_Banner = "ban ner";
    o.E_MaxDays = "1825";
    o.E_MaxSize = "65535";
    o.E_MaxFile = "16383";
    o.C_Keep = KeepItems()[1];
    o.C_UseAKA = UseAkaItem(12);
    o.C_Convert = 10;
    o.C_LongDesc = 5;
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
    e.flags2 = 0x000C;
    EXPECT_EQ(Build({"T", "d", "X", ""}, o), e.Bytes());
}

TEST(RecordBuilder, NumbersThatDoNotConvertTakeTheirFallbacks) {
    struct Case {
        const char* why;
        std::function<void(AreaLine&, ImportOptions&)> set;
        std::function<void(ExpectedRecord&)> expect;
    };
    const Case cases[] = {
        {"group abc", [](AreaLine& l, ImportOptions&) { l.group = "abc"; },
         [](ExpectedRecord& e) { e.group = 0; }},
        {"group 300", [](AreaLine& l, ImportOptions&) { l.group = "300"; },
         [](ExpectedRecord& e) { e.group = 44; }},
        {"group -1", [](AreaLine& l, ImportOptions&) { l.group = "-1"; },
         [](ExpectedRecord& e) { e.group = 255; }},
        {"overwrite group with placeholder",
         [](AreaLine& l, ImportOptions& o) {
             l.group = "7";
             o.CB_OverwriteGroup = true;
         },
         [](ExpectedRecord& e) { e.group = 0; }},
        {"overwrite group",
         [](AreaLine&, ImportOptions& o) {
             o.CB_OverwriteGroup = true;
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
             o.E_Dest = " c:\\n e\xE4 ";
         },
         [](ExpectedRecord& e) { e.dest = "C:\\NE\x8E\\"; }},
        {"overwrite desc",
         [](AreaLine&, ImportOptions& o) {
             o.CB_OverwriteDesc = true;
             o.E_Desc = "  K\xE4se  ";
         },
         [](ExpectedRecord& e) { e.desc = "K\x84se"; }},
        {"banner", [](AreaLine&, ImportOptions& o) { o.E_Banner = "b \xE4nner long"; },
         [](ExpectedRecord& e) { e.banner = "B\x8ENNERLO"; }},
    };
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
        c.expect(e);
        EXPECT_EQ(Build(line, o), e.Bytes());
    }
}

TEST(RecordBuilder, WindowsTextFromTheFileIsConvertedAndDosTextIsNot) {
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
    EXPECT_EQ(FileTypeSet(""), TextSet::Dos);
}

} // namespace
} // namespace kbl
