/*
 * Turns the command line into a CliOptions with CLI11 and makes the help text from the same
 * definitions. Define binds the options to the result, the start-up arguments and the list of
 * files, largely through callbacks that hold references, so those objects must live until parsing
 * ends. After the parse come the checks that concern several options at once, then the start-up
 * settings, then the saved start values, which fill in only where the command line is silent. A
 * wrong command line ends in UsageError, a named settings file that does not exist in
 * StartupError.
 */
#include "CliOptions.h"

#include "CommandTexts.h"
#include "FileType.h"
#include "Messages.h"
#include "OptionLists.h"
#include "ParseDecimal.h"
#include "RecordBuilder.h"
#include "SavedStartValues.h"
#include "ShortText.h"

#include <CLI/CLI.hpp>
#include <span>

namespace kbl::cli {

namespace {

// These names head the sections of the help; options given the same one are printed together.
constexpr const char* kImportFileGroup = "Import file";
constexpr const char* kOptionsPage = "Options page";
constexpr const char* kAdvancedPage = "Advanced page";
constexpr const char* kActions = "Actions";

// Written by hand, not derived from the options: a changed exclusion or a new action in
// DefineActions has to be carried over here.
constexpr const char* kUsage =
    "Usage: kbl-import [START-UP SETTINGS] [OPTIONS] FILE\n"
    "       kbl-import --list [--tag PATTERN] [--output table|csv|json] [START-UP SETTINGS]\n"
    "       kbl-import --undo [--dry-run] [START-UP SETTINGS]\n"
    "       kbl-import --history [--output table|csv|json] [START-UP SETTINGS]\n"
    "       kbl-import --remove-busy-flag [--force] [START-UP SETTINGS]\n"
    "       kbl-import --show-settings [--start-values] [START-UP SETTINGS] [OPTIONS] [FILE]\n";
constexpr const char* kDescription =
    "Adds one KOBRAN file area per line of FILE (tag;description;destination;group, or an\n"
    "echo list or area list as networks publish them) whose tag the area database does not\n"
    "hold yet, while holding the busy flag. FILE - is standard input; a pipe is read to its\n"
    "end before the flag is taken.";
constexpr const char* kClosing =
    "List formats: semicolon (tag;description;destination;group), echolist (TAG description),\n"
    "arealist (Area TAG level flags description); lines starting with ';', '%' or '#' are\n"
    "comments in echo lists. Echo and area lists need --dest: %TAG% there stands for the tag,\n"
    "%DOSNAME% for a DOS directory name made from it, unique in its directory.\n"
    "\n"
    "Start-up settings come from the command line, else from the settings file\n"
    "$XDG_CONFIG_HOME/kbl/kbl.ini (~/.config/kbl/kbl.ini), else from the locale.\n"
    "Write -- before a FILE whose name starts with '-'.\n"
    "--start-values takes the window's saved start values ([start] in the settings file) for\n"
    "every option of the Import, Options and Advanced pages the command line does not give.\n"
    "Each import that adds areas is kept in the undo journal, KBLUNDO.DAT in the KOBRAN\n"
    "directory, with the 15 before it: each --undo takes back the newest one (--history).\n"
    "\n"
    "Exit status: 0 imported, 1 an error was shown, output was lost or --strict wrote nothing,\n"
    "2 usage error, 75 the host was busy (try again later), 141 the output's reader went away,\n"
    "128+N stopped by signal N (at a line boundary, with everything cleaned up).\n";

// Shown in the help as the kind of value an option takes, such as 0..5 for --long-desc.
std::string Range(int low, int high) {
    return IntToText(low) + ".." + IntToText(high);
}

// The window's number fields: a number in range, and no longer than the field where it has a
// limit (0 for none).
int Number(const std::string& name, const std::string& value, int low, int high,
           std::size_t maxChars = 0) {
    try {
        return NumberFromValue(name, value, low, high, maxChars);
    } catch (const SettingError& e) {
        // The message is kept word for word; only the type changes, so that a bad number counts as
        // a usage error like the other faults of the command line.
        throw UsageError(e.what());
    }
}

// An option that takes one of the names of a list of values ("table|csv|json"); `set` stores
// the value named.
template <class Value, class Set>
void AddNamedChoice(CLI::App& app, const std::string& name, std::span<const Value> values,
                    std::string_view (*nameOf)(Value), Set set, const std::string& description,
                    const char* group) {
    // Joined once and used twice, as the value's type in the help and in the error message, so
    // both name the same choices.
    std::string names;
    for (Value value : values) {
        names += (names.empty() ? "" : "|") + std::string(nameOf(value));
    }
    app.add_option_function<std::string>(
           name,
           [name, names, values, nameOf, set](const std::string& given) {
               // The callback copies the span, not the values behind it, so these must stay in
               // place until the command line is parsed.
               for (Value value : values) {
                   // The comparison is exact: json is taken, JSON is refused.
                   if (nameOf(value) == given) {
                       set(value);
                       return;
                   }
               }
               throw UsageError(TakesChoiceText(name, names, given));
           },
           description)
        ->type_name(names)
        ->group(group);
}

// Adds the options of the window's controls; what they store outlives this helper.
class Definition {
public:
    // The callbacks added below run during the parse, when this object is already gone. They
    // therefore capture the options and the locale themselves, never this; a callback that used a
    // member through this would read a dead object.
    Definition(CLI::App& app, CliOptions& c, const LocaleText& locale)
        : app_(app), c_(c), locale_(locale) {}

    // A number option; `set` stores the checked number.
    template <class Set>
    void AddNumber(const std::string& name, int low, int high, std::size_t maxChars,
                   const std::string& description, Set set, const char* group = kOptionsPage) {
        // Taken as a string rather than an int, so that Number can also check the length of what
        // was typed and word the error itself.
        app_.add_option_function<std::string>(
                name,
                [&c = c_, name, low, high, maxChars, set](const std::string& v) {
                    set(c.options, Number(name, v, low, high, maxChars));
                },
                description)
            ->type_name(Range(low, high))
            ->group(group);
    }

    // A text option in the locale's character set, at most maxChars characters.
    void AddText(const std::string& name, std::string ImportOptions::*member, std::size_t maxChars,
                 bool ImportOptions::*overwrite, const std::string& description) {
        app_.add_option_function<std::string>(
                name,
                [&c = c_, &locale = locale_, name, member, maxChars,
                 overwrite](const std::string& v) {
                    // Converted before it is counted, so the limit applies to the text as it will
                    // be stored and not to its bytes in the locale's character set.
                    std::string utf8 = locale.ToUtf8(v);
                    if (const std::size_t n = CharacterCount(utf8); n > maxChars) {
                        throw UsageError(TakesTextText(name, maxChars, n));
                    }
                    c.options.*member = std::move(utf8);
                    // Giving the option is what sets the overwrite flag, whatever the text: --desc
                    // "" passes the length check and still sets it. Options without such a flag,
                    // --template and --banner, pass nullptr.
                    if (overwrite != nullptr) {
                        c.options.*overwrite = true;
                    }
                },
                description)
            ->type_name("TEXT")
            ->group(kOptionsPage);
    }

    // The callback keeps copies of the name and the member pointer, so it does not depend on the
    // YesNoOption once this returns.
    void AddYesNo(const YesNoOption& option) {
        const std::string name = "--" + std::string(option.cliName);
        auto member = option.member;
        app_.add_option_function<std::string>(
                name,
                [&c = c_, name, member](const std::string& v) {
                    if (v != "yes" && v != "no") {
                        throw UsageError(TakesChoiceText(name, "yes or no", v));
                    }
                    // The option holds one of the texts kYes and kNo, not the word typed.
                    c.options.*member = std::string(v == "yes" ? kYes : kNo);
                },
                std::string(option.label) + (option.startYes ? " (yes)" : " (no)"))
            ->type_name("yes|no")
            ->group(kAdvancedPage);
    }

    // The name typed and the text stored differ: FileTypeName gives the choices, FileTypeItem what
    // goes into fileType. The list format below is kept as its enum value instead.
    void AddFileType() {
        AddNamedChoice<FileType>(
            app_, "--filetype", FileTypes(), FileTypeName,
            [&c = c_](FileType type) { c.fileType = std::string(FileTypeItem(type)); },
            "character set of FILE: DOS ASCII, WINDOWS ANSI, UTF-8, or auto to detect UTF-8 "
            "(dos)",
            kImportFileGroup);
    }

    void AddFormat() {
        AddNamedChoice<ListFormat>(
            app_, "--format", ListFormats(), ListFormatName,
            [&c = c_](ListFormat format) { c.format = format; },
            "the shape of FILE's lines, or auto to detect it (semicolon)", kImportFileGroup);
    }

private:
    // References only: the app, the options and the locale belong to the caller and must outlive
    // the parse.
    CLI::App& app_;
    CliOptions& c_;
    const LocaleText& locale_;
};

void DefineOptionsPage(Definition& d) {
    using O = ImportOptions;
    // The limit in the help comes from the constant that is also passed as the limit to check, so
    // the two agree.
    auto atMost = [](int chars) { return " (at most " + IntToText(chars) + " characters)"; };
    d.AddText("--desc", &O::E_Desc, kDescFieldMax, &O::CB_OverwriteDesc,
              "description for every area" + atMost(kDescFieldMax));
    d.AddText("--dest", &O::E_Dest, kDestFieldMax, &O::CB_OverwriteDest,
              "destination for every area" + atMost(kDestFieldMax) +
                  "; may hold %TAG% and %DOSNAME%");
    // Sets the overwrite flag along with the number, as --desc and --dest do: --group 7 stores "7"
    // and true, and --group 0 overwrites as well.
    d.AddNumber("--group", 0, kGroupValueMax, kGroupFieldMax, "group for every area",
                [](O& o, int n) {
                    o.E_Group = IntToText(n);
                    o.CB_OverwriteGroup = true;
                });
    // Numbers become the window's list texts, which the record builder reads back by their
    // first characters (see ImportOptions).
    d.AddNumber("--keep", 0, 1, 0, "0 - Keep all files, 1 - Keep all files, no sort (0)",
                [](O& o, int n) { o.C_Keep = KeepItems()[static_cast<std::size_t>(n)]; });
    d.AddText("--template", &O::E_Template, kShortTextMax, nullptr, "template name");
    d.AddText("--banner", &O::E_Banner, kShortTextMax, nullptr, "banner name");
    // The 0 before the description means no limit on the length typed; the range alone decides.
    d.AddNumber("--max-days", 0, kMaxDaysValueMax, 0, "maximum days (0)",
                [](O& o, int n) { o.E_MaxDays = IntToText(n); });
    // The range starts below zero, so the number cannot index a list of texts as --keep does;
    // UseAkaItem makes the text.
    d.AddNumber("--use-aka", kUseAkaMin, kUseAkaMax, 0,
                "-1 match, 0 main address, 1..40 AKA number (-1)",
                [](O& o, int n) { o.C_UseAKA = UseAkaItem(n); });
    // Kept as the number itself, where the neighbouring number options store a text.
    d.AddNumber("--long-desc", 0, 5, 0, "long-description mode (0)",
                [](O& o, int n) { o.C_LongDesc = n; });
    d.AddNumber("--max-size", 0, kMaxSizeValueMax, 0, "maximum size (0)",
                [](O& o, int n) { o.E_MaxSize = IntToText(n); });
    // Checked twice, by range and by the number of characters typed.
    d.AddNumber("--max-file", 0, kMaxFileValueMax, kMaxFileFieldChars, "maximum files (0)",
                [](O& o, int n) { o.E_MaxFile = IntToText(n); });
}

void DefineAdvancedPage(Definition& d) {
    // The group is named here because AddNumber puts an option on the Options page by default.
    d.AddNumber(
        "--convert", 0, kPackers, 0, "0 none, 1..10 packer number (0)",
        [](ImportOptions& o, int n) { o.C_Convert = n; }, kAdvancedPage);
    // One option for each entry of YesNoOptions(), so a new entry there appears on the command
    // line and in the help without a change here.
    for (const auto& option : YesNoOptions()) {
        d.AddYesNo(option);
    }
}

// CLI11 records an exclusion on both options, so it is declared once, on the later of the two. The
// pointers kept here serve that purpose, which is why an action must be added before those that
// exclude it.
void DefineActions(CLI::App& app, CliOptions& c) {
    app.add_flag("-y,--yes", c.yes, "answer \"Start import?\" (or undo's question) with Yes")
        ->group(kActions);
    // Works for an import and for --undo; --history and --remove-busy-flag refuse it further down.
    CLI::Option* dryRun =
        app.add_flag("--dry-run", c.dryRun,
                     "show per line what an import would do and store, with warnings; write "
                     "nothing (with --undo: say what undo would remove)")
            ->group(kActions);
    CLI::Option* strict =
        app.add_flag("--strict", c.strict,
                     "import only when the dry run shows no warning, duplicate or bad line")
            ->group(kActions);
    CLI::Option* list = app.add_flag("--list", c.list, "print the area database")->group(kActions);
    // Only stored here, still in the locale's character set; ParseCliOptions converts it. Being
    // optional, it tells --tag "" from no --tag at all. That it needs --list is checked in
    // CheckOutputChoices.
    app.add_option_function<std::string>(
           "--tag", [&c](const std::string& v) { c.tagPattern = v; },
           "with --list: only the areas whose tag matches PATTERN (* ? [...], any case)")
        ->type_name("PATTERN")
        ->group(kActions);
    // Which form goes with which action depends on several options together, so CheckOutputChoices
    // decides it after the parse.
    AddNamedChoice<OutputForm>(
        app, "--output", kOutputForms, OutputFormName, [&c](OutputForm form) { c.output = form; },
        "how --list, --history and --dry-run write: a table, or csv or json for programs (table)",
        kActions);
    // --dry-run is left out of the exclusions on purpose: together they say what undo would
    // remove.
    CLI::Option* undo =
        app.add_flag("--undo", c.undo,
                     "take the last import back, if nothing else changed the area database")
            ->excludes(list)
            ->excludes(strict)
            ->group(kActions);
    CLI::Option* history =
        app.add_flag("--history", c.history,
                     "list the imports undo can go back through, newest first, and whether "
                     "each can be undone now")
            ->excludes(list)
            ->excludes(undo)
            ->excludes(dryRun)
            ->excludes(strict)
            ->group(kActions);
    CLI::Option* removeFlag =
        app.add_flag("--remove-busy-flag", c.removeBusyFlag,
                     "remove a KOBRAN.BSY that an interrupted import left behind")
            ->excludes(list)
            ->excludes(undo)
            ->excludes(history)
            ->excludes(dryRun)
            ->excludes(strict)
            ->group(kActions);
    // needs makes --force alone an error instead of a flag without effect.
    app.add_flag("--force", c.force,
                 "with --remove-busy-flag: remove it even when another program wrote it")
        ->needs(removeFlag)
        ->group(kActions);
    app.add_flag("--no-journal", c.noJournal,
                 "add no entry to the undo journal for this import (the older ones stay)")
        ->excludes(list)
        ->excludes(undo)
        ->excludes(history)
        ->excludes(removeFlag)
        ->group(kActions);
    // RunBatch answers --list before it comes to the wait, so the two are refused together. An
    // undo may wait like an import.
    app.add_option_function<std::string>(
           "--wait",
           [&c](const std::string& v) { c.waitSeconds = Number("--wait", v, 0, kMaxWaitSeconds); },
           "wait up to SECONDS for a busy host (its flag, a lock) to be free")
        ->type_name("SECONDS")
        ->excludes(list)
        ->excludes(removeFlag) // it would wait for the very flag it is to remove
        ->group(kActions);
    // Kept for --verbose, whose list of areas would contradict a quiet run.
    CLI::Option* quiet =
        app.add_flag("-q,--quiet", c.quiet, "show no progress bar and no summary; errors still")
            ->group(kActions);
    app.add_flag("-v,--verbose", c.verbose, "name each area an import added, after its summary")
        ->excludes(quiet)
        ->group(kActions);
    app.add_flag("--start-values", c.startValues,
                 "take the start values the window saved for every option not given here")
        ->group(kActions);
    // Excludes the actions that import nothing, since it shows what an import would use. --dry-run
    // and --strict remain possible.
    app.add_flag("--show-settings", c.showSettings,
                 "print every setting and option an import would use and where it came from")
        ->excludes(list)
        ->excludes(undo)
        ->excludes(history)
        ->excludes(removeFlag)
        ->group(kActions);
    app.add_flag("--version", c.version, "the version")->group(kActions);
    // Puts back the help flag that Define took away first; added last, it stands at the end of its
    // group.
    app.set_help_flag("-h,--help", "this text")->group(kActions);
}

// What --output and --tag go with.
void CheckOutputChoices(const CliOptions& c) {
    // A dry run of --undo does not count, as it writes no preview: --undo --dry-run --output json
    // is refused by the next check.
    const bool importDryRun = c.dryRun && !c.undo && !c.removeBusyFlag;
    if (c.output != OutputForm::Table && !c.list && !c.history && !importDryRun) {
        throw UsageError(std::string(kOutputNeedsListing));
    }
    // Past the first check, CSV without --list or --history can only mean an import's dry run,
    // which writes a table or JSON.
    if (c.output == OutputForm::Csv && !c.list && !c.history) {
        throw UsageError(std::string(kDryRunOutputNotCsv));
    }
    if (c.tagPattern && !c.list) {
        throw UsageError(std::string(kTagNeedsList));
    }
    if (c.createDirs && c.list) {
        throw UsageError(std::string(kCreateDirsNotWithList));
    }
}

// The whole command line, bound to c, startup and files.
void Define(CLI::App& app, CliOptions& c, StartupArgs& startup, std::vector<std::string>& files,
            const LocaleText& locale) {
    app.set_help_flag(); // added again last, so its group comes last
    // Options copy these defaults when they are added, so this must come before the first of them.
    // With it a repeated option is no error: --group 3 --group 5 gives 5.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    AddStartupOptions(app, startup);
    // Collects every name instead of one, so that ParseCliOptions can tell none from several and
    // word each error itself.
    app.add_option("FILE", files,
                   "the list: one area per line, tag;description;destination;group by default")
        ->group(kImportFileGroup);
    Definition definition(app, c, locale);
    definition.AddFileType();
    definition.AddFormat();
    app.add_option("--member", c.member,
                   "the list's name inside an archive that holds several files")
        ->type_name("NAME")
        ->group(kImportFileGroup);
    app.add_flag("--create-dirs", c.createDirs,
                 "make the new areas' directories, a drive letter through --drive")
        ->group(kImportFileGroup);
    DefineOptionsPage(definition);
    DefineAdvancedPage(definition);
    DefineActions(app, c);
    SetHelpLayout(app, kUsage, kClosing);
}

} // namespace

// The order of the steps matters. --help and --version return before the settings file is looked
// at, so they work even when it is missing. The rules between options come next, since they need
// no file, and the start values come after the start-up settings they are read from.
CliOptions ParseCliOptions(const std::vector<std::string>& args, const CliContext& context) {
    CliOptions c;
    // The defaults go in before the parse, as a callback runs only for an option that was given.
    c.fileType = std::string(kFileTypeDos);
    c.options = ImportOptions::StartValues();
    CLI::App app(kDescription, "kbl-import");
    StartupArgs startup;
    std::vector<std::string> files;
    Define(app, c, startup, files, context.locale);
    // False means that the help was asked for, not that the command line was wrong.
    if (!ParseCommandLine(app, args)) {
        c.help = true;
        return c;
    }
    if (c.version) {
        return c;
    }
    CheckOutputChoices(c);
    if (c.tagPattern) {
        c.tagPattern = context.locale.ToUtf8(*c.tagPattern);
    }
    // --show-settings comes first because it takes a FILE or none. It leaves nullptr, as a plain
    // import does, and the branches below tell the two apart.
    const char* withoutFile = c.showSettings     ? nullptr
                              : c.list           ? "--list"
                              : c.undo           ? "--undo"
                              : c.history        ? "--history"
                              : c.removeBusyFlag ? "--remove-busy-flag"
                                                 : nullptr;
    if (withoutFile != nullptr && !files.empty()) {
        throw UsageError(TakesNoFileText(withoutFile));
    }
    // With two files --show-settings fails this test and falls to the next branch, which reports
    // several import files as for an import.
    if (c.showSettings && files.size() <= 1) {
        c.importFile = files.empty() ? std::string() : files.front();
    } else if (withoutFile == nullptr) {
        if (files.size() != 1) {
            throw UsageError(std::string(files.empty() ? kNoImportFile : kSeveralImportFiles));
        }
        c.importFile = files.front();
    }
    // A file named on purpose that is not there is a mistake in the command; only the default
    // file may be missing (the window may still create a named one when it saves).
    if (startup.configFile && context.fs.Kind(*startup.configFile) == EntryKind::None) {
        throw StartupError(SettingsFileMissingText(*startup.configFile));
    }
    c.startup = ResolveStartupOptions(startup, context.env, context.fs);
    // Checked whether used or not, as every setting of the file is.
    const SavedStartValues saved = ReadSavedStartValues(c.startup);
    // Asks whether the option was typed, not whether its value differs from the default, so
    // --max-days 0 on the command line still wins over a saved 30. get_option throws for an
    // unknown name, so a key must be an option's name without its dashes.
    const auto onLine = [&app](std::string_view key) {
        return app.get_option("--" + std::string(key))->count() > 0;
    };
    // Tells EffectiveSettings which values came from the saved start values: they were asked for,
    // the key is saved and the command line does not give it.
    const auto taken = [&](std::string_view key) {
        return c.startValues && saved.has(key) && !onLine(key);
    };
    if (c.startValues) {
        // Starts from the values as parsed, defaults included, and passes onLine so that what was
        // typed can be kept.
        const StartValues values = saved.Over({c.options, c.fileType, c.format}, onLine);
        c.options = values.options;
        c.fileType = values.fileType;
        c.format = values.format;
    }
    // Returns before the destination check, so the settings can be shown for a command that is not
    // yet complete.
    if (c.showSettings) {
        c.shown = EffectiveSettings(c, startup.values, onLine, taken);
        return c;
    }
    // Has to follow the start values, which may bring in the format or the destination. A format
    // found only by detection meets the same rule, with the same message, in Import.
    if (NeedsDestination(c.format) && !GivesDestination(c.options)) {
        throw UsageError(FormatNeedsDestText(ListFormatName(c.format)));
    }
    return c;
}

// Runs the same Define as the parser, so the help lists exactly the options that are accepted.
// Nothing is parsed here: the objects bound are there only because Define needs them, and the
// character set named has no effect on the text.
std::string UsageText() {
    CLI::App app(kDescription, "kbl-import");
    CliOptions c;
    StartupArgs startup;
    std::vector<std::string> files;
    const LocaleText utf8("UTF-8");
    Define(app, c, startup, files, utf8);
    return app.help();
}

} // namespace kbl::cli
