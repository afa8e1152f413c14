#pragma once

// Undo of the newest import the journal keeps: the database cut back to its size before that
// import, once it is proven that nothing else changed (see UndoCheck). It asks first, naming
// what goes; the proof is made under the busy flag before the question and again, with the
// database locked, before the cut. Afterwards the directories the import made that are still
// empty and the area index go, and the journal keeps the imports before it (none left: it goes
// too), for the next undo.

#include "ImportContext.h"

namespace kbl {

struct UndoRequest {
    bool dryRun = false; // prove and say what would go; change nothing
};

// Done once the areas were removed (and the cut synced), or a dry run said what would go.
Outcome UndoRun(ImportContext& context, const UndoRequest& request);

// Whether the host directory holds a journal an undo can read, for a menu to say beforehand
// that there is nothing to undo. Reads only; the run still proves everything.
bool HasUndoJournal(const HostDirectory& host);

} // namespace kbl
