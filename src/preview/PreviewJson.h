#pragma once

// The preview as one JSON document for programs:
//   {"format": "semicolon", "file_type": "dos", "warnings": [...], "lines": [...],
//    "summary": {...}}
// with each warning's code and text, each kept line's number, status, the line it duplicates,
// what its area would store and its warnings, and the counts. Texts of the record are the
// characters themselves, as in the JSON listing; warning texts read as the table's do.

#include "CodePage.h"
#include "PreviewResult.h"

#include <functional>
#include <string_view>

namespace kbl {

// Written in pieces of some 64 KiB, a line of the list to each line of the document, so a
// preview of any size never stands in memory twice.
// False when the rows could not be read back whole (the document is closed all the same).
bool WritePreviewJson(const PreviewResult& preview, const Charset& charset,
                      const std::function<void(std::string_view)>& out);

} // namespace kbl
