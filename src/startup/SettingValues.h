#pragma once

// The start-up settings' values and their checks, shared by the command line and the settings
// file so both take exactly the same values and say the same about a wrong one.

#include "CodePage.h"
#include "IniFile.h"
#include "PathResolver.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace kbl {

// The longest host directory a user may give (as given, before a separator is added).
inline constexpr std::size_t kHostPathMax = 240;

// A start-up setting the programs cannot start with (exit status 2); the text says which.
class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value a setting does not take; the text names the setting and says what it takes.
class SettingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one source (the command line or the settings file) says; nothing where it is silent.
struct StartupValues {
    std::optional<std::string> hostPath; // ends with a separator when not empty
    DriveMap drives;
    std::optional<int> ansiCodePage;
    std::optional<int> oemCodePage;
    // The settings file's sections, by name, as read: the layers that use a section check its
    // entries (the start values in [start]).
    std::map<std::string, std::vector<IniEntry>, std::less<>> sections;
};

// Makes sure a non-empty directory name ends with a separator, in the name's own style.
std::string WithTrailingSeparator(std::string directory);

// Each check takes the setting's name as the user wrote it ("--host-dir", "host-dir") for its
// message, and throws SettingError.
std::string HostPathFromValue(std::string_view name, std::string_view value);
std::pair<char, std::string> DriveFromValue(std::string_view name, std::string_view value);
int CodePageFromValue(std::string_view name, std::string_view value);
void CheckCodePageFits(std::string_view name, int page);
// A number from low to high, and of at most maxChars characters when that is not 0: the
// window's number fields as an option or a saved start value takes them.
int NumberFromValue(std::string_view name, std::string_view value, int low, int high,
                    std::size_t maxChars = 0);

} // namespace kbl
