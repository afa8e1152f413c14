#pragma once

// Fills a new area record from an import line and the options, field by field in the host
// format's fill order, with the fallbacks for numbers that do not convert.

#include "hostfiles/AreaRecord.h"
#include "import/AreaLine.h"
#include "import/ImportOptions.h"
#include "platform/CodePage.h"

#include <string>

namespace kbl {

// The tag as it will be stored: the lookup key too, so a Windows file finds its own areas.
std::string StoredTag(const AreaLine& line, TextSet fileSet, const Charset& charset);

AreaRecord BuildAreaRecord(const AreaLine& line, const ImportOptions& options, TextSet fileSet,
                           const Charset& charset);

// "WINDOWS ANSI" (or anything starting with W) is Windows text; anything else DOS text.
TextSet FileTypeSet(std::string_view fileTypeText);

} // namespace kbl
