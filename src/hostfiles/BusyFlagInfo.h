#pragma once

// What a busy flag found in the host directory is: how old, what it says, whether it is this
// system's and whether a run of this system holds it now. Explains the busy message, and tells
// a flag left over by a killed run from one a program may still be working under.

#include "CodePage.h"
#include "HostDirectory.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kbl {

// A flag this system wrote and no run holds, older than this, looks left over.
inline constexpr std::int64_t kLeftOverFlagAge = std::int64_t{60} * 60;

struct BusyFlagInfo {
    bool present = false;
    bool regular = false;  // a regular file (not a directory, a FIFO, a dangling link)
    std::string entry;     // its name in the host directory
    bool readable = false; // it could be opened: identity and age are known
    FileIdentity identity;
    std::int64_t ageSeconds = 0;
    // Its first line, up to CR or LF, in the host's DOS set; nothing when it cannot be read.
    std::optional<std::string> firstLine;
    bool ours = false;          // says exactly what this system writes, and nothing more
    bool heldByLiveRun = false; // a run of this system holds its lock now

    bool LooksLeftOver() const { return ours && !heldByLiveRun && ageSeconds > kLeftOverFlagAge; }
};

// Reads the flag without changing it; `now` is in seconds since the epoch.
BusyFlagInfo InspectBusyFlag(const OpenedHostDirectory& host, std::int64_t now);

// Its age and first line (UTF-8), "KOBRAN.BSY was written 3 h 12 min ago and says: ...".
std::string BusyFlagDescription(const BusyFlagInfo& flag, const Charset& charset);
// The informative text of the busy message: the description, and when the flag looks left
// over, how to remove it. Empty when there is no flag.
// `hostDir` is the host directory as the run found it; `who` says whom the remedy is named for.
std::string BusyFlagDetail(const BusyFlagInfo& flag, const Charset& charset,
                           std::string_view hostDir, Speaker who = Speaker::Command);

// Seconds since the epoch, now.
std::int64_t SecondsNow();

} // namespace kbl
