/*
 * Works out, read-only, how far the host directory gets towards a usable area database, and words
 * the result for display. ReadHostStatus goes from setting to directory to entry to size and
 * returns at the first step that fails, with the state naming that step. The two text functions
 * take state and count as plain values, and StartImportDetail leaves the wording in its brackets
 * to DatabaseStateText.
 */
#include "HostStatus.h"

#include "Messages.h"
#include "RecordFormat.h"

namespace kbl {

HostStatus ReadHostStatus(const HostDirectory& host) {
    HostStatus status;
    // Filled in before the first return, so each outcome has a path to show; the entry's real
    // spelling replaces it once a file is found.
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
    // A failed open and a failed size query both end as an empty size, hence one state for the
    // two.
    const auto size = file ? file->Size() : std::nullopt;
    if (!size) {
        status.state = HostState::DatabaseUnreadable;
        return status;
    }
    status.state = HostState::Ready;
    // Integer division drops a partial record: 5100 bytes / 2535 gives 2 areas, with 30 bytes left
    // over.
    status.areas = *size / record::kSize;
    return status;
}

std::string StartImportDetail(std::string_view importFile, std::string_view databasePath,
                              HostState state, std::uint64_t areas) {
    const std::string shown = importFile.empty() ? "(no file name)" : std::string(importFile);
    return shown + " → " + std::string(databasePath) + " (" + DatabaseStateText(state, areas) + ")";
}

std::string DatabaseStateText(HostState state, std::uint64_t areas) {
    switch (state) {
    case HostState::NotSet:
        return "Kobranpath not set";
    case HostState::DirectoryMissing:
    case HostState::DatabaseMissing:
        return "not found";
    case HostState::DatabaseUnreadable:
        return "cannot be read";
    case HostState::Ready:
        return AreaCountText(areas);
    }
    // Reached only by a value outside the enumerators; a new state needs its own case above.
    return {};
}

} // namespace kbl
