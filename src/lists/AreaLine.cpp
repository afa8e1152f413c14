/*
 * Cuts a semicolon line into its four fields and gives each its final form. The line is trimmed as
 * a whole, then fields are taken from the left while the rest shrinks; two helpers normalise and
 * shorten them into the caller's strings and answer whether anything was dropped.
 */
#include "AreaLine.h"

#include "ShortText.h"

#include <algorithm>

namespace kbl {

namespace {

// The text before the next semicolon; rest becomes what follows it.
std::string_view TakeField(std::string_view& rest) {
    // Without a semicolon the field is the whole text and rest becomes empty, so later calls give
    // empty fields. Adding 1 to npos would wrap to 0 and hand out the same text again.
    const auto cut = rest.find(';');
    const std::string_view field = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    return field;
}

} // namespace

std::size_t CountSemicolons(std::string_view line) {
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), ';'));
}

std::string_view TrimInSet(std::string_view text, TextSet set) {
    switch (set) {
    case TextSet::Dos:
        return TrimView(text);
    case TextSet::Windows:
        return TrimWindowsView(text);
    case TextSet::Utf8:
        break;
    }
    return TrimUtf8View(text);
}

std::string_view CutInSet(std::string_view text, TextSet set, std::size_t max, bool& cut) {
    const std::string_view kept =
        set == TextSet::Utf8 ? Utf8Prefix(text, max) : text.substr(0, std::min(text.size(), max));
    cut = kept.size() < text.size();
    return kept;
}

bool NormalisedInto(std::string_view text, const Charset& charset, TextSet set, std::size_t max,
                    std::string& field) {
    // The cut comes last, so removed spaces take up no room and max counts upper-cased characters.
    RemoveSpacesInto(text, field);
    charset.UpperInto(field, set, field);
    bool cut = false;
    field.resize(CutInSet(field, set, max, cut).size());
    return cut;
}

bool TrimmedInto(std::string_view text, TextSet set, std::size_t max, std::string& field) {
    bool cut = false;
    field.assign(CutInSet(TrimInSet(text, set), set, max, cut));
    return cut;
}

void CutAreaLineInto(std::string_view line, const Charset& charset, TextSet set, AreaLine& area) {
    std::string_view rest = TrimInSet(line, set);
    area.cut.tag = NormalisedInto(TakeField(rest), charset, set, kLineTagMax, area.tag);
    area.cut.desc = TrimmedInto(TakeField(rest), set, kLineDescMax, area.desc);
    area.cut.dest = NormalisedInto(TakeField(rest), charset, set, kLineDestMax, area.dest);
    // The group is whatever is left, semicolons included: "a;b;c;d;e" would give "d;e". Hence the
    // rule that callers pass exactly three.
    area.cut.group = TrimmedInto(rest, set, kLineGroupMax, area.group);
}

AreaLine CutAreaLine(std::string_view line, const Charset& charset, TextSet set) {
    AreaLine area;
    CutAreaLineInto(line, charset, set, area);
    return area;
}

} // namespace kbl
