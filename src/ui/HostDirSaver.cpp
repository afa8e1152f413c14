/*
 * Makes the function that saves a host directory, which returns nothing on success and the message
 * on failure.
 */
#include "HostDirSaver.h"

namespace kbl::ui {

HostDirSaver SettingsFileSaver(const SettingsLocation& location) {
    if (location.source == SettingsSource::None) {
        // An empty function means there is nowhere to save, so test it before calling.
        return {};
    }
    // The location is copied in, so the function may outlive the caller's.
    return [location](const std::string& directory) -> std::optional<std::string> {
        const SaveOutcome saved = SaveHostDir(location, directory);
        return saved ? std::nullopt : std::optional<std::string>(saved.message);
    };
}

} // namespace kbl::ui
