#include "HostStatus.h"

#include "RecordFormat.h"

namespace kbl {

HostStatus ReadHostStatus(const HostDirectory& host) {
    HostStatus status;
    status.databasePath = host.hostPath() + std::string(kAreaFileName);
    if (host.hostPath().empty()) {
        return status;
    }
    const auto files = host.Open();
    if (!files) {
        status.state = HostState::DirectoryMissing;
        return status;
    }
    const auto found = files->Find(kAreaFileName);
    if (!found || files->directory().Kind(*found) != EntryKind::File) {
        status.state = HostState::DatabaseMissing;
        return status;
    }
    status.databasePath = files->PathOf(*found);
    // Opened as the run opens it: a FIFO put in its place cannot hold the window up.
    const auto file = files->directory().OpenRead(*found);
    const auto size = file ? file->Size() : std::nullopt;
    if (!size) {
        status.state = HostState::DatabaseUnreadable;
        return status;
    }
    status.state = HostState::Ready;
    status.areas = *size / record::kSize;
    return status;
}

} // namespace kbl
