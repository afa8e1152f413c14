#pragma once

// The batch command's own options, each mapped onto the main window control it stands for, so
// the engine's one conversion path fills the record.

#include "import/ImportOptions.h"
#include "platform/CodePage.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace kbl::cli {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CliOptions {
    bool help = false;
    bool version = false;
    bool list = false;
    bool yes = false;
    bool dryRun = false;
    std::string fileType;   // text of the file type list
    ImportOptions options;  // in the ANSI code page, like the window's texts
    std::string importFile; // as given: a file name, not converted
};

// args without the program name and without the start-up options. Throws UsageError.
CliOptions ParseCliOptions(const std::vector<std::string>& args, const Charset& charset);

std::string UsageText();

} // namespace kbl::cli
