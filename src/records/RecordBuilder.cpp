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

// Text in its set into the DOS set, cut to what the field keeps: DOS text as it is, Windows
// text through ToOem, UTF-8 character by character. text must not be one of fill's buffers
// but scratch.
void FromSet(std::string_view text, std::size_t max, TextSet set, const Charset& charset,
             TextFill& fill) {
    bool cut = false;
    const std::string_view kept = CutInSet(text, set, max, cut);
    fill.cut = cut;
    fill.replaced.Clear();
    switch (set) {
    case TextSet::Dos:
        fill.stored.assign(kept);
        break;
    case TextSet::Windows:
        charset.ToOemInto(kept, fill.stored, &fill.replaced);
        break;
    case TextSet::Utf8:
        charset.OemFromUtf8Into(kept, fill.stored, &fill.replaced);
        break;
    }
}

// The window's texts are Unicode, as the window and the command line give them: they go to
// the DOS set directly, so a character the Windows page lacks still finds its DOS byte.
void FromWindow(std::string_view utf8, std::size_t max, const Charset& charset, TextFill& fill) {
    FromSet(utf8, max, TextSet::Utf8, charset, fill);
}

// The length of the UTF-8 character that starts at s[i].
std::size_t CharacterAt(std::string_view s, std::size_t i) {
    std::size_t end = i + 1;
    while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) {
        ++end;
    }
    return end - i;
}

} // namespace

bool GivesDestination(const ImportOptions& o) {
    return o.CB_OverwriteDest && !IsBlank(o.E_Dest) && o.E_Dest != kOutOfImportFile;
}

std::string DestFromWindow(const ImportOptions& o, const Charset& charset) {
    std::string oem;
    charset.OemFromUtf8Into(charset.UpperWindowText(RemoveSpaces(o.E_Dest)), oem);
    return oem;
}

std::string StoredTag(const AreaLine& line, TextSet fileSet, const Charset& charset) {
    TextFill fill;
    FillTag(line, fileSet, charset, fill);
    return std::move(fill.stored);
}

void FillTag(const AreaLine& line, TextSet fileSet, const Charset& charset, TextFill& fill) {
    FromSet(line.tag, record::kTag.capacity, fileSet, charset, fill);
    fill.cut = fill.cut || line.cut.tag;
}

void FillTemplate(const ImportOptions& o, const Charset& charset, TextFill& fill) {
    FromWindow(o.E_Template, record::kTemplate.capacity, charset, fill);
}

void FillDesc(const AreaLine& line, const ImportOptions& o, TextSet fileSet, const Charset& charset,
              TextFill& fill) {
    if (!o.CB_OverwriteDesc) {
        FromSet(line.desc, record::kDesc.capacity, fileSet, charset, fill);
        fill.cut = fill.cut || line.cut.desc;
        return;
    }
    // Trimmed as the text it is, before it becomes DOS text: a leading "§" becomes the DOS
    // control byte 0x15, which a trim afterwards would take for a blank.
    FromWindow(TrimUtf8View(o.E_Desc), record::kDesc.capacity, charset, fill);
}

void FillDest(const AreaLine& line, const ImportOptions& o, TextSet fileSet, const Charset& charset,
              TextFill& fill, DestinationMaker* destinations, std::string_view storedTag) {
    if (o.CB_OverwriteDest) {
        RemoveSpacesInto(o.E_Dest, fill.scratch);
        fill.scratch = charset.UpperWindowText(fill.scratch);
        FromWindow(fill.scratch, record::kDest.capacity, charset, fill);
        if (destinations != nullptr) {
            // After the chain, so the tag's DOS bytes are not upper-cased again by the
            // window's rules; then only cut to the field.
            fill.stored = destinations->Make(storedTag);
            fill.cut = fill.stored.size() > record::kDest.capacity;
            fill.stored.resize(std::min(fill.stored.size(), record::kDest.capacity));
        }
    } else {
        FromSet(line.dest, record::kDest.capacity, fileSet, charset, fill);
        fill.cut = fill.cut || line.cut.dest;
    }
    EndWithBackslash(fill.stored);
}

void FillBanner(const ImportOptions& o, const Charset& charset, TextFill& fill) {
    // Spaces go once it is DOS text, so a character that becomes a DOS space goes with them.
    const std::string upper = charset.UpperWindowText(o.E_Banner);
    fill.stored.clear();
    fill.replaced.Clear();
    fill.cut = false;
    Replacement replaced;
    for (std::size_t i = 0; i < upper.size();) {
        const std::size_t length = CharacterAt(upper, i);
        replaced.Clear();
        charset.OemFromUtf8Into(std::string_view(upper).substr(i, length), fill.scratch, &replaced);
        i += length;
        if (fill.scratch == " ") {
            continue;
        }
        if (fill.stored.size() == record::kBanner.capacity) {
            fill.cut = true;
            break;
        }
        fill.stored += fill.scratch;
        if (replaced.count > 0) {
            fill.replaced.Note(replaced.first, replaced.storedAs);
        }
    }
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
    RecordBuilder builder(o, fileSet, charset, destinations);
    builder.FillTagOf(line);
    return builder.Build(line);
}

RecordBuilder::RecordBuilder(const ImportOptions& o, TextSet fileSet, const Charset& charset,
                             DestinationMaker* destinations)
    : options_(o), fileSet_(fileSet), charset_(charset), destinations_(destinations) {
    using namespace record;
    AreaRecord& r = start_;
    const AreaLine none;
    TextFill fill;
    FillTemplate(o, charset, fill);
    r.SetString(kTemplate, fill.stored);
    if (o.CB_OverwriteDesc) {
        FillDesc(none, o, fileSet, charset, desc_);
        r.SetString(kDesc, desc_.stored);
    }
    if (o.CB_OverwriteGroup) {
        groupText_ = GroupText(none, o, group_);
        groupNumber_ = TextToInt(groupText_);
        r.SetU8(kGroup, StoredGroup(groupNumber_));
    }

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
    // Made names differ from area to area; a plain overwriting text does not.
    if (o.CB_OverwriteDest && destinations == nullptr) {
        FillDest(none, o, fileSet, charset, dest_);
        r.SetString(kDest, dest_.stored);
    }
    r.SetU8(kUseAka, TextToIntDef(RemoveSpaces(CutTo(o.C_UseAKA, 2)), -1));
    r.SetU8(kLongDesc, o.C_LongDesc);
    FillBanner(o, charset, fill);
    r.SetString(kBanner, fill.stored);
    r.SetU16(kFlags2, flags2);
    r.SetU16(kMaxFile, StoredLimit(TextToInt(o.E_MaxFile)));
    r.SetU16(kMaxSize, StoredLimit(TextToInt(o.E_MaxSize)));
    r.SetU16(kMaxDays, StoredLimit(TextToInt(o.E_MaxDays)));
    record_ = start_;
}

const TextFill& RecordBuilder::FillTagOf(const AreaLine& line) {
    FillTag(line, fileSet_, charset_, tag_);
    return tag_;
}

const AreaRecord& RecordBuilder::Build(const AreaLine& line) {
    using namespace record;
    const ImportOptions& o = options_;
    // record_ starts as start_; only the fields a line fills change, each written whole.
    record_.SetStringZeroed(kTag, tag_.stored);
    if (!o.CB_OverwriteDesc) {
        FillDesc(line, o, fileSet_, charset_, desc_);
        record_.SetStringZeroed(kDesc, desc_.stored);
    }
    if (!o.CB_OverwriteGroup) {
        groupText_ = line.group;
        groupNumber_ = TextToInt(groupText_);
        record_.SetU8(kGroup, StoredGroup(groupNumber_));
    }
    if (!o.CB_OverwriteDest || destinations_ != nullptr) {
        FillDest(line, o, fileSet_, charset_, dest_, destinations_, tag_.stored);
        record_.SetStringZeroed(kDest, dest_.stored);
    }
    return record_;
}

} // namespace kbl
