/*
 * Builds an area record from one import line and the window's options. Stored text ends up in the
 * DOS set: option text is always converted, file text only when the file is Windows. The overwrite
 * options decide, for description, group and destination, which of the two sources is used. The
 * tag goes through StoredTag, so a lookup with that function compares the same bytes the record is
 * given.
 */
#include "import/RecordBuilder.h"

#include "import/OptionLists.h"
#include "text/ShortText.h"

namespace kbl {

namespace {

// Only a capital first letter counts: "Yes" is true, "yes" and empty text are false.
bool IsYes(const std::string& answer) {
    return !answer.empty() && answer[0] == 'Y';
}

// File fields are in the file's set; Windows text goes through ToOem on its way in.
std::string FromFile(const std::string& text, TextSet fileSet, const Charset& charset) {
    return fileSet == TextSet::Windows ? charset.ToOem(text) : text;
}

// Cutting first lets the test see the last character that fits; empty text becomes a lone
// backslash.
std::string DestWithBackslash(std::string dest) {
    dest = CutTo(dest, record::kDest.capacity);
    if (dest.empty() || dest.back() != '\\') {
        dest = CutTo(dest + "\\", record::kDest.capacity);
    }
    return dest;
}

} // namespace

TextSet FileTypeSet(std::string_view fileTypeText) {
    return !fileTypeText.empty() && fileTypeText[0] == 'W' ? TextSet::Windows : TextSet::Dos;
}

std::string StoredTag(const AreaLine& line, TextSet fileSet, const Charset& charset) {
    return CutTo(FromFile(line.tag, fileSet, charset), record::kTag.capacity);
}

AreaRecord BuildAreaRecord(const AreaLine& line, const ImportOptions& o, TextSet fileSet,
                           const Charset& charset) {
    using namespace record;
    AreaRecord r;
    r.SetString(kTag, StoredTag(line, fileSet, charset));
    r.SetString(kTemplate, charset.ToOem(o.E_Template));
    r.SetString(kDesc, o.CB_OverwriteDesc ? Trim(charset.ToOem(o.E_Desc))
                                          : FromFile(line.desc, fileSet, charset));
    const std::string group = o.CB_OverwriteGroup ? RemoveSpaces(o.E_Group) : line.group;
    r.SetU8(kGroup, TextToIntDef(group, 0));

    std::uint16_t flags = 0;
    std::uint16_t flags2 = 0;
    for (const auto& option : YesNoOptions()) {
        if (IsYes(o.*option.member)) {
            (option.word == FlagWord::Flags ? flags : flags2) |= option.bit;
        }
    }
    r.SetU16(kFlags, flags);
    // Only the first character is read: "12" gives 1.
    r.SetU8(kKeep, TextToIntDef(CutTo(o.C_Keep, 1), 0));
    r.SetU8(kConvert, o.C_Convert);

    // Upper is told the text is Windows, so it has to run before ToOem.
    const std::string dest =
        o.CB_OverwriteDest ? charset.ToOem(charset.Upper(RemoveSpaces(o.E_Dest), TextSet::Windows))
                           : FromFile(line.dest, fileSet, charset);
    r.SetString(kDest, DestWithBackslash(dest));
    // "3 x" is cut to "3 " and gives 3; text without a number gives the fallback -1.
    r.SetU8(kUseAka, TextToIntDef(RemoveSpaces(CutTo(o.C_UseAKA, 2)), -1));
    r.SetU8(kLongDesc, o.C_LongDesc);
    r.SetString(kBanner, RemoveSpaces(charset.ToOem(charset.Upper(o.E_Banner, TextSet::Windows))));
    r.SetU16(kFlags2, flags2);
    r.SetU16(kMaxFile, TextToIntDef(o.E_MaxFile, 0));
    r.SetU16(kMaxSize, TextToIntDef(o.E_MaxSize, 0));
    r.SetU16(kMaxDays, TextToIntDef(o.E_MaxDays, 0));
    return r;
}

} // namespace kbl
