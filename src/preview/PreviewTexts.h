#pragma once

// What the preview says of a line: the warnings' codes and texts, and the lines' statuses.
// UTF-8, to be shown as they are.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

enum class WarningCode : std::uint8_t {
    LineCut,
    TagCut,
    DescCut,
    DestCut,
    GroupCut,
    DestNoBackslash,
    GroupNotNumber,
    GroupWrapped,
    TagEmpty,
    CharReplaced,
    DestNotDos,
    LimitWrapped,
    TemplateCut,
    BannerCut,
    GroupPlaceholder,
    Utf8Invalid, // a line of a UTF-8 list with bytes that are no UTF-8
    // Of the list as a whole: it looks like UTF-8 but is not read as such, or is empty.
    ListBom,
    ListUtf8,
    ListEmpty,
    DescPlaceholder,
    DestPlaceholder,
    MaxNotNumber,
    NoFlag,
};
inline constexpr int kWarningCodes = 23;

// Which field a warning is about: a record field, or the window's number field of a limit.
enum class WarningField : std::uint8_t {
    None,
    Tag,
    Desc,
    Dest,
    Group,
    Template,
    Banner,
    MaxDays,
    MaxSize,
    MaxFile,
};
inline constexpr int kWarningFields = 10;

// The code as output and filters name it: "line-cut".
std::string_view WarningCodeName(WarningCode code);

// What a warning's text names.
struct WarningFacts {
    WarningField field = WarningField::None;
    std::size_t keeps = 0;  // the cuts: how many characters the field keeps
    std::string text;       // what was kept; the group or the name as given
    std::string character;  // char-replaced: the character,
    std::string storedAs;   // what was stored for it,
    std::int64_t given = 0; // and how many were replaced; the wraps: the number given
    std::int64_t stored = 0;
};
std::string WarningText(WarningCode code, const WarningFacts& facts);

// The window's limits that are not numbers and so are stored as 0, each with its text as
// given (UTF-8): Max days, Max size, Max file. An empty field is 0 as meant, and none of them.
struct LimitNotNumber {
    WarningField field;
    std::string text;
};
// The start question's line on them: empty when there are none.
std::string LimitsNotNumbersText(const std::vector<LimitNotNumber>& limits);

inline constexpr std::string_view kStatusNew = "new";
inline constexpr std::string_view kStatusExisting = "existing";
inline constexpr std::string_view kStatusBlank = "blank";
inline constexpr std::string_view kStatusBad = "bad";
inline constexpr std::string_view kStatusComment = "comment";
// Why a bad line is rejected: an area list's Area line names no tag; a line of any other list
// must hold exactly three semicolons, between its four fields.
inline constexpr std::string_view kBadAreaWithoutTag = "the Area line names no tag";
std::string BadSemicolonsText(std::int64_t semicolons);
// A duplicate's status for programs, which take the earlier line on its own.
inline constexpr std::string_view kStatusDuplicate = "duplicate";
std::string DuplicateOfText(std::int64_t line);
// The import's summary, where the front end asks: how many warnings the list's preview found.
std::string SummaryWarningsText(std::int64_t warnings);

} // namespace kbl
