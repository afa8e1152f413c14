#pragma once

// kbl-import --wait: waits, without holding anything, until neither the busy flag nor another
// program's lock on the area database is in the host directory, for at most a given time.

#include "HostDirectory.h"
#include "StopRequest.h"

#include <chrono>

namespace kbl {

enum class HostWaitEnd {
    Free,     // nothing in the way now (or nothing to wait for: the run says what is wrong)
    TimedOut, // still busy when the time was up; the run then says busy as it always does
    Stopped,  // a stop signal came: the request's Signal() tells which
};

// Looks at once, then after each change in the directory and at least every two seconds
// (back-off from a tenth of a second), so a lock that goes without a trace is seen too.
HostWaitEnd WaitForFreeHost(const HostDirectory& host, std::chrono::milliseconds limit,
                            StopRequest& stop);

// Whether the flag or another program's lock on the area database is there now.
bool HostIsBusy(const OpenedHostDirectory& files);

} // namespace kbl
