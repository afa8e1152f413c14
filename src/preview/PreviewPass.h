#pragma once

#include "HostDirectory.h"
#include "ImportContext.h"
#include "ImportOptions.h"
#include "ListFormat.h"
#include "Messages.h"
#include "PreviewResult.h"

#include <optional>
#include <string>

namespace kbl {

struct PreviewPassRequest {
    std::string fileType; // text of the file type list
    ImportOptions options;
    bool keepRows = true;                      // false: the counts alone
    ListFormat format = ListFormat::Semicolon; // as detected: never Auto
    bool createDirectories = false;            // say which directories the import would make
    bool warnedRowsOnly = false;               // with keepRows: only the rows with a warning
    // With keepRows: the rows in an unnamed temporary file, for output that reads them once
    // in order (PreviewResult::ForEachRow).
    bool spoolRows = false;
};

struct PreviewPassResult {
    std::optional<Failure> failure; // what stopped it, for the caller to report or not
    std::string failureDetail;      // its informative text, where it has one
    bool stopped = false;           // a stop request ended it at a line boundary
    PreviewResult preview;
};

// Reads the whole list once from its start, as the check pass does and with its progress
// display, looks every tag up in the host's area database opened for reading, and previews
// every line. Writes nothing and reports nothing.
PreviewPassResult PreviewPass(ImportContext& context, const OpenedHostDirectory& host,
                              File& importFile, const PreviewPassRequest& request);

} // namespace kbl
