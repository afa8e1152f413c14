#pragma once

// The start-up settings every program of the project shares: host directory, drive table and
// the code-page pair.

#include "platform/CodePage.h"
#include "platform/PathResolver.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace kbl {

inline constexpr std::size_t kHostPathMax = 240;

class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StartupOptions {
    std::string hostPath; // ends with a separator when not empty
    DriveMap drives;
    CodePagePair codePages;
};

// Takes the start-up options out of args (the program name excluded) and leaves the rest, in
// order, for the caller. Throws StartupError on a malformed or out-of-range value.
StartupOptions ParseStartupOptions(std::vector<std::string>& args, std::string_view localeName);

// The help lines for the options above, for --help texts.
std::string StartupOptionsHelp();

// Makes sure a non-empty directory name ends with a separator, in the name's own style.
std::string WithTrailingSeparator(std::string directory);

} // namespace kbl
