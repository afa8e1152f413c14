/*
 * Measures UTF-8 text by decoding it with ICU and adding up a width for each code point. Cutting
 * and padding use the same widths, so their results line up with DisplayWidth.
 */
#include "DisplayWidth.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace kbl {

namespace {

std::size_t ColumnsOf(UChar32 ch) {
    if (ch < 0) {
        return 1; // a byte that is not UTF-8 shows as one replacement character
    }
    const auto category = static_cast<UCharCategory>(u_charType(ch));
    // Tested before the East Asian width, since some combining marks, such as U+3099, are also
    // classed as wide.
    if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK ||
        category == U_FORMAT_CHAR) {
        return 0;
    }
    const auto width =
        static_cast<UEastAsianWidth>(u_getIntPropertyValue(ch, UCHAR_EAST_ASIAN_WIDTH));
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

} // namespace

std::size_t DisplayWidth(std::string_view utf8) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    std::size_t columns = 0;
    for (int32_t i = 0; i < length;) {
        UChar32 ch = 0;
        // U8_NEXT moves i forward itself, also over malformed bytes, where it sets ch negative.
        U8_NEXT(bytes, i, length, ch);
        columns += ColumnsOf(ch);
    }
    return columns;
}

std::string CutToWidth(std::string_view utf8, std::size_t columns) {
    if (DisplayWidth(utf8) <= columns) {
        return std::string(utf8);
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    // A wide character may not fit the room left: three wide characters cut to 4 columns have room
    // for 3, so one stays and the result shows in 3 columns.
    const std::size_t room = columns == 0 ? 0 : columns - 1; // the ellipsis takes one
    std::size_t used = 0;
    int32_t kept = 0;
    for (int32_t i = 0; i < length;) {
        UChar32 ch = 0;
        U8_NEXT(bytes, i, length, ch);
        const std::size_t width = ColumnsOf(ch);
        if (used + width > room) {
            break;
        }
        used += width;
        // Moves only past whole code points, so no character is split; marks of width zero still
        // join a full line.
        kept = i;
    }
    return std::string(utf8.substr(0, static_cast<std::size_t>(kept))) +
           (columns == 0 ? "" : "\xE2\x80\xA6");
}

std::string PadToWidth(std::string_view utf8, std::size_t columns, Align align) {
    const std::size_t width = DisplayWidth(utf8);
    // Comparing first keeps the unsigned subtraction from wrapping when the text is too wide.
    const std::string padding(width < columns ? columns - width : 0, ' ');
    return align == Align::Left ? std::string(utf8) + padding : padding + std::string(utf8);
}

} // namespace kbl
