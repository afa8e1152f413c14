#pragma once

// The shapes of area list the import reads. The semicolon list is the host's own; echo lists
// ("TAG description", the .NA files) and area lists ("Area TAG level flags description", the
// backbone lists) are what networks publish. Every format is read by the same text-file rules
// and normalises its fields alike; they differ only in which lines hold areas and where a
// line's fields are.

#include "AreaLine.h"
#include "CodePage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

class File;

// None is what Auto finds in a list without area lines: blank, empty, or comments alone.
enum class ListFormat { Semicolon, EchoList, AreaList, Auto, None };

// "semicolon", "echolist", "arealist", "auto": the names of the batch command's --format;
// "none" for None.
std::string_view ListFormatName(ListFormat format);
std::optional<ListFormat> ListFormatFromName(std::string_view name);
// Every format in the order of the window's list; Semicolon, the host's own, first.
const std::vector<ListFormat>& ListFormats();

// Echo and area lists name no destination: the Dest text has to give one.
bool NeedsDestination(ListFormat format);

enum class LineKind {
    Skip, // blank or a comment: defines nothing
    Area,
    Bad, // "Line N not correct!"
};

// How one format reads its lines. Both functions allocate nothing beyond the buffers of the
// AreaLine they fill, so the per-line loops stay allocation-free.
struct ListSyntax {
    // The line as read, in the list's set (whose trim an echo or area line gets first).
    LineKind (*classify)(std::string_view line, TextSet set);
    // For a line classified Area: the fields, normalised as every format's are. Formats
    // without a destination or group leave those empty.
    void (*cut)(std::string_view line, const Charset& charset, TextSet set, AreaLine& area);
};

// Auto stands for no syntax of its own: it is resolved by DetectListFormat first.
const ListSyntax& SyntaxOf(ListFormat format);

// Why a line the format found Bad is not correct, for the line under its message: the rule it
// broke, and for line 1 of a semicolon list that looks like an echo or area list, the hint
// that the format may be the wrong one.
std::string BadLineRule(ListFormat format, std::string_view line, std::int64_t number);

// Decides a list's format from its lines. Comments here are lines whose first character after
// spaces and tabs is ';', '%' or '#'; of the other non-blank lines, at least 60 % holding a ';'
// make a semicolon list (its check then rejects a bad line as usual, so a mistyped semicolon
// list is never read as an echo list), else at least 60 % starting with the word Area an area
// list, else it is an echo list. A list with no such line has no format: None, whose lines
// are all comments (a line that is none, should the list change before it is read again, is
// not correct).
class ListFormatDetector {
public:
    void Add(std::string_view line);
    ListFormat Result() const;

private:
    std::int64_t lines_ = 0;
    std::int64_t withSemicolon_ = 0;
    std::int64_t startingWithArea_ = 0;
};

// Reads the whole file with the import's line rules for the set; nothing when it cannot be read.
std::optional<ListFormat> DetectListFormat(File& file, TextSet set = TextSet::Dos);

} // namespace kbl
