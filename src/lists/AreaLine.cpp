#include "AreaLine.h"

#include "ShortText.h"

#include <algorithm>

namespace kbl {

namespace {

// The text before the next semicolon; rest becomes what follows it.
std::string_view TakeField(std::string_view& rest) {
    const auto cut = rest.find(';');
    const std::string_view field = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    return field;
}

} // namespace

std::size_t CountSemicolons(std::string_view line) {
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), ';'));
}

bool NormalisedInto(std::string_view text, const Charset& charset, TextSet set, std::size_t max,
                    std::string& field) {
    RemoveSpacesInto(text, field);
    charset.UpperInto(field, set, field);
    const bool cut = field.size() > max;
    field.resize(std::min(field.size(), max));
    return cut;
}

bool TrimmedInto(std::string_view text, std::size_t max, std::string& field) {
    text = TrimView(text);
    field.assign(text.substr(0, std::min(text.size(), max)));
    return text.size() > max;
}

void CutAreaLineInto(std::string_view line, const Charset& charset, TextSet set, AreaLine& area) {
    std::string_view rest = TrimView(line);
    area.cut.tag = NormalisedInto(TakeField(rest), charset, set, kLineTagMax, area.tag);
    area.cut.desc = TrimmedInto(TakeField(rest), kLineDescMax, area.desc);
    area.cut.dest = NormalisedInto(TakeField(rest), charset, set, kLineDestMax, area.dest);
    area.cut.group = TrimmedInto(rest, kLineGroupMax, area.group);
}

AreaLine CutAreaLine(std::string_view line, const Charset& charset, TextSet set) {
    AreaLine area;
    CutAreaLineInto(line, charset, set, area);
    return area;
}

} // namespace kbl
