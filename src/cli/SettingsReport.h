#pragma once

// What kbl-import --show-settings prints: every setting and option an import would use, each
// with where its value came from.

#include "StartupOptions.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kbl::cli {

struct CliOptions;

enum class SettingOrigin { CommandLine, SettingsFile, StartValue, Locale };

struct ShownSetting {
    std::string name;  // the option's long name: "max-days"
    std::string value; // as the option takes it (UTF-8)
    SettingOrigin origin;
    bool placeholder = false; // `value` says where it comes from and is shown as it stands
};

// `given` are the start-up settings of the command line; `onLine` tells whether the command
// line gave an option (by its long name); `saved` whether a value came from [start].
std::vector<ShownSetting> EffectiveSettings(const CliOptions& options, const StartupValues& given,
                                            const std::function<bool(std::string_view)>& onLine,
                                            const std::function<bool(std::string_view)>& saved);

// One line each: "max-days = 365  (settings file)".
std::string SettingsReportText(const std::vector<ShownSetting>& settings);

} // namespace kbl::cli
