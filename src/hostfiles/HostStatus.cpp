#include "hostfiles/HostStatus.h"

#include "hostfiles/RecordFormat.h"

namespace kbl {

HostStatus ReadHostStatus(const HostDirectory& host) {
    HostStatus status;
    status.databasePath = host.hostPath() + std::string(kAreaFileName);
    if (host.hostPath().empty()) {
        return status;
    }
    if (!host.Exists()) {
        status.state = HostState::DirectoryMissing;
        return status;
    }
    const auto found = host.Find(kAreaFileName);
    if (!found || host.fs().Kind(*found) != EntryKind::File) {
        status.state = HostState::DatabaseMissing;
        return status;
    }
    status.databasePath = *found;
    const auto file = host.fs().OpenRead(*found);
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
