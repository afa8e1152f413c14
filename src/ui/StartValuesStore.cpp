/*
 * Binds a settings location to the load, save and forget calls, each holding its own copy, so the
 * store outlives the argument.
 */
#include "StartValuesStore.h"

namespace kbl::ui {

StartValuesStore SettingsFileStartValues(const SettingsLocation& location) {
    if (location.source == SettingsSource::None) {
        return {};
    }
    return {[location] { return LoadSavedStartValues(location); },
            [location](const StartValues& values) { return SaveStartValues(location, values); },
            [location] { return ForgetStartValues(location); }};
}

} // namespace kbl::ui
