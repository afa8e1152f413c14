#pragma once

#include "hostfiles/HostDirectory.h"
#include "import/ProgressDisplay.h"
#include "platform/CodePage.h"
#include "platform/MessageBoxes.h"

namespace kbl {

// What a run works with: the character sets, the host directory and the front end's boxes and
// progress display. All of it outlives the run.
struct ImportContext {
    const Charset& charset;
    const HostDirectory& host;
    MessageBoxes& boxes;
    ProgressDisplay& progress;
};

} // namespace kbl
