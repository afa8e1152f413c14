#pragma once

// The settings file both programs read at start-up: $XDG_CONFIG_HOME/kbl/kbl.ini
// (~/.config/kbl/kbl.ini when that is unset), or the file --config names, or none under
// --no-config. It holds the start-up settings only, one a line:
//
//     # the KOBRAN directory
//     host-dir = "/srv/kobran #2"
//     drive = C=/srv/dos/c
//     drive = D=/mnt/cdrom
//     oem-codepage = 850
//
// For the window, saving a host directory the user chose:
//
//     const SaveOutcome saved = SaveHostDir(startup.settings, chosenDirectory);
//     if (!saved) {
//         ShowError(saved.message); // English, ready to show as it is
//     }
//
// `startup.settings` is the SettingsLocation that start-up settled on (in StartupOptions), so
// the directory goes to the file the programs read. The directory is bytes as the file system
// names it (QFile::encodeName of a chosen QString), as given: no separator needs adding. The
// caller decides what the running window uses; SaveHostDir only writes the file.

#include "Environment.h"
#include "FileSystem.h"
#include "SettingValues.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

enum class SettingsSource {
    None,        // --no-config
    DefaultFile, // $XDG_CONFIG_HOME/kbl/kbl.ini or ~/.config/kbl/kbl.ini
    CommandLine, // --config FILE
};

struct SettingsLocation {
    SettingsSource source = SettingsSource::None;
    // Empty for None, and for DefaultFile when neither XDG_CONFIG_HOME nor HOME is set.
    std::string path;

    bool operator==(const SettingsLocation&) const = default;
};

// Where the default file is for this environment.
SettingsLocation DefaultSettingsLocation(const Environment& env);

// The sections a settings file may have besides its start-up settings.
inline constexpr std::string_view kStartSection = "start";
// Every section the file may have; any other is an error on its line.
std::span<const std::string_view> SettingsSections();

// The settings the file holds, checked as the command line checks them, and its sections'
// entries as they stand; a missing file holds none. Throws StartupError naming the file (and the
// line) for anything it cannot take: a malformed line, an unknown or repeated setting, a wrong
// value, a file it cannot read.
StartupValues ReadSettingsFile(FileSystem& fs, const std::string& path);

struct SaveOutcome {
    bool saved = false;
    std::string message; // why not, when not saved

    explicit operator bool() const { return saved; }
};

// Sets host-dir in the settings file of that location, keeping every other line and comment;
// creates the file (and for the default location its folder) when missing. Writes a new file
// beside it, syncs it, reads it back through the same reader and only then puts it in place,
// so the file is never half-written and a directory that would not come back identical is not
// saved. Follows a symbolic link to the file it points at.
SaveOutcome SaveHostDir(const SettingsLocation& location, std::string_view directory,
                        FileSystem& fs = SystemFileSystem());

// Another change of the settings file than its host directory (the window's recent lists).
struct SettingsRewrite {
    std::string_view what; // what the change keeps, as its failures name it (kSavingRecentLists)
    // The new text of the file from its old one (empty for a missing file).
    std::function<std::string(const std::string& text)> change;
    // Whether the new file's text, as it reads back, holds what was meant.
    std::function<bool(std::string_view text)> readsBack;
};

// Rewrites the settings file of that location with SaveHostDir's care; the new text must give
// the same start-up settings as the old one, or nothing is saved.
SaveOutcome RewriteSettingsFile(const SettingsLocation& location, const SettingsRewrite& rewrite,
                                FileSystem& fs = SystemFileSystem());

// The whole text of the file, or nothing when it cannot be read.
std::optional<std::string> SettingsFileText(FileSystem& fs, const std::string& path);
// One `key = value` of a section as it is to be saved.
struct SectionEntry {
    std::string key;
    std::string value;
};

// Puts the section with these entries into the settings file of that location, in place of
// the one there (or after everything else), keeping every other line; with nothing, removes
// the section. `what` names it in messages (kSavingStartValues). Written, read back and put in
// place with RewriteSettingsFile.
SaveOutcome SaveSection(const SettingsLocation& location, std::string_view name,
                        const std::optional<std::vector<SectionEntry>>& entries,
                        std::string_view what, FileSystem& fs = SystemFileSystem());

} // namespace kbl
