#pragma once

#include "import/ImportContext.h"
#include "import/ImportOptions.h"
#include "import/ImportPass.h"
#include "text/ShortText.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kbl {

inline constexpr std::size_t kImportFileNameMax = kShortTextMax;

struct RunRequest {
    // The import file name as typed or picked, in the ANSI set like every window text: its DOS
    // form is what messages show and the name looked for when the file is not found as given.
    std::string importFileAnsi;
    // The same name in the file system's own bytes (UTF-8 for letters outside ASCII), looked
    // for first.
    std::string importFileOnDisk;
    std::string fileType; // text of the file type list
    ImportOptions options;
    bool dryRun = false; // hold the flag, check, look up, write nothing
    AreaLineObserver observer;
    // The list is the program's standard input (kbl-import's "-"), not a named file.
    bool standardInput = false;
    // Runs right after the busy flag is released, before what the run said meanwhile is shown:
    // output that a reader could hold up (the dry run's rows) goes out here, never earlier.
    std::function<void()> afterRelease;
};

enum class RunStage {
    Declined, // "Start import?" not answered Yes
    Stopped,  // a failure ended the run before the import pass
    Imported, // the import pass ran; see pass for how it ended
};

struct RunOutcome {
    RunStage stage = RunStage::Declined;
    ImportPassResult pass;
    bool failureReported = false; // a failure message was shown during the run
    int stopSignal = 0;           // the termination signal that came while the flag was held

    // Everything asked was done: the summary came, no failure was shown, no stop was asked.
    bool Succeeded() const { return pass.summaryShown && !failureReported && stopSignal == 0; }
};

// The Start import sequence: ask, find the import file and the host directory, take the busy
// flag, check, import, remove the area index, release the flag. Everything said while the flag
// is held is shown after its release.
RunOutcome ImportRun(ImportContext& context, const RunRequest& request);

// What to say in place of the summary of a run that a stop request ended.
std::string InterruptionText(const RunOutcome& outcome, bool dryRun);

// The import file name in the DOS form messages show: spaces removed, upper-cased.
std::string DosFileName(const Charset& charset, std::string_view typed);

} // namespace kbl
