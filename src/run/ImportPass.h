#pragma once

#include "AreaDatabase.h"
#include "ImportContext.h"
#include "ImportJournal.h"
#include "ImportOptions.h"
#include "LineLoop.h"
#include "ListFormat.h"
#include "ListSniffer.h"
#include "PreviewResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kbl {

struct ImportPassRequest {
    std::int64_t lineCount = 0; // from the check pass
    std::string fileType;       // text of the file type list
    ImportOptions options;
    ImportJournal* journal = nullptr;          // told before the first append
    ListFormat format = ListFormat::Semicolon; // as detected: never Auto
    bool createDirectories = false;            // make the directories of the areas appended
    bool keepTags = false; // answer the tags appended (ImportPassResult::appendedTags)
    // Counts what a preview would warn of, from the fields as the records get them
    // (ImportPassResult::warnings); with warnedRows it keeps the rows with a warning too.
    // listLooks: what the list's bytes look like, from the check pass.
    bool countWarnings = false;
    bool warnedRows = false;
    std::optional<ListLooks> listLooks;
    // With countWarnings: the summary's informative text starts with how many there were.
    bool warningsInSummary = false;
};

struct ImportPassResult {
    bool summaryShown = false;
    std::int64_t newCount = 0;
    std::int64_t existingCount = 0;
    bool stopped = false;        // a stop request ended it, in place of the summary
    bool databaseLocked = false; // another program holds the database: nothing was written
    std::int64_t lines = 0;      // lines handled
    // The lines the counts are of: those handled, or after a failed write those before the
    // first record that did not get into the file.
    std::int64_t linesCounted = 0;
    std::uint64_t written = 0; // records appended that are in the file
    // With a journal: every record appended is in the file and synced (however the pass
    // ended); the journal's second step is written then. With keepTags, their tags.
    bool synced = false;
    TagList appendedTags;
    // With createDirectories: directories made (or that would be) and destinations not made.
    std::int64_t directoriesCreated = 0;
    std::int64_t directoriesNotCreated = 0;
    std::vector<std::string> directoriesMade; // on this system's disk, in the order made
    // With countWarnings: the warnings of the lines handled (their rows with warnedRows).
    PreviewResult warnings;
};

// Reads the import file again from its start and appends one record per area line whose tag
// the database does not hold yet, counts the rest, makes the new areas' directories when asked
// to once the records are synced, and ends with the summary (the directories' figures as its
// informative text), or with a failure message where a failure ends the pass early. A stop request
// ends it at a line boundary: what is queued is written and synced, and no summary is shown.
ImportPassResult ImportPass(ImportContext& context, const OpenedHostDirectory& host,
                            File& importFile, const ImportPassRequest& request);

} // namespace kbl
