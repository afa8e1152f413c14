#include "cli/CliOptions.h"

#include "import/OptionLists.h"
#include "platform/StartupOptions.h"
#include "text/ShortText.h"

#include <functional>
#include <map>

namespace kbl::cli {

namespace {

int Number(const std::string& option, const std::string& value, int low, int high) {
    const auto n = TextToInt(value);
    const bool plain =
        !value.empty() && value.find_first_not_of("-0123456789") == std::string::npos;
    if (!plain || !n || *n < low || *n > high) {
        throw UsageError("--" + option + " takes a number from " + IntToText(low) + " to " +
                         IntToText(high) + ", not '" + value + "'");
    }
    return *n;
}

std::string Text(const std::string& option, const std::string& utf8, const Charset& charset,
                 std::size_t max) {
    std::string ansi = charset.AnsiFromUtf8(utf8);
    if (ansi.size() > max) {
        throw UsageError("--" + option + " takes at most " + IntToText(static_cast<int>(max)) +
                         " characters");
    }
    return ansi;
}

std::string YesNo(const std::string& option, const std::string& value) {
    if (value == "yes") {
        return std::string(kYes);
    }
    if (value == "no") {
        return std::string(kNo);
    }
    throw UsageError("--" + option + " takes yes or no, not '" + value + "'");
}

using Setter = std::function<void(CliOptions&, const std::string&)>;

std::map<std::string, Setter> ValueOptions(const Charset& cs) {
    std::map<std::string, Setter> s;
    s["filetype"] = [](CliOptions& c, const std::string& v) {
        if (v != "dos" && v != "windows") {
            throw UsageError("--filetype takes dos or windows, not '" + v + "'");
        }
        c.fileType = std::string(v == "dos" ? kFileTypeDos : kFileTypeWindows);
    };
    s["keep"] = [](CliOptions& c, const std::string& v) {
        c.options.C_Keep = KeepItems()[static_cast<std::size_t>(Number("keep", v, 0, 1))];
    };
    s["use-aka"] = [](CliOptions& c, const std::string& v) {
        c.options.C_UseAKA = UseAkaItem(Number("use-aka", v, kUseAkaMin, kUseAkaMax));
    };
    s["long-desc"] = [](CliOptions& c, const std::string& v) {
        c.options.C_LongDesc = Number("long-desc", v, 0, 5);
    };
    s["convert"] = [](CliOptions& c, const std::string& v) {
        c.options.C_Convert = Number("convert", v, 0, kPackers);
    };
    s["template"] = [&cs](CliOptions& c, const std::string& v) {
        c.options.E_Template = Text("template", v, cs, kShortTextMax);
    };
    s["banner"] = [&cs](CliOptions& c, const std::string& v) {
        c.options.E_Banner = Text("banner", v, cs, kShortTextMax);
    };
    s["max-days"] = [](CliOptions& c, const std::string& v) {
        c.options.E_MaxDays = IntToText(Number("max-days", v, 0, kMaxDaysValueMax));
    };
    s["max-size"] = [](CliOptions& c, const std::string& v) {
        c.options.E_MaxSize = IntToText(Number("max-size", v, 0, kMaxSizeValueMax));
    };
    s["max-file"] = [](CliOptions& c, const std::string& v) {
        c.options.E_MaxFile = IntToText(Number("max-file", v, 0, kMaxFileValueMax));
    };
    s["desc"] = [&cs](CliOptions& c, const std::string& v) {
        c.options.E_Desc = Text("desc", v, cs, kDescFieldMax);
        c.options.CB_OverwriteDesc = true;
    };
    s["dest"] = [&cs](CliOptions& c, const std::string& v) {
        c.options.E_Dest = Text("dest", v, cs, kDestFieldMax);
        c.options.CB_OverwriteDest = true;
    };
    s["group"] = [](CliOptions& c, const std::string& v) {
        c.options.E_Group = IntToText(Number("group", v, 0, kGroupValueMax));
        c.options.CB_OverwriteGroup = true;
    };
    for (const auto& option : YesNoOptions()) {
        const std::string name(option.cliName);
        auto member = option.member;
        s[name] = [name, member](CliOptions& c, const std::string& v) {
            c.options.*member = YesNo(name, v);
        };
    }
    return s;
}

} // namespace

CliOptions ParseCliOptions(const std::vector<std::string>& args, const Charset& charset) {
    CliOptions c;
    c.fileType = std::string(kFileTypeDos);
    c.options = ImportOptions::StartValues();
    const auto setters = ValueOptions(charset);
    std::vector<std::string> files;
    bool onlyFiles = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (onlyFiles || arg.size() < 2 || arg[0] != '-') {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "-h" || arg == "--help") {
            c.help = true;
        } else if (arg == "--version") {
            c.version = true;
        } else if (arg == "--list") {
            c.list = true;
        } else if (arg == "-y" || arg == "--yes") {
            c.yes = true;
        } else if (arg == "--dry-run") {
            c.dryRun = true;
        } else {
            std::string name = arg.rfind("--", 0) == 0 ? arg.substr(2) : arg;
            std::string value;
            const auto eq = name.find('=');
            const auto setter = setters.find(name.substr(0, eq));
            if (arg.rfind("--", 0) != 0 || setter == setters.end()) {
                throw UsageError("unknown option '" + arg + "'");
            }
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                throw UsageError(arg + " needs a value");
            }
            setter->second(c, value);
        }
    }
    if (c.help || c.version) {
        return c;
    }
    if (c.list) {
        if (!files.empty()) {
            throw UsageError("--list takes no import file");
        }
        return c;
    }
    if (files.size() != 1) {
        throw UsageError(files.empty() ? "no import file given"
                                       : "more than one import file given");
    }
    c.importFile = files.front();
    return c;
}

std::string UsageText() {
    std::string text =
        "Usage: kbl-import [START-UP OPTIONS] [IMPORT OPTIONS] FILE\n"
        "       kbl-import --list [START-UP OPTIONS]\n"
        "\n"
        "Adds one KOBRAN file area per line of FILE (tag;description;destination;group) whose\n"
        "tag the area database does not hold yet, while holding the busy flag.\n"
        "\n"
        "Start-up options:\n" +
        StartupOptionsHelp() +
        "\n"
        "Import options (defaults as in the window):\n"
        "  --filetype dos|windows  character set of FILE (dos)\n"
        "  --keep 0|1              0 - Keep all files, 1 - Keep all files, no sort (0)\n"
        "  --use-aka -1..40        -1 match, 0 main address, 1..40 AKA number (-1)\n"
        "  --long-desc 0..5        long-description mode (0)\n"
        "  --convert 0..10         0 none, 1..10 packer number (0)\n"
        "  --template TEXT         template name\n"
        "  --banner TEXT           banner name\n"
        "  --max-days 0..1825      --max-size 0..65535      --max-file 0..16383   (0)\n"
        "  --desc TEXT             description for every area (at most 55 characters)\n"
        "  --dest TEXT             destination for every area (at most 60 characters)\n"
        "  --group 0..255          group for every area\n";
    for (const auto& option : YesNoOptions()) {
        std::string line = "  --" + std::string(option.cliName) + " yes|no";
        line.resize(27, ' ');
        text += line + std::string(option.label) + " (" + (option.startYes ? "yes" : "no") + ")\n";
    }
    text += "\n"
            "  -y, --yes               answer \"Start import?\" with Yes\n"
            "  --dry-run               check and report what would be imported, write nothing\n"
            "  --list                  print the area database\n"
            "  -h, --help              this text;  --version  the version\n"
            "\n"
            "Exit status: 0 imported, 1 an error was shown, 2 usage error.\n";
    return text;
}

} // namespace kbl::cli
