#pragma once

// SIGINT, SIGTERM, SIGHUP and SIGQUIT, turned into a stop request. The handler only records the
// signal (and wakes an event loop through a pipe); the run looks at the request between lines.

#include "StopRequest.h"

namespace kbl {

enum class StopSignalMode {
    // The signal ends the process as usual, except while a run holds the busy flag: then it is
    // recorded and the run stops at its next line boundary (the batch command).
    WhileHolding,
    // Every such signal is recorded; the program ends itself (the window).
    Always,
};

// Installs the handlers; a signal ignored when the program started (as under nohup) stays
// ignored. False when the wake-up pipe cannot be had.
[[nodiscard]] bool InstallStopSignalHandlers(StopSignalMode mode);

// The request the handlers record; the first signal is the one it answers.
StopRequest& ProcessStopRequest();

// Readable once a signal has been recorded, for an event loop to watch; -1 before the
// handlers are installed.
int StopSignalDescriptor();
// Empties it again, so an event loop is not woken twice for one signal.
void DrainStopSignalDescriptor();

} // namespace kbl
