#pragma once

// What a pass makes besides the records, each only when asked for: destinations from the Dest
// text's placeholders (their names kept clear of the database's destinations and the disk's
// entries) and the notes of the new areas' directories.

#include "AreaDatabase.h"
#include "DestinationMaker.h"
#include "DirectoryCreator.h"
#include "HostDirectory.h"
#include "ImportContext.h"
#include "ImportOptions.h"
#include "NewDirectories.h"

#include <optional>

namespace kbl {

struct MadeDestinations {
    MadeDestinations(ImportContext& context, const OpenedHostDirectory& host,
                     const ImportOptions& options, bool createDirectories);
    MadeDestinations(const MadeDestinations&) = delete;
    MadeDestinations& operator=(const MadeDestinations&) = delete;

    // For the database's opening: its destinations take their names, when names are made.
    AreaDatabase::RecordVisitor Visitor();

    std::optional<DirectoryCreator> creator;
    std::optional<DestinationMaker> destinations;
    std::optional<NewDirectories> directories;
};

} // namespace kbl
