#pragma once

// The busy flag held around a piece of work: what is said meanwhile is kept and shown once the
// flag is released, since a box left open would keep the host out for as long as nobody
// answers it; and a termination signal waits for the work's end.

#include "ImportContext.h"

#include <functional>

namespace kbl {

// Runs `work` with the flag held, on a context whose boxes keep what is said. False when the
// flag could not be taken (its message shown).
bool WhileHoldingFlag(ImportContext& context, const OpenedHostDirectory& files,
                      const std::function<void(ImportContext& held)>& work);

} // namespace kbl
