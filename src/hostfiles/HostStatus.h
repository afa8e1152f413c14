#pragma once

// What can be told about the host directory without changing anything: whether it is set and
// there, where its area database is and how many areas it holds. The window's status line and
// the "Start import?" question show it.

#include "HostDirectory.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kbl {

// How the host directory and its area database stand, as the window's status line and the
// informative text of "Start import?" tell it.
enum class HostState {
    NotSet,             // the host path is empty
    DirectoryMissing,   // it names no directory
    DatabaseMissing,    // the directory holds no FAREAS.KBN file
    DatabaseUnreadable, // there, but its size cannot be had
    Ready,
};

struct HostStatus {
    HostState state = HostState::NotSet;
    // The database as found on disk; else the host path and FAREAS.KBN as spelt.
    std::string databasePath;
    // Whole records: a partial record at the end (a write cut short) is no area.
    std::uint64_t areas = 0;
};

// Takes one size, never reads the records, so it costs the same for any database.
HostStatus ReadHostStatus(const HostDirectory& host);

// Which list goes into which database, e.g. "areas.txt → /srv/kobran/FAREAS.KBN (1,234 areas)".
// UTF-8, with the names as the file system has them.
std::string StartImportDetail(std::string_view importFile, std::string_view databasePath,
                              HostState state, std::uint64_t areas);

// What the texts of a host status say of the database after its name: "1,234 areas",
// "not found".
std::string DatabaseStateText(HostState state, std::uint64_t areas);

} // namespace kbl
