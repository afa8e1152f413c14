#include "RecordBuilder.h"

#include "DestinationMaker.h"
#include "OptionLists.h"
#include "ShortText.h"

namespace kbl {

namespace {

// The lists' texts are read back by their first characters (see ImportOptions).
bool IsYes(const std::string& answer) {
    return !answer.empty() && answer[0] == 'Y';
}

// Windows text through ToOem. ToOem keeps every byte's place, so cutting before it or after it
// keeps the same characters. text must not be one of fill's buffers.
void FromWindows(std::string_view text, std::size_t max, const Charset& charset, TextFill& fill) {
    fill.cut = text.size() > max;
    fill.fromWindows.assign(text.substr(0, std::min(text.size(), max)));
    charset.ToOemInto(fill.fromWindows, fill.stored);
}

// File fields are in the file's set; Windows text goes through ToOem on its way in.
void FromFile(std::string_view text, std::size_t max, TextSet fileSet, const Charset& charset,
              TextFill& fill) {
    if (fileSet == TextSet::Windows) {
        FromWindows(text, max, charset, fill);
        return;
    }
    fill.cut = text.size() > max;
    fill.stored.assign(text.substr(0, std::min(text.size(), max)));
    fill.fromWindows.clear();
}

} // namespace

bool GivesDestination(const ImportOptions& o) {
    return o.CB_OverwriteDest && !IsBlank(o.E_Dest) && o.E_Dest != kOutOfImportFile;
}

std::string DestFromWindow(const ImportOptions& o, const Charset& charset) {
    return charset.ToOem(charset.Upper(RemoveSpaces(o.E_Dest), TextSet::Windows));
}

TextSet FileTypeSet(std::string_view fileTypeText) {
    return !fileTypeText.empty() && fileTypeText[0] == 'W' ? TextSet::Windows : TextSet::Dos;
}

std::string StoredTag(const AreaLine& line, TextSet fileSet, const Charset& charset) {
    TextFill fill;
    FillTag(line, fileSet, charset, fill);
    return std::move(fill.stored);
}

void FillTag(const AreaLine& line, TextSet fileSet, const Charset& charset, TextFill& fill) {
    FromFile(line.tag, record::kTag.capacity, fileSet, charset, fill);
    fill.cut = fill.cut || line.cut.tag;
}

void FillTemplate(const ImportOptions& o, const Charset& charset, TextFill& fill) {
    FromWindows(o.E_Template, record::kTemplate.capacity, charset, fill);
}

void FillDesc(const AreaLine& line, const ImportOptions& o, TextSet fileSet, const Charset& charset,
              TextFill& fill) {
    if (!o.CB_OverwriteDesc) {
        FromFile(line.desc, record::kDesc.capacity, fileSet, charset, fill);
        fill.cut = fill.cut || line.cut.desc;
        return;
    }
    // Trimmed after ToOem: a character that becomes a trailing blank in DOS goes too.
    std::string& oem = fill.stored;
    charset.ToOemInto(o.E_Desc, oem);
    const std::string_view kept = TrimView(oem);
    const auto from = static_cast<std::size_t>(kept.data() - oem.data());
    FromWindows(std::string_view(o.E_Desc).substr(from, kept.size()), record::kDesc.capacity,
                charset, fill);
}

void FillDest(const AreaLine& line, const ImportOptions& o, TextSet fileSet, const Charset& charset,
              TextFill& fill, DestinationMaker* destinations, std::string_view storedTag) {
    if (o.CB_OverwriteDest) {
        std::string& ansi = fill.fromWindows;
        RemoveSpacesInto(o.E_Dest, ansi);
        charset.UpperInto(ansi, TextSet::Windows, ansi);
        fill.cut = ansi.size() > record::kDest.capacity;
        ansi.resize(std::min(ansi.size(), record::kDest.capacity));
        charset.ToOemInto(ansi, fill.stored);
        if (destinations != nullptr) {
            // After the chain, so the tag's DOS bytes are not upper-cased again by the
            // window's rules; then only cut to the field.
            fill.stored = destinations->Make(storedTag);
            fill.cut = fill.stored.size() > record::kDest.capacity;
            fill.stored.resize(std::min(fill.stored.size(), record::kDest.capacity));
        }
    } else {
        FromFile(line.dest, record::kDest.capacity, fileSet, charset, fill);
        fill.cut = fill.cut || line.cut.dest;
    }
    EndWithBackslash(fill.stored);
}

void FillBanner(const ImportOptions& o, const Charset& charset, TextFill& fill) {
    // Spaces go after ToOem, so a character that becomes a DOS space goes with them.
    std::string& ansi = fill.fromWindows;
    charset.UpperInto(o.E_Banner, TextSet::Windows, ansi);
    fill.stored.clear();
    fill.cut = false;
    std::size_t kept = 0;
    for (const char c : ansi) {
        const char oem = charset.OemByte(c);
        if (oem == ' ') {
            continue;
        }
        if (kept == record::kBanner.capacity) {
            fill.cut = true;
            break;
        }
        ansi[kept++] = c; // behind the character being read
        fill.stored.push_back(oem);
    }
    ansi.resize(kept);
}

std::string_view GroupText(const AreaLine& line, const ImportOptions& o, std::string& scratch) {
    if (!o.CB_OverwriteGroup) {
        return line.group;
    }
    RemoveSpacesInto(o.E_Group, scratch);
    return scratch;
}

std::uint8_t StoredGroup(std::optional<std::int32_t> number) {
    return static_cast<std::uint8_t>(number.value_or(0));
}

std::uint16_t StoredLimit(std::optional<std::int32_t> number) {
    return static_cast<std::uint16_t>(number.value_or(0));
}

AreaRecord BuildAreaRecord(const AreaLine& line, const ImportOptions& o, TextSet fileSet,
                           const Charset& charset, DestinationMaker* destinations) {
    using namespace record;
    AreaRecord r;
    TextFill fill;
    std::string scratch;
    r.SetString(kTag, StoredTag(line, fileSet, charset));
    FillTemplate(o, charset, fill);
    r.SetString(kTemplate, fill.stored);
    FillDesc(line, o, fileSet, charset, fill);
    r.SetString(kDesc, fill.stored);
    r.SetU8(kGroup, StoredGroup(TextToInt(GroupText(line, o, scratch))));

    std::uint16_t flags = 0;
    std::uint16_t flags2 = 0;
    for (const auto& option : YesNoOptions()) {
        if (IsYes(o.*option.member)) {
            (option.word == FlagWord::Flags ? flags : flags2) |= option.bit;
        }
    }
    r.SetU16(kFlags, flags);
    r.SetU8(kKeep, TextToIntDef(CutTo(o.C_Keep, 1), 0));
    r.SetU8(kConvert, o.C_Convert);
    FillDest(line, o, fileSet, charset, fill, destinations, r.GetString(kTag));
    r.SetString(kDest, fill.stored);
    r.SetU8(kUseAka, TextToIntDef(RemoveSpaces(CutTo(o.C_UseAKA, 2)), -1));
    r.SetU8(kLongDesc, o.C_LongDesc);
    FillBanner(o, charset, fill);
    r.SetString(kBanner, fill.stored);
    r.SetU16(kFlags2, flags2);
    r.SetU16(kMaxFile, StoredLimit(TextToInt(o.E_MaxFile)));
    r.SetU16(kMaxSize, StoredLimit(TextToInt(o.E_MaxSize)));
    r.SetU16(kMaxDays, StoredLimit(TextToInt(o.E_MaxDays)));
    return r;
}

} // namespace kbl
