#include "import/AreaLine.h"

#include "text/ShortText.h"
#include "text/TextConvert.h"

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

AreaLine CutAreaLine(std::string_view line, const Charset& charset, TextSet set) {
    const std::string trimmed = Trim(line);
    std::string_view rest = trimmed;
    AreaLine area;
    area.tag = CutTo(UpperText(charset, RemoveSpaces(TakeField(rest)), set), kLineTagMax);
    area.desc = CutTo(Trim(TakeField(rest)), kLineDescMax);
    area.dest = CutTo(UpperText(charset, RemoveSpaces(TakeField(rest)), set), kLineDestMax);
    area.group = CutTo(Trim(rest), kLineGroupMax);
    return area;
}

} // namespace kbl
