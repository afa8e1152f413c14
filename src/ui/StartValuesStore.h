#pragma once

// Where the window keeps the start values the user saved: the settings file's [start].

#include "SavedStartValues.h"
#include "SettingsFile.h"

#include <functional>

namespace kbl::ui {

struct StartValuesStore {
    // What is saved now; throws StartupError for a settings file it cannot take.
    std::function<SavedStartValues()> load;
    std::function<SaveOutcome(const StartValues&)> save;
    std::function<SaveOutcome()> forget;

    // None under --no-config, where nothing is saved.
    explicit operator bool() const { return static_cast<bool>(load); }
};

// The settings file at that location; none at all under --no-config.
StartValuesStore SettingsFileStartValues(const SettingsLocation& location);

} // namespace kbl::ui
