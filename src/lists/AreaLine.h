#pragma once

// One area line of the import file, cut into its four fields.

#include "CodePage.h"
#include "RecordFormat.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kbl {

inline constexpr std::size_t kAreaLineSeparators = 3;
// A field keeps as many characters as the record field it fills can hold.
inline constexpr std::size_t kLineTagMax = record::kTag.capacity;
inline constexpr std::size_t kLineDescMax = record::kDesc.capacity;
inline constexpr std::size_t kLineDestMax = record::kDest.capacity;
inline constexpr std::size_t kLineGroupMax = record::kGroupDigits;

// Which fields held more than they keep; the rest of each was dropped.
struct FieldCuts {
    bool tag = false;
    bool desc = false;
    bool dest = false;
    bool group = false;
    bool operator==(const FieldCuts&) const = default;
};

struct AreaLine {
    std::string tag;   // spaces removed, upper-cased
    std::string desc;  // trimmed
    std::string dest;  // spaces removed, upper-cased
    std::string group; // trimmed
    FieldCuts cut;
};

std::size_t CountSemicolons(std::string_view line);

// Cuts a line of exactly three semicolons, first trimmed as a whole; tag and destination are
// upper-cased by the case rules of the file's own character set.
AreaLine CutAreaLine(std::string_view line, const Charset& charset, TextSet set);
// The same into an AreaLine whose buffers are reused from line to line.
void CutAreaLineInto(std::string_view line, const Charset& charset, TextSet set, AreaLine& area);

// Trim in the text's own set: DOS text loses trailing 0xFF (the DOS no-break space) with the
// spaces and NULs, while Windows and UTF-8 text keep it (a letter there) and lose their
// no-break space instead; leading bytes up to 0x20 go in every set.
std::string_view TrimInSet(std::string_view text, TextSet set);

// The first `max` characters of a text in its set (bytes, but characters of UTF-8 text); cut
// says whether there were more.
std::string_view CutInSet(std::string_view text, TextSet set, std::size_t max, bool& cut);

// The normalisation every list format gives the fields it cut out: a tag and a destination
// lose their spaces and are upper-cased, a description and a group are trimmed; each is cut
// to what it keeps. True when it was cut.
bool NormalisedInto(std::string_view text, const Charset& charset, TextSet set, std::size_t max,
                    std::string& field);
bool TrimmedInto(std::string_view text, TextSet set, std::size_t max, std::string& field);

} // namespace kbl
