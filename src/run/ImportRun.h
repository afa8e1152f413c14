#pragma once

#include "FileType.h"
#include "ImportContext.h"
#include "ImportOptions.h"
#include "ImportPass.h"
#include "Outcome.h"
#include "PreviewResult.h"
#include "ShortText.h"

#include <cstdint>
#include <string>

namespace kbl {

inline constexpr std::size_t kImportFileNameMax = kShortTextMax;

enum class RunKind {
    Import,        // check and import
    Preview,       // preview alone: nothing is written and the area index stays
    CountedImport, // check and import, counting the warnings on the way
    StrictImport,  // preview; check and import only when it found nothing to warn of
};

struct RunRequest {
    // The import file name as typed or picked, in the ANSI set like every window text: its DOS
    // form is what messages show and the name looked for when the file is not found as given.
    std::string importFileAnsi;
    // The same name in the file system's own bytes (UTF-8 for letters outside ASCII), looked
    // for first.
    std::string importFileOnDisk;
    std::string fileType; // text of the file type list; Auto is detected like the format
    ImportOptions options;
    RunKind kind = RunKind::Import;
    bool confirm = true; // ask "Start import?" first
    // The list is the program's standard input (kbl-import's "-"), not a named file.
    bool standardInput = false;
    // A named pipe may be the list. The window says no: it would freeze while waiting for the
    // pipe's writer, with no way to close it.
    bool pipes = true;
    // The file to take from a list archive of several (kbl-import --member); empty for none.
    std::string archiveMember;
    // Keep the undo journal (kbl-import --no-journal leaves it out, and removes an older one).
    bool keepJournal = true;
    // Auto is detected from the list before the flag is taken; "Start import?" names what it
    // found when the list is a file that can be read twice.
    ListFormat format = ListFormat::Semicolon;
    bool createDirectories = false; // make the new areas' directories (plan them, previewing)
    bool keepAddedTags = false;     // answer the tags appended (kbl-import --verbose)
    // A preview's rows go to an unnamed temporary file, for output that reads them once in
    // order (PreviewResult::ForEachRow) rather than a table to move about in.
    bool spoolPreviewRows = false;
    // Told of the format Auto chose.
    std::function<void(ListFormat)> formatDetected;
    // Told of the file type Auto chose.
    std::function<void(FileType)> fileTypeDetected;
    // A counted import: the summary's informative text gives the count of warnings, and
    // this is told of them (the rows with warnings) once the import pass has ended, before
    // its summary is shown.
    bool warningsInSummary = false;
    std::function<void(const PreviewResult&)> previewed;
};

enum class RunStage {
    // The format names no destinations and no Dest text gives them; nothing was changed, and
    // the front end says so in its own words.
    NeedsDestination,
    Declined,  // "Start import?" not answered Yes
    Stopped,   // a failure ended the run before the import pass
    Previewed, // the preview ran to the end of the list; nothing was written
    Withheld,  // the preview found something to warn of, so nothing was imported
    Imported,  // the import pass ran; see pass for how it ended
};

// The run's Outcome, and what it found on the way for the front end to show.
struct [[nodiscard]] RunOutcome : Outcome {
    RunStage stage = RunStage::Declined;
    ListFormat format = ListFormat::Semicolon; // the one read (Auto resolved)
    FileType fileType = FileType::Dos;         // the one read (Auto resolved)
    ImportPassResult pass;
    bool previewed = false; // the preview ran to the end of the list
    // The list as the run found it: the name as the file system spells it (NAME typed, NAME.TXT
    // found); empty for standard input and a list not found.
    std::string importPath;
    // What the preview found; for a counted import, the warnings of the lines its pass handled.
    PreviewResult preview;
    // With keepAddedTags: the tags appended and synced, as stored (DOS bytes), in list order.
    TagList addedTags;
};

// The Start import sequence: ask, find the import file and the host directory, take the busy
// flag, (preview,) check, import, remove the area index, release the flag. Everything said
// while the flag is held is shown after its release.
// Done once the summary (or the whole preview) came.
RunOutcome ImportRun(ImportContext& context, const RunRequest& request);

// What to say in place of the summary of a run that a stop request ended.
std::string InterruptionText(const RunOutcome& outcome);

// The import file name in the DOS form messages show: spaces removed, upper-cased.
std::string DosFileName(const Charset& charset, std::string_view typed);

} // namespace kbl
