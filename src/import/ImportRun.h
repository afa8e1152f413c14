#pragma once

#include "import/ImportContext.h"
#include "import/ImportOptions.h"
#include "import/ImportPass.h"

#include <cstdint>
#include <string>

namespace kbl {

inline constexpr std::size_t kImportFileNameMax = 255;

struct RunRequest {
    std::string importFileText; // as typed or picked, in the ANSI set like every window text
    std::string fileType;       // text of the file type list
    ImportOptions options;
    bool dryRun = false; // hold the flag, check, look up, write nothing
    AreaLineObserver observer;
    // The same name in the file system's own bytes, where that differs (a UTF-8 name with
    // letters outside ASCII); empty means importFileText serves for both.
    std::string importFileName;
};

enum class RunStage {
    Declined, // "Start import?" not answered Yes
    ImportFileMissing,
    HostPathMissing,
    NotAcquired, // busy, or the flag could not be written
    CheckRejected,
    Imported, // the import pass ran; see pass for how it ended
};

struct RunOutcome {
    RunStage stage = RunStage::Declined;
    ImportPassResult pass;
};

// The Start import sequence: ask, find the import file and the host directory, take the busy
// flag, check, import, remove the area index, release the flag.
RunOutcome ImportRun(ImportContext& context, const RunRequest& request);

// The import file name in the DOS form messages show: spaces removed, upper-cased.
std::string DosFileName(const Charset& charset, std::string_view typed);

} // namespace kbl
