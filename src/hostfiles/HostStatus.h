#pragma once

// What can be told about the host directory without changing anything: whether it is set and
// there, where its area database is and how many areas it holds. The window's status line and
// the "Start import?" question show it.

#include "HostDirectory.h"
#include "Messages.h"

#include <cstdint>
#include <string>

namespace kbl {

struct HostStatus {
    HostState state = HostState::NotSet;
    // The database as found on disk; else the host path and FAREAS.KBN as spelt.
    std::string databasePath;
    // Whole records: a partial record at the end (a write cut short) is no area.
    std::uint64_t areas = 0;
};

// Takes one size, never reads the records, so it costs the same for any database.
HostStatus ReadHostStatus(const HostDirectory& host);

} // namespace kbl
