#pragma once

// What either program says, and with which exit status, when it cannot start (a command line
// or start-up setting it cannot take) or when something it cannot go on without failed
// beyond any message of its own. Both mains map their exceptions here, so kbl and kbl-import
// say the same of the same failure.

#include <string>
#include <string_view>

namespace kbl {

struct ProgramFailure {
    std::string text; // as the exception said it: a command line's own bytes may be in it
    std::string hint; // for a command line: where to read how it goes
    int exitStatus = 0;
};

// For the exception being handled; call it only inside a catch block. UsageError: its text
// and "Try 'PROGRAM --help'.", exit status 2; StartupError and CodePageError: their text, exit
// status 2; std::bad_alloc: "Not enough memory!", anything else "Internal error!", exit
// status 1.
ProgramFailure CurrentProgramFailure(std::string_view program);

} // namespace kbl
