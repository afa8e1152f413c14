#pragma once

// Reading the area database for a listing, as kbl-import --list and the window's Areas table
// both do: the host directory found and opened, the database read a record at a time, and
// only the areas whose tag matches the pattern passed on.

#include "AreaRecord.h"
#include "CodePage.h"
#include "HostDirectory.h"
#include "MessageBoxes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kbl {

struct ListingSteps {
    // The host directory is open; `busy`: its busy flag is there, so the file may be changing.
    std::function<void(bool busy)> opened;
    // The first record has been read, whether its tag matches or not: a listing's head comes
    // now, so that an error is never preceded by it.
    std::function<void()> started;
    // Each record whose tag matches, with its index in the file (from 0).
    std::function<void(std::int64_t index, const AreaRecord& record)> row;
    // A failure is about to be said: what was written so far goes out first.
    std::function<void()> failing;
};

// Reads the database of the host directory; `tagPattern` (UTF-8, see TagPattern) lets only the
// matching areas through, all of them without one. Says itself why it failed, and answers
// whether the whole file was read.
bool ListAreas(const HostDirectory& host, const Charset& charset,
               const std::optional<std::string>& tagPattern, MessageBoxes& boxes,
               const ListingSteps& steps);

} // namespace kbl
