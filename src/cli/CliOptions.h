#pragma once

// The batch command's command line: the start-up options, the import file and one option per
// main window control, each mapped onto the control it stands for, so the engine's one
// conversion path fills the record.

#include "CodePage.h"
#include "CommandLine.h"
#include "ImportOptions.h"
#include "ListFormat.h"
#include "LocaleText.h"
#include "OutputForm.h"
#include "SettingsReport.h"
#include "StartupOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace kbl::cli {

using kbl::UsageError;

// --wait takes up to a day.
inline constexpr int kMaxWaitSeconds = 24 * 60 * 60;

struct CliOptions {
    bool help = false;
    bool version = false;
    bool list = false;
    bool yes = false;
    bool dryRun = false;
    bool strict = false;
    bool undo = false;                     // take the last import back
    bool history = false;                  // list the undo history
    bool removeBusyFlag = false;           // remove a left-over KOBRAN.BSY
    bool force = false;                    // ... even one another program wrote
    bool noJournal = false;                // write no undo journal for this import
    bool startValues = false;              // take the window's saved start values
    bool showSettings = false;             // print the settings and options, import nothing
    std::vector<ShownSetting> shown;       // for showSettings
    OutputForm output = OutputForm::Table; // of --list, --history and --dry-run
    std::optional<std::string> tagPattern; // --list shows only the tags it matches (UTF-8)
    StartupOptions startup;                // not read for --help and --version
    std::string fileType;                  // text of the file type list
    ListFormat format = ListFormat::Semicolon;
    bool createDirs = false;
    int waitSeconds = 0;  // --wait: how long to wait for a busy host to be free
    bool quiet = false;   // no progress bar and no summary; errors still
    bool verbose = false; // name each area an import added
    // The window's controls; the texts are UTF-8, as the window gives them too.
    ImportOptions options;
    std::string importFile; // as given: a file name, not converted
    std::string member;     // --member: the list's name inside an archive, as the archive has it
};

// What start-up reads besides the arguments.
struct CliContext {
    const Environment& env;
    FileSystem& fs;
    const LocaleText& locale; // the arguments' character set
};

// args without the program name. Throws UsageError, or StartupError for a settings file or a
// code page the command cannot start with.
CliOptions ParseCliOptions(const std::vector<std::string>& args, const CliContext& context);

std::string UsageText();

} // namespace kbl::cli
