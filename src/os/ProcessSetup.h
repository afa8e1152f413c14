#pragma once

// What each program does first, before it opens anything.

#include "StopSignals.h"

namespace kbl {

// Each of the descriptors 0, 1 and 2 that is closed is opened on /dev/null, so no file opened
// later can take its number and receive the program's messages. False when that fails.
[[nodiscard]] bool OpenMissingStandardDescriptors();

// A closed pipe (SIGPIPE) or a file-size limit (SIGXFSZ) becomes a failed write, taken by the
// path every failed write takes, rather than the end of the process half-way through a run.
void IgnoreWriteSignals();

// All of the above, and the stop-signal handlers in the given mode; false when the process
// cannot be made safe to run.
[[nodiscard]] bool PrepareProcess(StopSignalMode mode);

} // namespace kbl
