#pragma once

#include "hostfiles/AreaDatabase.h"
#include "import/ImportContext.h"
#include "import/ImportOptions.h"

#include <cstdint>
#include <string>

namespace kbl {

struct ImportPassRequest {
    std::string importPath;     // this system's name of the import file
    std::int64_t lineCount = 0; // from the check pass
    std::string fileType;       // text of the file type list
    ImportOptions options;
    bool dryRun = false; // look everything up, write nothing
};

struct ImportPassResult {
    bool summaryShown = false;
    std::int64_t newCount = 0;
    std::int64_t existingCount = 0;
};

// Appends one record per area line whose tag the database does not hold yet, counts the rest,
// and ends with the summary, or with a failure message where a failure ends the pass early.
ImportPassResult ImportPass(ImportContext& context, const ImportPassRequest& request);

// The progress bar's position after line `line` of `lineCount`: rounded to even, never past
// 100 even when the file grew since it was counted.
int ProgressPosition(std::int64_t line, std::int64_t lineCount);

} // namespace kbl
