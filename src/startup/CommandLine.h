#pragma once

// What both programs' command lines share on top of CLI11: the rules for option values, the
// translation of CLI11's errors into this system's words, and the help layout.

#include <stdexcept>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace kbl {

// A command line the program cannot take; exit status 2, with a pointer to --help.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses args (the program name excluded) with the app; false when --help was asked for, which
// wins over anything else on the line.
// Before CLI11 sees them: an option that takes a value must get one, and none of the app's own
// option names serves as one ("--desc --host-dir" is an error, where CLI11 would take the text
// "--host-dir"; "--desc=--host-dir" means that text); "--desc=" means the empty text, where
// CLI11 would take the next argument. Any other value may start with '-' ("--use-aka -1"), and
// "--" ends the options. Throws UsageError; an option's own check may throw what it likes.
bool ParseCommandLine(CLI::App& app, const std::vector<std::string>& args);

// Help as: the usage lines, the description, the option groups in the order the options
// were defined in (a positional shown first in its group), then the closing text. Options show
// their type name ("--group 0..255"), nothing else.
void SetHelpLayout(CLI::App& app, std::string usage, std::string closing);

} // namespace kbl
