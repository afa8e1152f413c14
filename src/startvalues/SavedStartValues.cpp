/*
 * Carries start values between one section of the settings file and the window's option set.
 * Reading goes through Checked, which tries each entry on its key's setter and stops at the first
 * bad one, so a SavedStartValues made here holds only known keys with accepted values; Over relies
 * on that. Saving runs the other way, and one refused value ends it before the file is touched.
 */
#include "SavedStartValues.h"

#include "Messages.h"
#include "SettingValues.h"

namespace kbl {

namespace {

SavedStartValues Checked(const std::string& path, const std::vector<IniEntry>& entries) {
    SavedStartValues saved;
    std::map<std::string, int, std::less<>> seen;
    // The setters are the only validators, so each value is set on a throwaway copy just to see
    // whether it throws.
    StartValues scratch = StartValues::BuiltIn();
    for (const IniEntry& entry : entries) {
        try {
            const StartValueKey* key = FindStartValueKey(entry.key);
            if (key == nullptr) {
                throw SettingError(UnknownStartValueText(entry.key));
            }
            if (const auto [first, added] = seen.emplace(entry.key, entry.line); !added) {
                throw SettingError(SettingTwiceText(entry.key, first->second));
            }
            key->set(scratch, entry.value, entry.key);
        } catch (const SettingError& e) {
            throw StartupError(InSettingsFileText(path, entry.line, e.what()));
        }
        saved.values.emplace(entry.key, entry.value);
    }
    return saved;
}

SavedStartValues FromValues(const std::string& path, const StartupValues& file) {
    const auto section = file.sections.find(kStartSection);
    return section == file.sections.end() ? SavedStartValues{} : Checked(path, section->second);
}

} // namespace

StartValues SavedStartValues::Over(StartValues base,
                                   const std::function<bool(std::string_view key)>& given) const {
    for (const auto& [name, value] : values) {
        // An empty function tests false, so the default argument applies every saved value.
        if (given && given(name)) {
            continue;
        }
        // Checked when read, so every key is known and every value taken.
        FindStartValueKey(name)->set(base, value, name);
    }
    return base;
}

SavedStartValues ReadSavedStartValues(const StartupOptions& startup) {
    return FromValues(startup.settings.path, startup.file);
}

SavedStartValues LoadSavedStartValues(const SettingsLocation& location, FileSystem& fs) {
    if (location.path.empty()) {
        return {};
    }
    return FromValues(location.path, ReadSettingsFile(fs, location.path));
}

SaveOutcome SaveStartValues(const SettingsLocation& location, const StartValues& values,
                            FileSystem& fs) {
    std::vector<SectionEntry> entries;
    StartValues checked = values;
    for (const StartValueKey& key : StartValueKeys()) {
        try {
            // The label goes in as the name, so a refusal speaks of the window's field and not of
            // the key.
            key.set(checked, key.get(values), key.label);
        } catch (const SettingError& e) {
            return {false, NotSavedText(e.what(), kSavingStartValues)};
        }
        // As the option writes it: "0365" in Max days is saved as 365.
        entries.push_back({std::string(key.key), key.get(checked)});
    }
    return SaveSection(location, kStartSection, entries, kSavingStartValues, fs);
}

SaveOutcome ForgetStartValues(const SettingsLocation& location, FileSystem& fs) {
    // No entry list at all asks for the section to go, unlike an empty list.
    return SaveSection(location, kStartSection, std::nullopt, kSavingStartValues, fs);
}

} // namespace kbl
