#pragma once

// Removing a busy flag by hand, for one that a killed run left behind. Never while a run of
// this system holds it, and a flag another program wrote (it may be working under it) only
// when forced. It asks first, naming the flag's age and what it says.

#include "ImportContext.h"

namespace kbl {

// What becomes of a flag another program wrote: it stays (and the message says how to remove
// it all the same), it goes after the usual question, or a second question decides.
enum class ForeignFlag { Keep, Remove, Ask };

// Done once the flag went.
Outcome RemoveBusyFlagRun(ImportContext& context, ForeignFlag foreign);

} // namespace kbl
