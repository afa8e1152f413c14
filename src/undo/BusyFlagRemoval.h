#pragma once

// Removing a busy flag by hand, for one that a killed run left behind. Never while a run of
// this system holds it, and a flag another program wrote (it may be working under it) only
// when forced. It asks first, naming the flag's age and what it says.

#include "ImportContext.h"

namespace kbl {

// Done once the flag went.
Outcome RemoveBusyFlagRun(ImportContext& context, bool force);

} // namespace kbl
