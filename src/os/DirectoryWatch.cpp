#include "DirectoryWatch.h"

#include "StopSignals.h"

#include <cstdint>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace kbl {

DirectoryWatch::DirectoryWatch(const std::string& directory) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Not the opening and closing of files for reading: the caller's own looks would wake it.
    constexpr std::uint32_t kChanges = IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                       IN_CREATE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
    if (fd_ >= 0 && ::inotify_add_watch(fd_, directory.c_str(), kChanges) < 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

DirectoryWatch::~DirectoryWatch() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void DirectoryWatch::Wait(std::chrono::milliseconds timeout) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {StopSignalDescriptor(), POLLIN, 0}};
    (void)::poll(fds, 2, static_cast<int>(timeout.count())); // negative descriptors are skipped
    if (fd_ >= 0 && (fds[0].revents & POLLIN) != 0) {
        // The events only said that something changed; the caller looks for itself.
        char buffer[4096];
        while (::read(fd_, buffer, sizeof buffer) > 0) {
        }
    }
}

} // namespace kbl
