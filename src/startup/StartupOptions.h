#pragma once

// The start-up settings every program of the project shares: host directory, drive table, the
// code-page pair, and the settings file they may come from. Each is taken from the command
// line, else from the settings file, else from the locale.

#include "CodePage.h"
#include "Environment.h"
#include "FileSystem.h"
#include "PathResolver.h"
#include "SettingValues.h"
#include "SettingsFile.h"

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace kbl {

struct StartupOptions {
    std::string hostPath; // ends with a separator when not empty
    DriveMap drives;
    CodePagePair codePages;
    // The settings file read at start; the window saves a chosen host directory there.
    SettingsLocation settings;
    // What that file says, its sections too; empty when none was read.
    StartupValues file;
};

// What the command line says about them.
struct StartupArgs {
    StartupValues values;
    std::optional<std::string> configFile;
    bool noConfig = false;
};

// Defines --host-dir, --drive, --ansi-codepage, --oem-codepage, --config and --no-config on a
// program's command line, in the help group "Start-up settings". A malformed value ends the parse
// with UsageError, a code page that cannot serve with StartupError.
void AddStartupOptions(CLI::App& app, StartupArgs& args);

// The command line's settings, then the settings file's, then the locale's code pages (of the
// locale named by LC_ALL, LC_CTYPE or LANG, whether or not it is installed). Throws
// StartupError when the settings file cannot be taken.
StartupOptions ResolveStartupOptions(const StartupArgs& args, const Environment& env,
                                     FileSystem& fs);

// The command line of a program that takes the start-up options and at most one list to start
// with (the window).
struct StartupCommandLine {
    bool help = false;
    std::string helpText;
    bool version = false;
    StartupOptions startup; // when not help
    std::string importFile; // the list named on the line, as given; empty when none
};

// Throws UsageError or StartupError.
StartupCommandLine ParseStartupCommandLine(const std::string& program,
                                           const std::vector<std::string>& args,
                                           const Environment& env, FileSystem& fs);

} // namespace kbl
