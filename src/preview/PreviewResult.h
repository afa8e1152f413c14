#pragma once

#include "ListFormat.h"
#include "PreviewTexts.h"

// What an import of a list would do, without writing anything: each line's status and every
// way in which the record would differ from what the line says (a field cut to its size, a
// group wrapped to a byte, a character without a DOS byte), and the same for the option values
// every new area gets. PreviewBuilder makes it.

#include "CodePage.h"
#include "FileSystem.h"
#include "Messages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

enum class LineStatus : std::uint8_t {
    New,       // the import appends it
    Existing,  // the database holds the tag
    Duplicate, // an earlier line of the list adds the same tag
    Blank,
    Bad,     // not an area line: the import rejects the list at the first such line
    Comment, // an echo or area list's line that defines nothing but is not blank
};

// One warning, a few bytes: what, where, and the figures its text names.
struct Warning {
    WarningCode code{};
    WarningField field = WarningField::None;
    // char-replaced: how many characters of the field got a stand-in, and the DOS byte stored
    // for the first. dest-not-dos: where the name starts in the stored destination, and its
    // length.
    std::uint8_t from = 0;
    std::uint8_t to = 0;
    // group-wrapped, limit-wrapped: the number given. char-replaced: the first character that
    // got a stand-in (as a Replacement names it).
    std::int32_t number = 0;

    bool operator==(const Warning&) const = default;
};

// A warning of the list as a whole (what its bytes look like, or that it is empty), rather than
// of the values every new area gets.
inline bool OfTheWholeList(const Warning& warning) {
    return warning.code == WarningCode::ListBom || warning.code == WarningCode::ListUtf8 ||
           warning.code == WarningCode::ListEmpty;
}

struct PreviewCounts {
    std::int64_t lines = 0; // physical lines read, blank ones included
    std::int64_t newAreas = 0;
    std::int64_t existing = 0;
    std::int64_t duplicates = 0;
    std::int64_t blank = 0;
    std::int64_t comments = 0;
    std::int64_t bad = 0;
    std::int64_t linesWithWarnings = 0;
    std::int64_t warnings = 0; // run warnings included; a line with two counts two
    std::int64_t firstBad = 0; // its line number; 0 when there is none

    // The counts the import's summary gives: it finds a duplicate as existing.
    std::int64_t ImportNew() const { return newAreas; }
    std::int64_t ImportExisting() const { return existing + duplicates; }
    // What an import that must change nothing silently refuses on.
    std::int64_t Problems() const { return warnings + duplicates + bad; }

    bool operator==(const PreviewCounts&) const = default;
};

struct PreviewRow {
    std::int64_t line = 0;
    std::int64_t duplicateOf = 0; // the earlier line (status Duplicate)
    std::size_t text = 0;         // where its texts start in the result's text store
    std::size_t firstWarning = 0;
    std::uint8_t warningCount = 0;
    std::uint8_t tagSize = 0;
    std::uint8_t descSize = 0;
    std::uint8_t destSize = 0;
    std::uint8_t groupSize = 0;
    std::uint8_t group = 0; // the group byte stored
    LineStatus status = LineStatus::Blank;

    // A line that makes an area (new, existing or duplicate): it has a tag to show.
    bool IsArea() const {
        return status == LineStatus::New || status == LineStatus::Existing ||
               status == LineStatus::Duplicate;
    }
    // A line whose area the import appends: only it has stored fields besides the tag.
    bool Stores() const { return status == LineStatus::New; }
};

// Which rows a view of the preview shows.
enum class PreviewFilter { All, New, Existing, Duplicates, WithWarnings, Bad };
inline constexpr int kPreviewFilters = 6;
bool RowMatches(const PreviewRow& row, PreviewFilter filter);

class RowSpool;

// The preview of one list. Rows are kept for every line but blank ones without a warning (or
// for none, when only the counts were asked for); their texts are those the record would get,
// in the DOS set, and the group text as the line gives it. They stand in memory (`rows`), or,
// for output written once from first to last, in an unnamed temporary file that ForEachRow
// reads back, so that a list of any size takes little memory.
class PreviewResult {
public:
    PreviewCounts counts;
    std::vector<Warning> runWarnings;          // from the options, once for every new area
    std::vector<PreviewRow> rows;              // those that are not in the temporary file
    ListFormat format = ListFormat::Semicolon; // the format the list was read in
    // With the directories to be made: "Directories that would be created: K, not created:
    // J" and a line per directory (UTF-8); empty otherwise.
    std::string directories;
    // Why the first bad line is not correct (UTF-8), for the line under its message.
    std::string firstBadRule;

    // Every kept row in order, wherever the rows stand. The texts of a row from the temporary
    // file (Tag, Desc, ...) can be had only while it is visited. False when the file could not
    // be read back whole.
    bool ForEachRow(const std::function<void(const PreviewRow&)>& visit) const;
    std::size_t RowCount() const;

    std::string_view Tag(const PreviewRow& row) const;
    std::string_view Desc(const PreviewRow& row) const;
    std::string_view Dest(const PreviewRow& row) const;
    std::string_view GroupText(const PreviewRow& row) const;
    std::span<const Warning> Warnings(const PreviewRow& row) const;
    // A warning of the run that the pass itself cannot know of (no-flag), counted with the rest.
    void AddRunWarning(const Warning& warning) {
        runWarnings.push_back(warning);
        ++counts.warnings;
    }
    // A bad line as read (at most a line's length), in UTF-8, and why the import rejects it;
    // empty for any other row. DOS text shows its control bytes as the PC's glyphs, or for
    // programs as the characters themselves.
    std::string LineText(const PreviewRow& row, const Charset& charset, bool glyphs = true) const;
    std::string BadReason(const PreviewRow& row) const;

    // "code: text" for a warning of the row, or of the run when row is null; in UTF-8.
    std::string Describe(const Warning& warning, const PreviewRow* row,
                         const Charset& charset) const;
    // The text alone.
    std::string Explain(const Warning& warning, const PreviewRow* row,
                        const Charset& charset) const;
    // The row's status as the output shows it: "new", ..., "duplicate of line 3".
    static std::string StatusText(const PreviewRow& row);
    // The set the list was read in.
    TextSet fileSet() const { return fileSet_; }
    // The warnings of the run and of the lines up to that one; kept with rows or without.
    std::int64_t WarningsUpTo(std::int64_t line) const;

private:
    friend class PreviewBuilder;
    std::string_view RunText(WarningField field) const;
    void SetRunText(WarningField field, std::string_view text);
    // The rows from now on go to the file; they stay in memory when there is none.
    void SpoolTo(std::unique_ptr<File> file);
    // A row with its texts, where the rows stand; once the file takes no more, the rows it has
    // not taken stay in memory.
    void Keep(PreviewRow row, std::initializer_list<std::string_view> texts);
    // After the last row: what is still buffered goes to the file.
    void EndRows();
    std::string_view Texts() const { return spooledTexts_ != nullptr ? *spooledTexts_ : text_; }

    TextSet fileSet_ = TextSet::Dos;
    // Each line with warnings, and the lines' warnings up to it and with it.
    struct WarnedLine {
        std::int64_t line;
        std::int64_t warningsSoFar;
    };
    std::vector<WarnedLine> warnedLines_;
    std::string text_;
    std::shared_ptr<RowSpool> spool_;
    // While ForEachRow visits a row from the file: the texts it was read with.
    mutable const std::string_view* spooledTexts_ = nullptr;
    bool spooling_ = true; // the file takes the rows
    std::vector<Warning> warnings_;
    // Texts of the fields the options fill, by WarningField, for the run warnings' texts.
    std::vector<std::string> runTexts_ = std::vector<std::string>(kWarningFields);
};

} // namespace kbl
