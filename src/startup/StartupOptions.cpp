/*
 * Merges the command line, the settings file and the locale into the options a program starts
 * with. Parsing comes first: option callbacks check their values and store them in StartupArgs,
 * where a setting not given stays empty. ResolveStartupOptions then picks the settings file from
 * those arguments and fills the gaps from it, and code pages still open from the locale. Help and
 * version requests return before that step, so a bad settings file cannot stop them.
 */
#include "StartupOptions.h"

#include "CommandLine.h"
#include "LocaleText.h"
#include "Messages.h"

#include <CLI/CLI.hpp>

namespace kbl {

namespace {

constexpr const char* kStartupGroup = "Start-up settings";

// A value check's complaint about the command line is a usage error.
template <class Check> auto Checked(Check check) {
    try {
        return check();
    } catch (const SettingError& e) {
        throw UsageError(e.what());
    }
}

// The callback keeps a reference to page and runs during parsing, so page must outlive that.
void AddCodePageOption(CLI::App& app, const std::string& name, std::optional<int>& page,
                       const std::string& description) {
    app.add_option_function<std::string>(
           name,
           [name, &page](const std::string& value) {
               const int number = Checked([&] { return CodePageFromValue(name, value); });
               try {
                   // Text that is no number from 1 to 65535, such as 0, is a usage error above; a
                   // number in range that does not fit is a StartupError instead.
                   CheckCodePageFits(name, number);
               } catch (const SettingError& e) {
                   throw StartupError(e.what());
               }
               page = number;
           },
           description)
        ->type_name("N")
        ->group(kStartupGroup);
}

} // namespace

void AddStartupOptions(CLI::App& app, StartupArgs& args) {
    StartupValues& values = args.values;
    app.add_option_function<std::string>(
           "--host-dir",
           [&values](const std::string& v) {
               values.hostPath = Checked([&] { return HostPathFromValue("--host-dir", v); });
           },
           "the KOBRAN directory, holding FAREAS.KBN (up to 240 characters)")
        ->type_name("DIR")
        ->group(kStartupGroup);
    // TakeAll overrides the app's last-one-wins default, so C=/a and D=/b both stay. For a
    // repeated letter the later directory replaces the earlier, where the settings file refuses
    // the repeat.
    app.add_option("--drive")
        ->each([&values](const std::string& v) {
            auto [letter, directory] = Checked([&] { return DriveFromValue("--drive", v); });
            values.drives[letter] = std::move(directory);
        })
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->description("let the DOS drive X: stand for DIR (repeatable)")
        ->type_name("X=DIR")
        ->group(kStartupGroup);
    AddCodePageOption(app, "--ansi-codepage", values.ansiCodePage,
                      "Windows code page of window texts and \"WINDOWS ANSI\" lists");
    AddCodePageOption(app, "--oem-codepage", values.oemCodePage,
                      "DOS code page of the host's files and \"DOS ASCII\" lists");
    CLI::Option* config = app.add_option_function<std::string>(
                                 "--config",
                                 [&args](const std::string& v) {
                                     // ResolveStartupOptions takes an empty path to mean no file,
                                     // so it would silently skip reading one.
                                     if (v.empty()) {
                                         throw UsageError(NeedsValueText("--config", "FILE"));
                                     }
                                     args.configFile = v;
                                 },
                                 "read the settings file FILE instead of the usual one")
                              ->type_name("FILE")
                              ->group(kStartupGroup);
    app.add_flag("--no-config", args.noConfig, "read no settings file")
        ->excludes(config)
        ->group(kStartupGroup);
}

StartupOptions ResolveStartupOptions(const StartupArgs& args, const Environment& env,
                                     FileSystem& fs) {
    StartupOptions options;
    if (args.configFile) {
        options.settings = {SettingsSource::CommandLine, *args.configFile};
    } else if (!args.noConfig) {
        options.settings = DefaultSettingsLocation(env);
    }
    // The path is empty under --no-config, and when the environment gives no place for a default
    // file.
    if (!options.settings.path.empty()) {
        options.file = ReadSettingsFile(fs, options.settings.path);
    }
    const StartupValues& file = options.file;
    const StartupValues& given = args.values;
    // A value that is present wins even when empty, so an empty host directory from the command
    // line overrides the file's.
    options.hostPath = given.hostPath.value_or(file.hostPath.value_or(""));
    options.drives = file.drives;
    // Drives merge letter by letter: C=/a and D=/b in the file with C=/x given yield C=/x and
    // D=/b.
    for (const auto& [letter, directory] : given.drives) {
        options.drives[letter] = directory;
    }
    const CodePagePair locale = DefaultCodePagesForLocale(CtypeLocaleName(env));
    options.codePages.ansi = given.ansiCodePage.value_or(file.ansiCodePage.value_or(locale.ansi));
    options.codePages.oem = given.oemCodePage.value_or(file.oemCodePage.value_or(locale.oem));
    return options;
}

StartupCommandLine ParseStartupCommandLine(const std::string& program,
                                           const std::vector<std::string>& args,
                                           const Environment& env, FileSystem& fs) {
    CLI::App app("Adds KOBRAN file areas in bulk from a list, in a window.", program);
    // Drops the built-in help flag, which is added again below under Actions.
    app.set_help_flag();
    // Options copy these defaults when they are added, so this must come before AddStartupOptions.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    StartupArgs given;
    AddStartupOptions(app, given);
    StartupCommandLine line;
    app.add_option("FILE", line.importFile, "the list to start with, put into Filename")
        ->group("List");
    app.add_flag("--version", line.version, "the version, the commit and the libraries'")
        ->group("Actions");
    app.set_help_flag("-h,--help", "this text")->group("Actions");
    SetHelpLayout(app, "Usage: " + program + " [START-UP SETTINGS] [FILE]\n",
                  "Write -- before a FILE whose name starts with '-'.\n");
    if (!ParseCommandLine(app, args)) {
        line.help = true;
        line.helpText = app.help();
        return line;
    }
    if (line.version) {
        return line; // needs no settings, and no display
    }
    // Waits for the whole command line, since --config or --no-config may stand anywhere among the
    // options.
    line.startup = ResolveStartupOptions(given, env, fs);
    return line;
}

} // namespace kbl
