/*
 * Polls the host directory until it is free, a signal arrives or the time is up. WaitForFreeHost
 * opens the directory once and asks HostIsBusy about that same handle in each round, sleeping on a
 * directory watch in between.
 */
#include "HostWait.h"

#include "DirectoryWatch.h"

#include <algorithm>

namespace kbl {

bool HostIsBusy(const OpenedHostDirectory& files) {
    if (files.Find(kBusyFileName)) {
        return true;
    }
    const auto name = files.Find(kAreaFileName);
    if (!name) {
        return false;
    }
    // A database that cannot be opened counts as not busy, so waiting is not prolonged by it.
    const auto database = files.directory().OpenRead(*name);
    return database && database->LockedElsewhere();
}

HostWaitEnd WaitForFreeHost(const HostDirectory& host, std::chrono::milliseconds limit,
                            StopRequest& stop) {
    using Clock = std::chrono::steady_clock;
    const auto files = host.Open();
    if (!files || !HostIsBusy(*files)) {
        return HostWaitEnd::Free;
    }
    // Signals are taken as a stop request while waiting, so the wait ends by itself, cleanly.
    stop.Holding(true);
    // Set up before the loop looks again, so a host freed since the first look is noticed without
    // a sleep.
    DirectoryWatch watch(files->path());
    const auto deadline = Clock::now() + limit;
    std::chrono::milliseconds step(100);
    HostWaitEnd end = HostWaitEnd::TimedOut;
    for (;;) {
        // Asked before the busy check, so a stop wins even if the host has just become free.
        if (stop.Signal() != 0) {
            end = HostWaitEnd::Stopped;
            break;
        }
        if (!HostIsBusy(*files)) {
            end = HostWaitEnd::Free;
            break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            break;
        }
        watch.Wait(std::min(step, left));
        // The sleeps run 100, 200, 400, 800, 1600 and then 2000 ms, each cut to the time left.
        step = std::min(step * 2, std::chrono::milliseconds(2000));
    }
    stop.Holding(false);
    return end;
}

} // namespace kbl
