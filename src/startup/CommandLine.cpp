/*
 * Parses a command line with CLI11 under stricter rules for option values. ParseCommandLine looks
 * for a help request first, then has PrepareArguments check the arguments and split "--name=value"
 * in two, and only then calls CLI11, whose parse errors it turns into UsageError. These steps know
 * only the options the app already has, so all must be defined before the call. SetHelpLayout
 * replaces CLI11's help page with HelpLayout's.
 */
#include "CommandLine.h"

#include "Messages.h"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace kbl {

namespace {

constexpr std::size_t kHelpColumn = 28;

// The app's option that an argument ("--desc", "--desc=x", "-y") names, if any.
const CLI::Option* OwnOption(const CLI::App& app, const std::string& argument) {
    // A lone "-" is too short to name an option and "--" ends them, so both count as plain
    // arguments.
    if (argument.size() < 2 || argument[0] != '-' || argument == "--") {
        return nullptr;
    }
    const std::string name = argument.substr(0, argument.find('='));
    for (const CLI::Option* option : app.get_options()) {
        if (!option->get_positional() && option->check_name(name)) {
            return option;
        }
    }
    return nullptr;
}

std::vector<std::string> PrepareArguments(const CLI::App& app,
                                          const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& argument = args[i];
        if (argument == "--") {
            // The "--" itself is copied too, since CLI11 must also see where the options end.
            out.insert(out.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        const CLI::Option* option = OwnOption(app, argument);
        const auto eq = argument.find('=');
        // An expected maximum of 0 marks a flag: if -y is one, "-y=1" is refused here with "-y"
        // and "1" in the message.
        if (option != nullptr && option->get_items_expected_max() == 0 && eq != std::string::npos) {
            throw UsageError(TakesNoValueText(argument.substr(0, eq), argument.substr(eq + 1)));
        }
        if (option == nullptr || option->get_items_expected_max() == 0) {
            out.push_back(argument);
            continue;
        }
        if (eq != std::string::npos) {
            // Split in two, "--desc=" hands CLI11 an empty argument of its own, so the next one on
            // the line is not taken as the value.
            out.push_back(argument.substr(0, eq));
            out.push_back(argument.substr(eq + 1));
            continue;
        }
        const std::string takes = option->get_type_name();
        if (i + 1 == args.size()) {
            throw UsageError(NeedsValueText(argument, takes));
        }
        // Only names the app defines are refused as values, so "-1" passes unless the app has such
        // an option.
        if (OwnOption(app, args[i + 1]) != nullptr) {
            throw UsageError(OptionAsValueText(argument, takes, args[i + 1]));
        }
        out.push_back(argument);
        // The step past the value keeps the loop from reading it as an argument in its own right.
        out.push_back(args[++i]);
    }
    return out;
}

class HelpLayout : public CLI::Formatter {
public:
    HelpLayout(std::string usage, std::string closing)
        : usage_(std::move(usage)), closing_(std::move(closing)) {
        column_width(kHelpColumn);
    }

    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
        std::string text = usage_;
        if (!app->get_description().empty()) {
            text += "\n" + app->get_description() + "\n";
        }
        for (const std::string& group : app->get_groups()) {
            text += "\n" + group + ":\n";
            for (const bool positional : {true, false}) {
                for (const CLI::Option* option : app->get_options([&](const CLI::Option* o) {
                         return o->get_group() == group && o->get_positional() == positional;
                     })) {
                    text += make_option(option, positional);
                }
            }
        }
        return text + "\n" + closing_;
    }

    // CLI11 puts this text after the option's name. Positionals and flags get none, other options
    // their type name alone.
    std::string make_option_opts(const CLI::Option* option) const override {
        if (option->get_positional() || option->get_items_expected_max() == 0) {
            return {};
        }
        return " " + option->get_type_name();
    }

private:
    std::string usage_;
    std::string closing_;
};

// --help wins over anything else on the line, a mistake included.
bool AsksForHelp(const CLI::App& app, const std::vector<std::string>& args) {
    const CLI::Option* help = app.get_help_ptr();
    // Values are not told apart here, so "--desc --help" asks for help as well; after "--" the
    // word is plain text.
    for (const std::string& argument : args) {
        if (argument == "--") {
            return false;
        }
        if (help != nullptr && help->check_name(argument)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool ParseCommandLine(CLI::App& app, const std::vector<std::string>& args) {
    if (AsksForHelp(app, args)) {
        return false;
    }
    std::vector<std::string> prepared = PrepareArguments(app, args);
    std::reverse(prepared.begin(), prepared.end()); // CLI11 takes its arguments from the back
    try {
        app.parse(prepared);
    } catch (const CLI::ExtrasError&) {
        // ExtrasError is a ParseError too, so its handler must stand before the general one. Only
        // the first leftover is named, and a leading '-' decides which message it gets.
        const auto extra = app.remaining();
        const std::string first = extra.empty() ? std::string() : extra.front();
        throw UsageError(!first.empty() && first[0] == '-' ? UnknownOptionText(first)
                                                           : UnexpectedArgumentText(first));
    } catch (const CLI::ParseError& e) {
        throw UsageError(e.what());
    }
    return true;
}

void SetHelpLayout(CLI::App& app, std::string usage, std::string closing) {
    app.formatter(std::make_shared<HelpLayout>(std::move(usage), std::move(closing)));
}

} // namespace kbl
