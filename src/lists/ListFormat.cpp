/*
 * Decides for each list format which lines are areas, cuts their fields, and finds the format of
 * an unknown list. A format is a pair of functions in a ListSyntax, chosen by SyntaxOf: classify
 * comes first, and cut is meant for lines it called Area. Detection is a pass of its own that
 * reads the file from where it stands to its end and counts marks, so the file must be positioned
 * again before the list itself is read.
 */
#include "ListFormat.h"

#include "ImportFileReader.h"
#include "ListLines.h"
#include "Messages.h"
#include "ShortText.h"

#include <algorithm>
#include <array>

namespace kbl {

namespace {

constexpr std::string_view kAreaKeyword = "Area";
constexpr std::string_view kCommentStarts = ";%#";
constexpr std::string_view kFlagCharacters = "!#$%&*+-.@^~";
// Share of the non-comment lines a format's mark must reach for auto to choose it.
constexpr std::int64_t kMajorityPercent = 60;

bool IsWhite(char c) {
    return c == ' ' || c == '\t';
}

std::string_view SkipWhite(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsWhite(s[i])) {
        ++i;
    }
    return s.substr(i);
}

std::string_view TrimWhite(std::string_view s) {
    s = SkipWhite(s);
    std::size_t end = s.size();
    while (end > 0 && IsWhite(s[end - 1])) {
        --end;
    }
    return s.substr(0, end);
}

// The word at the start of s (s starts after white space); s becomes what follows it.
std::string_view TakeWord(std::string_view& s) {
    std::size_t end = 0;
    while (end < s.size() && !IsWhite(s[end])) {
        ++end;
    }
    const std::string_view word = s.substr(0, end);
    // White space behind the word goes too, so an empty s tells callers that no further word
    // follows.
    s = SkipWhite(s.substr(end));
    return word;
}

bool IsComment(std::string_view fromFirstNonWhite) {
    return fromFirstNonWhite.empty() ||
           kCommentStarts.find(fromFirstNonWhite.front()) != std::string_view::npos;
}

bool IsAreaKeyword(std::string_view word) {
    // The size is compared first because std::equal reads as many characters of the keyword as the
    // word has. Case is folded for ASCII letters alone, whatever the locale.
    return word.size() == kAreaKeyword.size() &&
           std::equal(word.begin(), word.end(), kAreaKeyword.begin(), [](char a, char b) {
               return (a >= 'a' && a <= 'z' ? a - 32 : a) == (b >= 'a' && b <= 'z' ? b - 32 : b);
           });
}

bool AllOf(std::string_view word, bool (*pred)(char)) {
    // std::all_of is true for an empty range, so without the first test a missing word would pass
    // for a level or for flags.
    return !word.empty() && std::all_of(word.begin(), word.end(), pred);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsFlagCharacter(char c) {
    return kFlagCharacters.find(c) != std::string_view::npos;
}

// Fields a format without destination and group fills: the tag and the description.
void SetTagAndDesc(std::string_view tag, std::string_view desc, const Charset& charset, TextSet set,
                   AreaLine& area) {
    area.cut.tag = NormalisedInto(tag, charset, set, kLineTagMax, area.tag);
    area.cut.desc = TrimmedInto(TrimWhite(desc), set, kLineDescMax, area.desc);
    // The AreaLine is reused from line to line; without clearing, a destination or group from an
    // earlier line would remain.
    area.dest.clear();
    area.group.clear();
    area.cut.dest = false;
    area.cut.group = false;
}

// As the host checks its own lists: by the line as read.
LineKind ClassifySemicolon(std::string_view line, TextSet /*set*/) {
    if (IsBlank(line)) {
        return LineKind::Skip;
    }
    // Three semicolons make four fields, which may be empty: ";;;" is an Area here, "a;b;c" is
    // Bad.
    return CountSemicolons(line) == kAreaLineSeparators ? LineKind::Area : LineKind::Bad;
}

LineKind ClassifyEcho(std::string_view line, TextSet set) {
    // This format has no Bad line: a single word is an area too, with an empty description.
    return IsComment(SkipWhite(TrimInSet(line, set))) ? LineKind::Skip : LineKind::Area;
}

// Every format's line is trimmed as a whole first, as a semicolon line is.
void CutEcho(std::string_view line, const Charset& charset, TextSet set, AreaLine& area) {
    std::string_view rest = SkipWhite(TrimInSet(line, set));
    const std::string_view tag = TakeWord(rest);
    SetTagAndDesc(tag, rest, charset, set, area);
}

LineKind ClassifyArea(std::string_view line, TextSet set) {
    std::string_view rest = SkipWhite(TrimInSet(line, set));
    // Comments need no test of their own, as their first word is not the keyword. The keyword
    // alone is Bad, since no tag follows it.
    if (!IsAreaKeyword(TakeWord(rest))) {
        return LineKind::Skip;
    }
    return rest.empty() ? LineKind::Bad : LineKind::Area;
}

void CutArea(std::string_view line, const Charset& charset, TextSet set, AreaLine& area) {
    std::string_view rest = SkipWhite(TrimInSet(line, set));
    (void)TakeWord(rest); // the keyword
    const std::string_view tag = TakeWord(rest);
    // Level and flags are optional, so each is tried on a copy and rest moves on only if the word
    // fits. "Area x.y 2 !- Some words" gives the tag X.Y, passes over "2" and "!-", and leaves
    // "Some words"; in "Area x.y Some words" both tries fail and the description stays whole.
    std::string_view afterLevel = rest;
    if (AllOf(TakeWord(afterLevel), IsDigit)) {
        rest = afterLevel;
    }
    std::string_view afterFlags = rest;
    if (AllOf(TakeWord(afterFlags), IsFlagCharacter)) {
        rest = afterFlags;
    }
    SetTagAndDesc(tag, rest, charset, set, area);
}

LineKind ClassifyNone(std::string_view line, TextSet /*set*/) {
    // The same comment test as in the detector, which answers None only if no line failed it; a
    // line that fails it now is Bad.
    return IsComment(SkipWhite(line)) ? LineKind::Skip : LineKind::Bad;
}

constexpr ListSyntax kSemicolon{ClassifySemicolon, CutAreaLineInto};
constexpr ListSyntax kEcho{ClassifyEcho, CutEcho};
constexpr ListSyntax kArea{ClassifyArea, CutArea};
constexpr ListSyntax kNone{ClassifyNone, CutEcho}; // cuts nothing: no line is an area

struct Named {
    ListFormat format;
    std::string_view name;
};
constexpr std::array<Named, 5> kNames{{{ListFormat::Semicolon, "semicolon"},
                                       {ListFormat::EchoList, "echolist"},
                                       {ListFormat::AreaList, "arealist"},
                                       {ListFormat::Auto, "auto"},
                                       {ListFormat::None, "none"}}};

} // namespace

std::string_view ListFormatName(ListFormat format) {
    for (const auto& named : kNames) {
        if (named.format == format) {
            return named.name;
        }
    }
    // A format that is not in the table has an empty name.
    return {};
}

std::optional<ListFormat> ListFormatFromName(std::string_view name) {
    for (const auto& named : kNames) {
        if (named.name == name) {
            return named.format;
        }
    }
    return std::nullopt;
}

const std::vector<ListFormat>& ListFormats() {
    // None is left out, being the detector's answer for a list without content lines, though
    // ListFormatFromName does know its name.
    static const std::vector<ListFormat> formats{ListFormat::Semicolon, ListFormat::EchoList,
                                                 ListFormat::AreaList, ListFormat::Auto};
    return formats;
}

bool NeedsDestination(ListFormat format) {
    // These are the formats whose cut leaves the destination empty. Auto answers false, so ask
    // with the format that was detected.
    return format == ListFormat::EchoList || format == ListFormat::AreaList;
}

const ListSyntax& SyntaxOf(ListFormat format) {
    switch (format) {
    case ListFormat::EchoList:
        return kEcho;
    case ListFormat::AreaList:
        return kArea;
    case ListFormat::None:
        return kNone;
    case ListFormat::Semicolon:
    case ListFormat::Auto:
        // Auto is read as semicolon here; a caller who wants the real format has to run
        // DetectListFormat first.
        break;
    }
    return kSemicolon;
}

void ListFormatDetector::Add(std::string_view line) {
    std::string_view rest = SkipWhite(line);
    if (IsComment(rest)) {
        return;
    }
    ++lines_;
    // A semicolon anywhere counts, and a line may add to both counters.
    if (line.find(';') != std::string_view::npos) {
        ++withSemicolon_;
    }
    if (IsAreaKeyword(TakeWord(rest))) {
        ++startingWithArea_;
    }
}

ListFormat ListFormatDetector::Result() const {
    // Whole numbers avoid rounding: 3 of 5 lines reach the share (300 >= 300), 2 of 4 do not (200
    // < 240).
    auto majority = [this](std::int64_t count) { return count * 100 >= lines_ * kMajorityPercent; };
    // Must come before the majority tests: with no lines, 0 >= 0 would choose Semicolon.
    if (lines_ == 0) {
        return ListFormat::None;
    }
    if (majority(withSemicolon_)) {
        return ListFormat::Semicolon;
    }
    // The semicolon was asked first and wins when both marks reach the share. EchoList has no mark
    // of its own and takes what is left.
    return majority(startingWithArea_) ? ListFormat::AreaList : ListFormat::EchoList;
}

namespace {

// A first line as published lists start: a comment of theirs, an Area line, or words without
// any semicolon.
bool LooksPublished(std::string_view line) {
    std::string_view rest = SkipWhite(line);
    if (!rest.empty() && kCommentStarts.find(rest.front()) != std::string_view::npos) {
        return true;
    }
    const std::string_view first = TakeWord(rest);
    // Asked apart from the last test, so that an Area line with a semicolon in its description
    // still counts.
    if (IsAreaKeyword(first) && !rest.empty()) {
        return true;
    }
    return line.find(';') == std::string_view::npos && !first.empty() && !rest.empty();
}

} // namespace

std::string BadLineRule(ListFormat format, std::string_view line, std::int64_t number) {
    if (format == ListFormat::AreaList) {
        return std::string(kAreaLineNeedsTag);
    }
    std::string rule = SemicolonFieldsText(CountSemicolons(line) + 1);
    if (number == 1 && LooksPublished(line)) {
        rule += " ";
        rule += kIsItAutoHint;
    }
    return rule;
}

std::optional<ListFormat> DetectListFormat(File& file, TextSet set) {
    ListLines reader(file, set);
    ListFormatDetector detector;
    std::string line;
    for (;;) {
        switch (reader.Read(line)) {
        case ListLines::Next::Line:
            detector.Add(line);
            break;
        case ListLines::Next::End:
            return detector.Result();
        case ListLines::Next::Failed:
            // A failed read gives no format even if lines were counted, so that none is chosen
            // from part of a list.
            return std::nullopt;
        }
    }
}

} // namespace kbl
