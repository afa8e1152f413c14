#pragma once

// Fills a new area record from an import line and the options, field by field in the host
// format's fill order, with the fallbacks for numbers that do not convert. The text fields are
// built by the Fill functions below, which the preview calls too, so what it warns of is what
// the record gets.

#include "hostfiles/AreaRecord.h"
#include "import/AreaLine.h"
#include "import/ImportOptions.h"
#include "platform/CodePage.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kbl {

// One text field as the record gets it. The Fill functions reuse its buffers.
struct TextFill {
    std::string stored;      // the field's bytes
    std::string fromWindows; // the Windows characters ToOem turned into them, in order
    bool cut = false;        // the text held more than the field keeps
};

// The tag as it will be stored: the lookup key too, so a Windows file finds its own areas.
std::string StoredTag(const AreaLine& line, TextSet fileSet, const Charset& charset);

void FillTag(const AreaLine& line, TextSet fileSet, const Charset& charset, TextFill& fill);
void FillTemplate(const ImportOptions& options, const Charset& charset, TextFill& fill);
void FillDesc(const AreaLine& line, const ImportOptions& options, TextSet fileSet,
              const Charset& charset, TextFill& fill);
void FillDest(const AreaLine& line, const ImportOptions& options, TextSet fileSet,
              const Charset& charset, TextFill& fill);
void FillBanner(const ImportOptions& options, const Charset& charset, TextFill& fill);

// The text the group number is read from: the window's with "Overwrite group" (made in
// scratch), else the line's.
std::string_view GroupText(const AreaLine& line, const ImportOptions& options,
                           std::string& scratch);
// The group byte and the limit words stored for a number: its low bits, 0 for no number.
std::uint8_t StoredGroup(std::optional<std::int32_t> number);
std::uint16_t StoredLimit(std::optional<std::int32_t> number);

AreaRecord BuildAreaRecord(const AreaLine& line, const ImportOptions& options, TextSet fileSet,
                           const Charset& charset);

// "WINDOWS ANSI" (or anything starting with W) is Windows text; anything else DOS text.
TextSet FileTypeSet(std::string_view fileTypeText);

} // namespace kbl
