/*
 * Separates the shared start-up options from a program's own arguments. ParseStartupOptions begins
 * with the locale's code pages, then lets each recognised option overwrite or add a setting
 * through the helpers. Values may follow an equals sign or come as the next argument, and
 * malformed ones end in a StartupError.
 */
#include "platform/StartupOptions.h"

#include "text/ShortText.h"

namespace kbl {

namespace {

int ParseCodePage(const std::string& option, const std::string& value) {
    const auto number = TextToInt(value);
    // The digit test refuses signs and blanks whatever the conversion accepts, so "+850" is an
    // error.
    if (!number || *number <= 0 || value.find_first_not_of("0123456789") != std::string::npos) {
        throw StartupError(option + " takes a code page number, not '" + value + "'");
    }
    return *number;
}

void AddDrive(DriveMap& drives, const std::string& value) {
    const bool letter =
        value.size() >= 3 && value[1] == '=' &&
        ((value[0] >= 'A' && value[0] <= 'Z') || (value[0] >= 'a' && value[0] <= 'z'));
    if (!letter) {
        throw StartupError("--drive takes X=DIR, a drive letter and a directory, not '" + value +
                           "'");
    }
    // Clearing this bit makes the letter upper case: 'c' (0x63) becomes 'C' (0x43). A later option
    // for the same drive replaces the earlier one.
    const char drive = static_cast<char>(value[0] & ~0x20);
    drives[drive] = value.substr(2);
}

} // namespace

std::string WithTrailingSeparator(std::string directory) {
    // An empty name stays empty, since a lone separator would mean the root directory.
    if (directory.empty() || directory.back() == '\\' || directory.back() == '/') {
        return directory;
    }
    // A backslash is added only to a name that has backslashes and no slash: "C:\KOBRAN" gets one,
    // while "data" gets a slash.
    const bool dosStyle =
        directory.find('\\') != std::string::npos && directory.find('/') == std::string::npos;
    directory.push_back(dosStyle ? '\\' : '/');
    return directory;
}

StartupOptions ParseStartupOptions(std::vector<std::string>& args, std::string_view localeName) {
    StartupOptions options;
    options.codePages = DefaultCodePagesForLocale(localeName);
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        // Cuts at the first equals sign only, so "--drive=C=/mnt/c" leaves the value "C=/mnt/c"
        // whole.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        const bool known = name == "--host-dir" || name == "--drive" || name == "--ansi-codepage" ||
                           name == "--oem-codepage";
        if (!known) {
            // Passes on the untouched argument, not the split name, so the caller still sees any
            // inline value.
            rest.push_back(args[i]);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                throw StartupError(name + " needs a value");
            }
            value = args[++i];
        }
        if (name == "--host-dir") {
            options.hostPath = WithTrailingSeparator(value);
            // Measured with the separator added, so a 240-character directory without one is
            // refused.
            if (options.hostPath.size() > kHostPathMax) {
                throw StartupError("--host-dir is longer than " + IntToText(kHostPathMax) +
                                   " characters");
            }
        } else if (name == "--drive") {
            AddDrive(options.drives, value);
        } else if (name == "--ansi-codepage") {
            options.codePages.ansi = ParseCodePage(name, value);
        } else {
            options.codePages.oem = ParseCodePage(name, value);
        }
    }
    // Replaced only after everything parsed; when an error is thrown, the caller's arguments are
    // unchanged.
    args = std::move(rest);
    return options;
}

std::string StartupOptionsHelp() {
    return "  --host-dir DIR       the host directory holding FAREAS.KBN and KOBRAN.BSY\n"
           "  --drive X=DIR        let the DOS drive X: stand for DIR (repeatable)\n"
           "  --ansi-codepage N    Windows code page of window and Windows texts\n"
           "  --oem-codepage N     DOS code page of the host's files\n";
}

} // namespace kbl
