#pragma once

// The preview as kbl-import prints it: the run's warnings, each on a line of its own, then one
// line per list line that is not blank (or that a warning is about), its number first.

#include "CodePage.h"
#include "PreviewResult.h"

#include <string>

namespace kbl::cli {

// "code: text", for a warning of the run.
std::string RunWarningLine(const PreviewResult& preview, const Warning& warning,
                           const Charset& charset);

// "LINE  TAG  STATUS  code: text; code: text", in UTF-8.
std::string PreviewRowLine(const PreviewResult& preview, const PreviewRow& row,
                           const Charset& charset);

} // namespace kbl::cli
