/*
 * Splits one area line into tag, description, destination and group, and flags each field that had
 * to be shortened. The fields are taken left to right from one shrinking view, so the order of the
 * calls decides which text lands where.
 */
#include "import/AreaLine.h"

#include "text/ShortText.h"

#include <algorithm>

namespace kbl {

namespace {

// The text before the next semicolon; rest becomes what follows it.
std::string_view TakeField(std::string_view& rest) {
    // With no semicolon left, npos makes the field all of rest and empties rest, so later fields
    // come out empty.
    const auto cut = rest.find(';');
    const std::string_view field = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    return field;
}

} // namespace

std::size_t CountSemicolons(std::string_view line) {
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), ';'));
}

void CutAreaLineInto(std::string_view line, const Charset& charset, TextSet set, AreaLine& area) {
    std::string_view rest = TrimView(line);
    auto normalised = [&](std::string& field, std::size_t max) {
        RemoveSpacesInto(TakeField(rest), field);
        charset.UpperInto(field, set, field);
        // Measured after the spaces are gone, so they don't count towards the limit.
        const bool cut = field.size() > max;
        field.resize(std::min(field.size(), max));
        return cut;
    };
    auto trimmed = [](std::string& field, std::string_view text, std::size_t max) {
        text = TrimView(text);
        field.assign(text.substr(0, std::min(text.size(), max)));
        return text.size() > max;
    };
    area.cut.tag = normalised(area.tag, kLineTagMax);
    area.cut.desc = trimmed(area.desc, TakeField(rest), kLineDescMax);
    area.cut.dest = normalised(area.dest, kLineDestMax);
    // Takes the whole remainder, further semicolons included: "a b;Text;d;g;h" gives tag "AB" and
    // group "g;h".
    area.cut.group = trimmed(area.group, rest, kLineGroupMax);
}

AreaLine CutAreaLine(std::string_view line, const Charset& charset, TextSet set) {
    AreaLine area;
    CutAreaLineInto(line, charset, set, area);
    return area;
}

} // namespace kbl
