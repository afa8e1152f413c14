#pragma once

// Waits for something to change in one directory: a file removed, renamed, written or closed
// there (inotify), or a stop signal. Where the directory cannot be watched (no inotify, a
// share that tells of no changes) it waits out its timeout instead, so a caller that backs off
// between its looks never polls busily and never waits for an event that cannot come.

#include <chrono>
#include <string>

namespace kbl {

class DirectoryWatch {
public:
    explicit DirectoryWatch(const std::string& directory);
    ~DirectoryWatch();
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    // Returns after a change, a stop signal (StopSignalDescriptor readable) or `timeout`,
    // whichever comes first; the caller looks again in each case.
    void Wait(std::chrono::milliseconds timeout);

    bool watching() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace kbl
