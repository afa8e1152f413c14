#pragma once

// How the window keeps a host directory the user chose for later starts.

#include "SettingsFile.h"

#include <functional>
#include <optional>
#include <string>

namespace kbl::ui {

// Saves a chosen host directory (as the file system names it); answers why it could not, in
// words ready to show, or nothing when it is saved.
using HostDirSaver = std::function<std::optional<std::string>(const std::string& directory)>;

// Saves into the settings file at that location; none at all under --no-config, where a chosen
// directory holds until the program ends.
HostDirSaver SettingsFileSaver(const SettingsLocation& location);

} // namespace kbl::ui
