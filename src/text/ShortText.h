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
