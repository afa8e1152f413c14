#pragma once

// The preview as kbl-import prints it: the run's warnings, each on a line of its own, then one
// row per list line that is not blank (or that a warning is about): its number, the tag, the
// status and, for a new area, the group, destination and description it stores, in the
// columns of the listing; each of its warnings on a line of its own below it.

#include "CodePage.h"
#include "OemByteForms.h"
#include "PreviewResult.h"

#include <string>

namespace kbl::cli {

// "code: text", for a warning of the run.
std::string RunWarningLine(const PreviewResult& preview, const Warning& warning,
                           const Charset& charset);

// The row and its warning lines, in UTF-8; the row cut to `columns` when that is not 0 (a
// terminal's width). `bytes` shows the stored texts, made once for all rows from `charset`.
std::string PreviewRowLine(const PreviewResult& preview, const PreviewRow& row,
                           const Charset& charset, const OemByteForms& bytes,
                           std::size_t columns = 0);

} // namespace kbl::cli
