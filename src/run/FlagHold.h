#pragma once

// The busy flag held around a piece of work: what is said meanwhile is kept and shown once the
// flag is released, since a box left open would keep the host out for as long as nobody
// answers it; and a termination signal waits for the work's end.

#include "ImportContext.h"

#include <functional>

namespace kbl {

// Whether work that only reads may go on without the flag where the host directory does not
// let it be written: a preview of a read-only share, say.
enum class FlagNeed { Always, UnlessReadOnly };

// Runs `work` with the flag held, on a context whose boxes keep what is said. False when the
// flag could not be taken (its message shown). With UnlessReadOnly, *withoutFlag (when given)
// is set before work runs, true where it runs without the flag.
bool WhileHoldingFlag(ImportContext& context, const OpenedHostDirectory& files,
                      const std::function<void(ImportContext& held)>& work,
                      FlagNeed need = FlagNeed::Always, bool* withoutFlag = nullptr);

} // namespace kbl
