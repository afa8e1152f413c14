#pragma once

// The byte-level text operations applied to import lines, window texts and record fields.
// Texts are plain byte strings; the 255-byte cap of a short text is applied with CutTo by the
// caller whose destination has that capacity.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kbl {

inline constexpr std::size_t kShortTextMax = 255;

// The first n bytes of s (all of s when it is shorter).
std::string CutTo(std::string_view s, std::size_t n);

// Drops trailing 0x20, 0xFF and 0x00 bytes; a tab or any other byte stops it.
std::string RTrim(std::string_view s);

// The text from its first byte above 0x20 on; a text with no such byte comes back unchanged.
std::string LTrim(std::string_view s);

// LTrim(RTrim(s)): spaces-only becomes empty, tabs-only stays as it is.
std::string Trim(std::string_view s);

// The same three as views into s, for loops that must not allocate.
std::string_view RTrimView(std::string_view s);
std::string_view LTrimView(std::string_view s);
std::string_view TrimView(std::string_view s);

// The same trims for text in the Windows set, where 0xFF is a letter ("я" in 1251, "ÿ" in
// 1252): trailing 0x20, 0x00 and the no-break space 0xA0 go, and LTrim as ever.
std::string_view RTrimWindowsView(std::string_view s);
std::string_view TrimWindowsView(std::string_view s);
// And for UTF-8 text: trailing U+0020, U+0000 and U+00A0 go, and LTrim as ever.
std::string_view RTrimUtf8View(std::string_view s);
std::string_view TrimUtf8View(std::string_view s);

// Of UTF-8 text: how many characters it holds (bytes that do not continue a character), and
// the first n of them.
std::size_t Utf8Length(std::string_view s);
std::string_view Utf8Prefix(std::string_view s, std::size_t n);

// Deletes every 0x20 byte and nothing else.
std::string RemoveSpaces(std::string_view s);
void RemoveSpacesInto(std::string_view s, std::string& out);

// True when the text holds nothing but 0x20 bytes (or nothing at all).
bool IsBlank(std::string_view s);

// Decimal or '$'-prefixed hexadecimal number with optional sign, after leading spaces; the
// number must use up the rest of the text. Decimal must fit 32 bits signed; hexadecimal may
// use all 32 bits (eight F give -1).
std::optional<std::int32_t> TextToInt(std::string_view s);
std::int32_t TextToIntDef(std::string_view s, std::int32_t fallback);

std::string IntToText(std::int64_t value);

} // namespace kbl
