#pragma once

// Start values saved in the settings file's [start] section, one key of StartValueKeys() a
// line:
//
//     [start]
//     keep = "1"
//     max-days = "365"
//     announce = "yes"
//
// The window saves and forgets them and starts from them; kbl-import takes them only under
// --start-values, for the options its command line does not give, so a cron job never changes
// because someone clicked in the window.

#include "FileSystem.h"
#include "SettingsFile.h"
#include "StartValues.h"
#include "StartupOptions.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kbl {

struct SavedStartValues {
    // Checked values by key, as written.
    std::map<std::string, std::string, std::less<>> values;

    bool empty() const { return values.empty(); }
    bool has(std::string_view key) const { return values.contains(key); }
    // `base` with each saved value whose key `given` does not name (all when it is empty).
    StartValues Over(StartValues base,
                     const std::function<bool(std::string_view key)>& given = {}) const;
};

// The [start] section of the settings file start-up read. Throws StartupError naming the file
// and the line of an unknown key, a key given twice or a value its option would not take.
SavedStartValues ReadSavedStartValues(const StartupOptions& startup);

// The same, read anew from the file of that location (none under --no-config).
SavedStartValues LoadSavedStartValues(const SettingsLocation& location,
                                      FileSystem& fs = SystemFileSystem());

// Writes every key's value under [start], in place of what was saved; refuses a value its
// option would not take (naming the window's field) and saves nothing then.
SaveOutcome SaveStartValues(const SettingsLocation& location, const StartValues& values,
                            FileSystem& fs = SystemFileSystem());

// Removes the [start] section, keeping every other line.
SaveOutcome ForgetStartValues(const SettingsLocation& location,
                              FileSystem& fs = SystemFileSystem());

} // namespace kbl
