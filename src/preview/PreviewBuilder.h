#pragma once

// Builds a preview from the lines of a list. The warnings come from the record builder's own
// field fills, so they say what the import really stores.

#include "AreaDatabase.h"
#include "AreaLine.h"
#include "CodePage.h"
#include "ImportOptions.h"
#include "ListSniffer.h"
#include "PreviewResult.h"
#include "PreviewTexts.h"
#include "RecordBuilder.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

class DestinationMaker;
class NewDirectories;

// What reading a line found besides its text.
struct LineMarks {
    bool cut = false;         // longer than a line is read
    bool invalidUtf8 = false; // a UTF-8 list's line with bytes that are no UTF-8
};

// The window's limits that the import stores as 0 because they are not numbers.
std::vector<LimitNotNumber> LimitsNotNumbers(const ImportOptions& options);

// Builds a preview from the lines of a list, one call per physical line in order, whatever
// cut the fields out of them.
class PreviewBuilder {
public:
    // The database answers which tags exist; it is only read.
    PreviewBuilder(const ImportOptions& options, TextSet fileSet, const Charset& charset,
                   const AreaDatabase& database, bool keepRows);

    // Makes room for the rows of a list of that many bytes, so they are not copied as they
    // grow. Only address space: what no row uses is never touched.
    void Expect(std::uint64_t listBytes);
    // Of the rows, keeps only those with a warning: what a run's warnings need, and no more.
    void KeepWarnedRowsOnly() { warnedRowsOnly_ = true; }
    // Keeps the rows in the file (an unnamed temporary one) rather than in memory, for output
    // that reads them once in order (PreviewResult::ForEachRow); in memory without a file.
    void SpoolRows(std::unique_ptr<File> file) { result_.SpoolTo(std::move(file)); }

    // A line that defines nothing: blank, or a comment (a line that is not blank).
    void AddBlank(LineMarks marks);
    void AddComment(LineMarks marks);
    // A line the list's format skips: blank, or a comment.
    void AddSkipped(std::string_view text, LineMarks marks);
    // The line's text (at most a line's length) is kept for the row, and the tag it starts
    // with (`area`: its fields cut as an area line's are).
    void AddBad(std::string_view text, LineMarks marks, const AreaLine& area);
    void AddArea(const AreaLine& area, LineMarks marks);
    // A line the import looked up itself, and built the record of when it was new (isNew):
    // the warnings of what `built` filled for it. A tag the list gave before counts as
    // existing, as it does for the import.
    void AddImported(const AreaLine& area, LineMarks marks, bool isNew, const RecordBuilder& built);
    // After the last line: the warnings of the list as a whole, from what its bytes look like
    // (nothing when that is not known) and what its lines held.
    void EndOfList(const std::optional<ListLooks>& looks);

    PreviewResult Finish() &&;

    // Where the Dest text's placeholders are replaced for each new area, and where the new
    // areas' directories are noted; either may stay null.
    void MakeDestinations(DestinationMaker* destinations, NewDirectories* directories) {
        destinations_ = destinations;
        directories_ = directories;
    }
    // The lines given to AddImported had their destinations made by the record builder.
    void DestinationsMade() { madeDestinations_ = true; }
    std::uint64_t newAreas() const { return newAreas_; }

private:
    void AddRunWarnings();
    // Counts the line, and warns of what reading it found.
    void StartLine(LineMarks marks);
    void AddFillWarnings(const TextFill& fill, WarningField field);
    void AddDestWarnings(std::string_view dest, WarningField field);
    void AddGroupWarnings(std::string_view groupText, std::optional<std::int32_t> number);
    void AddReplaced(const Replacement& replaced, WarningField field);
    LineStatus Look(std::string_view tag, std::int64_t& duplicateOf);
    void Push(const Warning& warning) { pending_.push_back(warning); }
    void EndLookedUp(LineStatus status, std::int64_t duplicateOf, std::string_view tag);
    void EndNew(const AreaLine& area, const TextFill& tag, const TextFill& desc,
                const TextFill& dest, std::string_view group, std::optional<std::int32_t> number);
    void EndLine(LineStatus status, std::int64_t duplicateOf, std::string_view tag,
                 std::string_view desc, std::string_view dest, std::string_view groupText,
                 std::uint8_t group);

    const ImportOptions& options_;
    TextSet fileSet_;
    const Charset& charset_;
    const AreaDatabase& database_;
    bool keepRows_;
    bool warnedRowsOnly_ = false;
    PreviewResult result_;
    TagIndex listTags_; // keys of the tags the list adds, each with its line
    // Reused from line to line, so that a line costs no allocation once they have grown.
    TextFill tag_;
    TextFill desc_;
    TextFill dest_;
    std::string group_;
    std::string key_;
    std::vector<Warning> pending_; // of the line being added
    DestinationMaker* destinations_ = nullptr;
    NewDirectories* directories_ = nullptr;
    std::uint64_t newAreas_ = 0;
    bool comments_ = false; // a line was a comment
    bool madeDestinations_ = false;
};

} // namespace kbl
