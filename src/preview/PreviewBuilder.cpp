/*
 * Turns the lines of a list into counts, warnings and, if rows are kept, preview rows. The
 * constructor first gathers the warnings about the options, which hold for the whole run. After
 * that the Add methods share one path: StartLine counts the line, the warnings found on the way
 * collect in pending_, and EndLine books them and empties pending_ for the next line. A line's
 * number is the running count, so the lines must come in order, one call each. EndOfList and then
 * Finish close the work.
 */
#include "PreviewBuilder.h"

#include "DestinationMaker.h"
#include "NewDirectories.h"
#include "OptionLists.h"
#include "PreviewTexts.h"
#include "ShortText.h"

#include <algorithm>
#include <array>
#include <new>

namespace kbl {

namespace {

WarningCode CutCode(WarningField field) {
    switch (field) {
    case WarningField::Tag:
        return WarningCode::TagCut;
    case WarningField::Desc:
        return WarningCode::DescCut;
    case WarningField::Dest:
        return WarningCode::DestCut;
    case WarningField::Group:
        return WarningCode::GroupCut;
    case WarningField::Template:
        return WarningCode::TemplateCut;
    default:
        return WarningCode::BannerCut;
    }
}

// Bytes DOS allows in a file name: not the control bytes, nor these (the dot has its own rule).
constexpr std::array<bool, 256> kDosNameBytes = [] {
    std::array<bool, 256> allowed{};
    for (int b = 0x20; b < 256; ++b) {
        allowed[b] = true;
    }
    for (const char c : std::string_view(" \"*+,/:;<=>?[\\]|")) {
        allowed[static_cast<std::uint8_t>(c)] = false;
    }
    return allowed;
}();

// The cast matters where char is signed: a byte such as 0x84 would otherwise be a negative index.
bool DosNameByte(char c) {
    return kDosNameBytes[static_cast<std::uint8_t>(c)];
}

// At most eight characters, a dot and at most three; "." and ".." name directories too.
bool IsDosName(std::string_view name) {
    if (name == "." || name == "..") {
        return true;
    }
    // Splits at the first dot, so a second one lands in the extension and is refused there:
    // "A.B.C" gives "A" and "B.C".
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    return base.size() <= 8 && extension.size() <= 3 &&
           extension.find('.') == std::string_view::npos &&
           std::all_of(base.begin(), base.end(), DosNameByte) &&
           std::all_of(extension.begin(), extension.end(), DosNameByte);
}

struct Span {
    std::size_t from;
    std::size_t size;
};

// The first part between backslashes that is not a DOS name; a leading drive ("C:") and empty
// parts are none.
std::optional<Span> FirstNonDosName(std::string_view dest) {
    // For "C:\FILES\LONGDIRNAME\" the search starts at 2, passes the empty part and FILES, and
    // returns {9, 11}: the offset counts from the start of dest, drive included.
    std::size_t from = 0;
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (dest.size() >= 2 && dest[1] == ':' && isLetter(dest[0])) {
        from = 2;
    }
    while (from < dest.size()) {
        const std::size_t end = std::min(dest.find('\\', from), dest.size());
        const std::string_view name = dest.substr(from, end - from);
        if (!name.empty() && !IsDosName(name)) {
            return Span{from, name.size()};
        }
        from = end + 1;
    }
    return std::nullopt;
}

// Caps rather than wraps: 300 becomes 255, not 44, so a large count still reads as large.
std::uint8_t Byte(std::size_t n) {
    return static_cast<std::uint8_t>(std::min<std::size_t>(n, UINT8_MAX));
}

} // namespace

std::vector<LimitNotNumber> LimitsNotNumbers(const ImportOptions& options) {
    std::vector<LimitNotNumber> found;
    for (const auto& [field, text] : {std::pair{WarningField::MaxDays, &options.E_MaxDays},
                                      std::pair{WarningField::MaxSize, &options.E_MaxSize},
                                      std::pair{WarningField::MaxFile, &options.E_MaxFile}}) {
        if (!IsBlank(*text) && !TextToInt(*text)) {
            found.push_back({field, *text});
        }
    }
    return found;
}

// Holds the options, charset and database by reference, so they must outlive the builder. The
// run's warnings are made here, so options changed later would no longer match them.
PreviewBuilder::PreviewBuilder(const ImportOptions& options, TextSet fileSet,
                               const Charset& charset, const AreaDatabase& database, bool keepRows)
    : options_(options), fileSet_(fileSet), charset_(charset), database_(database),
      keepRows_(keepRows) {
    result_.fileSet_ = fileSet;
    AddRunWarnings();
}

// Reserves one row per 16 bytes: a list of 1,600,000 bytes gets room for 100,000 rows. Spooled or
// warned-only rows need no such room, so SpoolRows and KeepWarnedRowsOnly have to come before this
// call to count.
void PreviewBuilder::Expect(std::uint64_t listBytes) {
    if (!keepRows_ || warnedRowsOnly_ || result_.spool_ != nullptr) {
        return;
    }
    // Area lines are seldom shorter than 16 bytes, and their texts no longer than the lines;
    // past 64 MiB of list, or where the room is not to be had, the vectors grow as they must.
    const auto bytes =
        static_cast<std::size_t>(std::min<std::uint64_t>(listBytes, std::uint64_t{1} << 26));
    // Reserving only saves copying, so failing to get the room is no error and the preview goes
    // on.
    try {
        result_.rows.reserve(bytes / 16);
        result_.text_.reserve(bytes);
    } catch (const std::bad_alloc&) {
    }
}

// The fields every new area takes from the options: warned of once, not on every line.
void PreviewBuilder::AddRunWarnings() {
    const AreaLine none;
    TextFill fill;
    FillTemplate(options_, charset_, fill);
    AddFillWarnings(fill, WarningField::Template);
    result_.SetRunText(WarningField::Template, fill.stored);
    FillBanner(options_, charset_, fill);
    AddFillWarnings(fill, WarningField::Banner);
    result_.SetRunText(WarningField::Banner, fill.stored);
    // The start values' "<Out of importfile>" left in place is stored as it stands.
    if (options_.CB_OverwriteDesc) {
        FillDesc(none, options_, fileSet_, charset_, fill);
        if (options_.E_Desc == kOutOfImportFile) {
            Push({WarningCode::DescPlaceholder, WarningField::Desc});
        } else {
            AddFillWarnings(fill, WarningField::Desc);
        }
        result_.SetRunText(WarningField::Desc, fill.stored);
    }
    if (options_.CB_OverwriteDest) {
        FillDest(none, options_, fileSet_, charset_, fill);
        if (options_.E_Dest == kOutOfImportFile) {
            Push({WarningCode::DestPlaceholder, WarningField::Dest});
        } else {
            AddFillWarnings(fill, WarningField::Dest);
            // A text with placeholders is no destination yet: each made one is looked at
            // instead.
            if (!HasDestPlaceholder(fill.stored)) {
                AddDestWarnings(fill.stored, WarningField::Dest);
            }
        }
        result_.SetRunText(WarningField::Dest, fill.stored);
    }
    if (options_.CB_OverwriteGroup) {
        const std::string_view group = kbl::GroupText(none, options_, group_);
        result_.SetRunText(WarningField::Group, group);
        if (options_.E_Group == kGroupOutOfImportFile) {
            Push({WarningCode::GroupPlaceholder, WarningField::Group});
        } else {
            AddGroupWarnings(group, TextToInt(group));
        }
    }
    for (const auto& [field, text] : {std::pair{WarningField::MaxDays, &options_.E_MaxDays},
                                      std::pair{WarningField::MaxSize, &options_.E_MaxSize},
                                      std::pair{WarningField::MaxFile, &options_.E_MaxFile}}) {
        result_.SetRunText(field, *text);
        const auto number = TextToInt(*text);
        // A blank limit gets no warning; a number that would be stored as a different value is
        // reported with the value typed.
        if (!number && !IsBlank(*text)) {
            Push({WarningCode::MaxNotNumber, field});
        } else if (number && StoredLimit(number) != *number) {
            Push({WarningCode::LimitWrapped, field, 0, 0, *number});
        }
    }
    // pending_ is borrowed for the run's warnings. They are counted before the move, and the clear
    // gives the first line an empty vector, since a moved-from one has no promised content.
    result_.counts.warnings += static_cast<std::int64_t>(pending_.size());
    result_.runWarnings = std::move(pending_);
    pending_.clear();
}

void PreviewBuilder::AddFillWarnings(const TextFill& fill, WarningField field) {
    if (fill.cut) {
        Push({CutCode(field), field});
    }
    AddReplaced(fill.replaced, field);
}

void PreviewBuilder::AddReplaced(const Replacement& replaced, WarningField field) {
    if (replaced.count > 0) {
        Push({WarningCode::CharReplaced, field, Byte(static_cast<std::size_t>(replaced.count)),
              replaced.storedAs, static_cast<std::int32_t>(replaced.first)});
    }
}

void PreviewBuilder::AddDestWarnings(std::string_view dest, WarningField field) {
    // Only a dest that fills the whole field is asked for a closing backslash; a shorter one
    // without it draws no warning.
    if (dest.size() == record::kDest.capacity && dest.back() != '\\') {
        Push({WarningCode::DestNoBackslash, field});
    }
    if (const auto name = FirstNonDosName(dest)) {
        Push({WarningCode::DestNotDos, field, Byte(name->from), Byte(name->size)});
    }
}

void PreviewBuilder::AddGroupWarnings(std::string_view groupText,
                                      std::optional<std::int32_t> number) {
    if (groupText.empty()) {
        return; // stores 0, as an empty group should
    }
    if (!number) {
        Push({WarningCode::GroupNotNumber, WarningField::Group});
    } else if (StoredGroup(number) != *number) {
        Push({WarningCode::GroupWrapped, WarningField::Group, 0, 0, *number});
    }
}

LineStatus PreviewBuilder::Look(std::string_view tag, std::int64_t& duplicateOf) {
    TagKeyInto(charset_, tag, key_);
    if (database_.FindKey(key_) == Lookup::Exists) {
        return LineStatus::Existing;
    }
    const auto line = static_cast<std::uint64_t>(result_.counts.lines);
    const std::uint64_t first = listTags_.FindOrInsert(key_, line);
    if (first == line) {
        return LineStatus::New;
    }
    duplicateOf = static_cast<std::int64_t>(first);
    return LineStatus::Duplicate;
}

// Has to run before Look and EndLine: both take the count raised here as the number of the current
// line, so the first line is 1.
void PreviewBuilder::StartLine(LineMarks marks) {
    ++result_.counts.lines;
    if (marks.cut) {
        Push({WarningCode::LineCut});
    }
    if (marks.invalidUtf8) {
        Push({WarningCode::Utf8Invalid});
    }
}

void PreviewBuilder::AddBlank(LineMarks marks) {
    StartLine(marks);
    EndLine(LineStatus::Blank, 0, {}, {}, {}, {}, 0);
}

void PreviewBuilder::AddComment(LineMarks marks) {
    comments_ = true;
    StartLine(marks);
    EndLine(LineStatus::Comment, 0, {}, {}, {}, {}, 0);
}

void PreviewBuilder::AddSkipped(std::string_view text, LineMarks marks) {
    // Only echo and area lists have lines that are skipped without being blank; a line of
    // nothing but spaces and tabs is no comment either.
    if (text.find_first_not_of(" \t") == std::string_view::npos) {
        AddBlank(marks);
    } else {
        AddComment(marks);
    }
}

// The tag is neither looked up nor checked for warnings. The line's text, cut to kShortTextMax
// bytes, travels in the place of the description.
void PreviewBuilder::AddBad(std::string_view text, LineMarks marks, const AreaLine& area) {
    StartLine(marks);
    FillTag(area, fileSet_, charset_, tag_); // as it would be stored, in the DOS set
    EndLine(LineStatus::Bad, 0, tag_.stored, text.substr(0, std::min(text.size(), kShortTextMax)),
            {}, {}, 0);
}

// A list read as DOS or Windows text that looks like UTF-8 was most likely saved as UTF-8;
// one without a single area or comment most likely came to nothing on its way here.
void PreviewBuilder::EndOfList(const std::optional<ListLooks>& looks) {
    std::vector<Warning> list;
    if (looks && fileSet_ != TextSet::Utf8) {
        if (looks->byteOrderMark) {
            list.push_back({WarningCode::ListBom});
        } else if (looks->utf8) {
            list.push_back({WarningCode::ListUtf8});
        }
    }
    const PreviewCounts& c = result_.counts;
    // Also true of a list with no lines at all, as both counts are then 0.
    if (c.lines == c.blank && !comments_) {
        list.push_back({WarningCode::ListEmpty});
    }
    result_.counts.warnings += static_cast<std::int64_t>(list.size());
    result_.runWarnings.insert(result_.runWarnings.begin(), list.begin(), list.end());
}

// A line the import would look up: the tag decides for any status, the other fields only
// where the import stores them.
void PreviewBuilder::AddArea(const AreaLine& area, LineMarks marks) {
    StartLine(marks);
    FillTag(area, fileSet_, charset_, tag_);
    std::int64_t duplicateOf = 0;
    const LineStatus status = Look(tag_.stored, duplicateOf);
    AddFillWarnings(tag_, WarningField::Tag);
    if (status != LineStatus::New) {
        EndLookedUp(status, duplicateOf, tag_.stored);
        return;
    }
    FillDesc(area, options_, fileSet_, charset_, desc_);
    // Names are made only for the areas an import adds, as it makes them.
    FillDest(area, options_, fileSet_, charset_, dest_, destinations_, tag_.stored);
    // newAreas_ is raised only in EndNew, so the first new area is noted here with 0, the second
    // with 1.
    if (directories_ != nullptr) {
        directories_->Add(dest_.stored, newAreas_);
    }
    const std::string_view group = kbl::GroupText(area, options_, group_);
    EndNew(area, tag_, desc_, dest_, group, TextToInt(group));
}

// Takes the fields from what the record builder has filled instead of filling them again, and
// relies on isNew instead of calling Look. So neither the database nor listTags_ is consulted
// here, and no line comes out as Duplicate.
void PreviewBuilder::AddImported(const AreaLine& area, LineMarks marks, bool isNew,
                                 const RecordBuilder& built) {
    StartLine(marks);
    AddFillWarnings(built.tag(), WarningField::Tag);
    if (!isNew) {
        EndLookedUp(LineStatus::Existing, 0, built.tag().stored);
        return;
    }
    EndNew(area, built.tag(), built.desc(), built.dest(), built.groupText(), built.groupNumber());
}

void PreviewBuilder::EndLookedUp(LineStatus status, std::int64_t duplicateOf,
                                 std::string_view tag) {
    // Nothing of it is stored: the tag alone decided.
    EndLine(status, duplicateOf, keepRows_ ? tag : std::string_view{}, {}, {}, {}, 0);
}

// A field that the options overwrite is warned of once in AddRunWarnings, so its warnings are not
// repeated here for each new area.
void PreviewBuilder::EndNew(const AreaLine& area, const TextFill& tag, const TextFill& desc,
                            const TextFill& dest, std::string_view group,
                            std::optional<std::int32_t> number) {
    if (tag.stored.empty()) {
        Push({WarningCode::TagEmpty, WarningField::Tag});
    }
    ++newAreas_;
    if (!options_.CB_OverwriteDesc) {
        AddFillWarnings(desc, WarningField::Desc);
    }
    if (!options_.CB_OverwriteDest) {
        AddFillWarnings(dest, WarningField::Dest);
        AddDestWarnings(dest.stored, WarningField::Dest);
    } else if (destinations_ != nullptr || madeDestinations_) {
        // A destination made for each area is the exception: the options' text is shared, but the
        // result may be cut or break the DOS rules for one area and not for the next.
        if (dest.cut) {
            Push({WarningCode::DestCut, WarningField::Dest});
        }
        AddDestWarnings(dest.stored, WarningField::Dest);
    }
    if (!options_.CB_OverwriteGroup) {
        if (area.cut.group) {
            Push({WarningCode::GroupCut, WarningField::Group});
        }
        AddGroupWarnings(group, number);
    }
    EndLine(LineStatus::New, 0, tag.stored, desc.stored, dest.stored, group, StoredGroup(number));
}

// Counts the line under its status, books its warnings and keeps a row if one is wanted. Lines
// without a row still count, warnings included.
void PreviewBuilder::EndLine(LineStatus status, std::int64_t duplicateOf, std::string_view tag,
                             std::string_view desc, std::string_view dest,
                             std::string_view groupText, std::uint8_t group) {
    PreviewCounts& c = result_.counts;
    switch (status) {
    case LineStatus::New:
        ++c.newAreas;
        break;
    case LineStatus::Existing:
        ++c.existing;
        break;
    case LineStatus::Duplicate:
        ++c.duplicates;
        break;
    case LineStatus::Blank:
        ++c.blank;
        break;
    case LineStatus::Comment:
        ++c.comments;
        break;
    case LineStatus::Bad:
        ++c.bad;
        // Lines count from 1, so 0 means no bad line yet and only the first is noted.
        c.firstBad = c.firstBad == 0 ? c.lines : c.firstBad;
        break;
    }
    if (!pending_.empty()) {
        ++c.linesWithWarnings;
        c.warnings += static_cast<std::int64_t>(pending_.size());
        // Keeps a running total: if the first two lines with warnings have 2 and 3 of them, their
        // entries hold 2 and 5. This happens even when no rows are kept.
        const std::int64_t before =
            result_.warnedLines_.empty() ? 0 : result_.warnedLines_.back().warningsSoFar;
        result_.warnedLines_.push_back(
            {c.lines, before + static_cast<std::int64_t>(pending_.size())});
    }
    const bool definesNothing = status == LineStatus::Blank || status == LineStatus::Comment;
    // Blank lines and comments get a row only when they have a warning; with warnedRowsOnly_ that
    // goes for every status.
    const bool kept = warnedRowsOnly_ ? !pending_.empty() : !definesNothing || !pending_.empty();
    if (keepRows_ && kept) {
        groupText = groupText.substr(0, std::min<std::size_t>(groupText.size(), kShortTextMax));
        PreviewRow row;
        row.line = c.lines;
        row.duplicateOf = duplicateOf;
        // Taken before the insert below, so it is the index of this row's first warning: with 4
        // stored and 2 pending, the row owns 4 and 5.
        row.firstWarning = result_.warnings_.size();
        row.warningCount = Byte(pending_.size());
        row.tagSize = Byte(tag.size());
        row.descSize = Byte(desc.size());
        row.destSize = Byte(dest.size());
        row.groupSize = Byte(groupText.size());
        row.group = group;
        row.status = status;
        result_.warnings_.insert(result_.warnings_.end(), pending_.begin(), pending_.end());
        result_.Keep(row, {tag, desc, dest, groupText});
    }
    // Left uncleared, this line's warnings would be counted again for the next one.
    pending_.clear();
}

// Moves the result out, so the builder is spent afterwards; EndRows has to come before the move.
PreviewResult PreviewBuilder::Finish() && {
    result_.EndRows();
    return std::move(result_);
}

} // namespace kbl
