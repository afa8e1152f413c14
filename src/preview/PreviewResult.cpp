#include "PreviewResult.h"

#include "AreaLine.h"
#include "ImportFileReader.h"
#include "OptionLists.h"
#include "PreviewTexts.h"
#include "RecordBuilder.h"
#include "ShortText.h"

#include <algorithm>
#include <iterator>

namespace kbl {

namespace {

std::size_t Index(WarningField field) {
    return static_cast<std::size_t>(field);
}

// How many characters the field keeps.
std::size_t Keeps(WarningField field) {
    switch (field) {
    case WarningField::Tag:
        return record::kTag.capacity;
    case WarningField::Desc:
        return record::kDesc.capacity;
    case WarningField::Dest:
        return record::kDest.capacity;
    case WarningField::Group:
        return kLineGroupMax;
    case WarningField::Template:
        return record::kTemplate.capacity;
    case WarningField::Banner:
        return record::kBanner.capacity;
    default:
        return 0;
    }
}

} // namespace

bool RowMatches(const PreviewRow& row, PreviewFilter filter) {
    switch (filter) {
    case PreviewFilter::All:
        return true;
    case PreviewFilter::New:
        return row.status == LineStatus::New;
    case PreviewFilter::Existing:
        return row.status == LineStatus::Existing;
    case PreviewFilter::Duplicates:
        return row.status == LineStatus::Duplicate;
    case PreviewFilter::WithWarnings:
        return row.warningCount > 0;
    case PreviewFilter::Bad:
        return row.status == LineStatus::Bad;
    }
    return false;
}

std::string_view PreviewResult::Tag(const PreviewRow& row) const {
    return std::string_view(text_).substr(row.text, row.tagSize);
}

std::string_view PreviewResult::Desc(const PreviewRow& row) const {
    return std::string_view(text_).substr(row.text + row.tagSize, row.descSize);
}

std::string_view PreviewResult::Dest(const PreviewRow& row) const {
    return std::string_view(text_).substr(row.text + row.tagSize + row.descSize, row.destSize);
}

std::string_view PreviewResult::GroupText(const PreviewRow& row) const {
    return std::string_view(text_).substr(row.text + row.tagSize + row.descSize + row.destSize,
                                          row.groupSize);
}

std::span<const Warning> PreviewResult::Warnings(const PreviewRow& row) const {
    return std::span<const Warning>(warnings_).subspan(row.firstWarning, row.warningCount);
}

std::string PreviewResult::StatusText(const PreviewRow& row) {
    switch (row.status) {
    case LineStatus::New:
        return std::string(kStatusNew);
    case LineStatus::Existing:
        return std::string(kStatusExisting);
    case LineStatus::Duplicate:
        return DuplicateOfText(row.duplicateOf);
    case LineStatus::Blank:
        return std::string(kStatusBlank);
    case LineStatus::Bad:
        return std::string(kStatusBad);
    case LineStatus::Comment:
        return std::string(kStatusComment);
    }
    return {};
}

// A bad row keeps the line's text where an area keeps its description.
std::string PreviewResult::LineText(const PreviewRow& row, const Charset& charset,
                                    bool glyphs) const {
    if (row.status != LineStatus::Bad) {
        return {};
    }
    const std::string_view text = Desc(row);
    if (fileSet_ != TextSet::Dos) {
        return charset.Utf8FromAnsi(text);
    }
    return glyphs ? charset.DisplayFromOem(text) : charset.TextFromOem(text);
}

std::string PreviewResult::BadReason(const PreviewRow& row) const {
    if (row.status != LineStatus::Bad) {
        return {};
    }
    if (format == ListFormat::AreaList) {
        return std::string(kBadAreaWithoutTag);
    }
    const std::string_view text = Desc(row);
    return BadSemicolonsText(static_cast<std::int64_t>(std::count(text.begin(), text.end(), ';')));
}

std::string PreviewResult::Describe(const Warning& w, const PreviewRow* row,
                                    const Charset& charset) const {
    return std::string(WarningCodeName(w.code)) + ": " + Explain(w, row, charset);
}

std::string PreviewResult::Explain(const Warning& w, const PreviewRow* row,
                                   const Charset& charset) const {
    // Record texts are DOS text; a group as the list gives it is in the list's set, and the
    // window's number fields are UTF-8.
    std::string_view text;
    TextSet set = TextSet::Dos;
    if (row == nullptr) {
        text = RunText(w.field);
        const bool stored = w.field == WarningField::Template || w.field == WarningField::Banner ||
                            w.field == WarningField::Desc || w.field == WarningField::Dest;
        set = stored ? TextSet::Dos : TextSet::Utf8;
    } else if (w.field == WarningField::Group) {
        text = GroupText(*row);
        set = fileSet_;
    } else {
        text = w.field == WarningField::Tag    ? Tag(*row)
               : w.field == WarningField::Desc ? Desc(*row)
                                               : Dest(*row);
    }
    if (w.code == WarningCode::DestNotDos) {
        text = text.substr(w.from, w.to);
    }
    WarningFacts facts;
    facts.field = w.field;
    facts.keeps = w.code == WarningCode::LineCut ? ImportFileReader::kMaxLine : Keeps(w.field);
    facts.text = set == TextSet::Dos       ? charset.DisplayFromOem(text)
                 : set == TextSet::Windows ? charset.Utf8FromAnsi(text)
                                           : std::string(text);
    facts.given = w.number;
    if (w.code == WarningCode::CharReplaced) {
        facts.character = Charset::DisplayFromUnicode(static_cast<char32_t>(w.number));
        facts.storedAs = charset.DisplayFromOem(std::string(1, static_cast<char>(w.to)));
        facts.given = w.from;
    } else if (w.code == WarningCode::GroupWrapped) {
        facts.stored = StoredGroup(TextToInt(text));
    } else if (w.code == WarningCode::LimitWrapped) {
        facts.stored = StoredLimit(TextToInt(text));
    } else if (w.code == WarningCode::GroupPlaceholder) {
        facts.text = std::string(kGroupOutOfImportFile);
    } else if (w.code == WarningCode::DescPlaceholder || w.code == WarningCode::DestPlaceholder) {
        facts.storedAs = facts.text;
        facts.text = std::string(kOutOfImportFile);
    }
    return WarningText(w.code, facts);
}

std::int64_t PreviewResult::WarningsUpTo(std::int64_t line) const {
    const auto after =
        std::upper_bound(warnedLines_.begin(), warnedLines_.end(), line,
                         [](std::int64_t l, const WarnedLine& warned) { return l < warned.line; });
    const std::int64_t ofLines =
        after == warnedLines_.begin() ? 0 : std::prev(after)->warningsSoFar;
    return static_cast<std::int64_t>(runWarnings.size()) + ofLines;
}

std::string_view PreviewResult::RunText(WarningField field) const {
    return runTexts_[Index(field)];
}

void PreviewResult::SetRunText(WarningField field, std::string_view text) {
    runTexts_[Index(field)].assign(text);
}

} // namespace kbl
