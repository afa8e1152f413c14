/*
 * Turns the text of one start-up setting into a checked value, or throws SettingError with a
 * message made from the name passed in. No state is kept between calls. A code page takes two
 * calls, its number first and then whether it fits, so a caller can answer the two failures
 * differently.
 */
#include "SettingValues.h"

#include "LocaleText.h"
#include "Messages.h"
#include "ParseDecimal.h"
#include "PathResolver.h"

namespace kbl {

namespace {

// Code pages are Windows code page numbers, which are 16-bit.
constexpr int kCodePageMax = 65535;

} // namespace

std::string WithTrailingSeparator(std::string directory) {
    // An empty name stays empty, as a separator would turn it into the root.
    if (directory.empty() || IsPathSeparator(directory.back())) {
        return directory;
    }
    // A backslash is added only when the name has one and no slash: C:\dos becomes C:\dos\, while
    // /srv/a\b and plain dos get a slash.
    const bool dosStyle =
        directory.find('\\') != std::string::npos && directory.find('/') == std::string::npos;
    directory.push_back(dosStyle ? '\\' : '/');
    return directory;
}

std::string HostPathFromValue(std::string_view name, std::string_view value) {
    // The limit is in characters, as the user counts them; the name itself stays bytes.
    if (const std::size_t n = CharacterCount(value); n > kHostPathMax) {
        throw SettingError(TakesHostDirText(name, kHostPathMax, n));
    }
    return WithTrailingSeparator(std::string(value));
}

std::pair<char, std::string> DriveFromValue(std::string_view name, std::string_view value) {
    const bool letter =
        value.size() >= 3 && value[1] == '=' &&
        ((value[0] >= 'A' && value[0] <= 'Z') || (value[0] >= 'a' && value[0] <= 'z'));
    if (!letter) {
        throw SettingError(TakesDriveText(name, value));
    }
    // Clearing bit 0x20 makes the letter upper case, 'c' (0x63) to 'C' (0x43), so both spellings
    // name one drive.
    return {static_cast<char>(value[0] & ~0x20), std::string(value.substr(2))};
}

int CodePageFromValue(std::string_view name, std::string_view value) {
    const auto page = ParseDecimal(value, 1, kCodePageMax);
    if (!page) {
        throw SettingError(TakesCodePageText(name, value));
    }
    return *page;
}

void CheckCodePageFits(std::string_view name, int page) {
    if (const auto problem = CodePageProblem(page)) {
        throw SettingError(CodePageUnfitText(name, *problem));
    }
}

int NumberFromValue(std::string_view name, std::string_view value, int low, int high,
                    std::size_t maxChars) {
    const auto number = ParseDecimal(value, low, high);
    // The length counts as typed: with maxChars 2, 007 is refused even where 7 is in range.
    if (maxChars != 0 && (value.size() > maxChars || !number)) {
        throw SettingError(TakesShortNumberText(name, low, high, maxChars, value));
    }
    if (!number) {
        throw SettingError(TakesNumberText(name, low, high, value));
    }
    return *number;
}

} // namespace kbl
