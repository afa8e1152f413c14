/*
 * Pairs the values in CliOptions with the source each came from and turns the pairs into text.
 * EffectiveSettings gathers the rows in printing order: the settings file, the start-up options,
 * the keyed start values, then what belongs to a single import. SettingsReportText only formats
 * those rows. For start-up and keyed values the origin depends on which source gave one, not on
 * comparing values, so repeating the file's value on the command line still counts as the command
 * line.
 */
#include "SettingsReport.h"

#include "CliOptions.h"
#include "CommandTexts.h"
#include "IniFile.h"
#include "OptionLists.h"
#include "ShortText.h"
#include "StartValues.h"

namespace kbl::cli {

namespace {

std::string_view OriginText(SettingOrigin origin) {
    switch (origin) {
    case SettingOrigin::CommandLine:
        return kFromCommandLine;
    case SettingOrigin::SettingsFile:
        return kFromSettingsFile;
    case SettingOrigin::Locale:
        return kFromLocale;
    case SettingOrigin::StartValue:
        break;
    }
    return kFromStartValue;
}

// The command line beats the settings file, so a value given in both is reported as the command
// line's. `otherwise` applies only when neither gave it.
SettingOrigin OriginOf(bool onLine, bool inFile, SettingOrigin otherwise) {
    return onLine ? SettingOrigin::CommandLine : inFile ? SettingOrigin::SettingsFile : otherwise;
}

void AddStartup(std::vector<ShownSetting>& out, const StartupOptions& startup,
                const StartupValues& given) {
    const StartupValues& file = startup.file;
    out.push_back({"host-dir", startup.hostPath,
                   OriginOf(given.hostPath.has_value(), file.hostPath.has_value(),
                            SettingOrigin::StartValue)});
    for (const auto& [letter, directory] : startup.drives) {
        // A drive in this list that the command line did not give is taken to be the file's, hence
        // the plain true; the start value is never reached.
        out.push_back({"drive", std::string(1, letter) + "=" + directory,
                       OriginOf(given.drives.contains(letter), true, SettingOrigin::StartValue)});
    }
    out.push_back({"ansi-codepage", IntToText(startup.codePages.ansi),
                   OriginOf(given.ansiCodePage.has_value(), file.ansiCodePage.has_value(),
                            SettingOrigin::Locale)});
    out.push_back({"oem-codepage", IntToText(startup.codePages.oem),
                   OriginOf(given.oemCodePage.has_value(), file.oemCodePage.has_value(),
                            SettingOrigin::Locale)});
}

} // namespace

std::vector<ShownSetting> EffectiveSettings(const CliOptions& options, const StartupValues& given,
                                            const std::function<bool(std::string_view)>& onLine,
                                            const std::function<bool(std::string_view)>& saved) {
    std::vector<ShownSetting> out;
    const StartupOptions& startup = options.startup;
    const bool named = startup.settings.source == SettingsSource::CommandLine;
    const bool none = startup.settings.source == SettingsSource::None;
    // Running without a settings file is itself reported as a command-line choice, and the text
    // standing in for the path is marked as a placeholder.
    out.push_back({"config", none ? std::string(kNoSettingsFile) : startup.settings.path,
                   named || none ? SettingOrigin::CommandLine : SettingOrigin::StartValue, none});
    AddStartup(out, startup, given);
    const StartValues values{options.options, options.fileType, options.format};
    for (const StartValueKey& key : StartValueKeys()) {
        out.push_back({std::string(key.key), key.get(values),
                       OriginOf(onLine(key.key), saved(key.key), SettingOrigin::StartValue)});
    }
    // One import's own: from the command line, or out of the list.
    const ImportOptions& o = options.options;
    // Without its overwrite flag an option's text is ignored, even when it is not empty, and a
    // placeholder is shown instead.
    const auto fixed = [&](const char* name, bool overwrite, const std::string& text) {
        out.push_back({name, overwrite ? text : std::string(kFromTheList),
                       overwrite ? SettingOrigin::CommandLine : SettingOrigin::StartValue,
                       !overwrite});
    };
    fixed("desc", o.CB_OverwriteDesc, o.E_Desc);
    fixed("dest", o.CB_OverwriteDest, o.E_Dest);
    fixed("group", o.CB_OverwriteGroup, o.E_Group);
    // The value itself decides the origin here: yes counts as the command line's, no as the start
    // value.
    out.push_back({"create-dirs", options.createDirs ? "yes" : "no",
                   options.createDirs ? SettingOrigin::CommandLine : SettingOrigin::StartValue});
    if (!options.member.empty()) {
        out.push_back({"member", options.member, SettingOrigin::CommandLine});
    }
    if (!options.importFile.empty()) {
        out.push_back({"list", options.importFile, SettingOrigin::CommandLine});
    }
    return out;
}

std::string SettingsReportText(const std::vector<ShownSetting>& settings) {
    std::string text;
    for (const ShownSetting& setting : settings) {
        // A placeholder is a phrase, not a value, so it skips IniValueText.
        text += setting.name + " = " +
                (setting.placeholder ? setting.value : IniValueText(setting.value)) + "  (" +
                std::string(OriginText(setting.origin)) + ")\n";
    }
    return text;
}

} // namespace kbl::cli
