/*
 * Splits the command line at the first "--" and gives Qt a private, changeable copy of the front
 * part. Remaining() is meant to be called after QApplication has shortened that copy; the two free
 * functions look at the raw arguments and need no QApplication.
 */
#include "QtArguments.h"

#include <QtGlobal>
#include <string_view>

namespace kbl::ui {

QtArguments::QtArguments(int argc, char** argv) {
    int i = 0;
    for (; i < argc && (i == 0 || std::string_view(argv[i]) != "--"); ++i) {
        own_.emplace_back(argv[i]);
    }
    for (; i < argc; ++i) {
        afterDashes_.emplace_back(argv[i]);
    }
    // Pointers are taken only once own_ is full: growing the vector could move its strings and
    // leave them dangling.
    for (std::string& arg : own_) {
        pointers_.push_back(arg.data());
    }
    pointers_.push_back(nullptr);
    argc_ = static_cast<int>(own_.size());
}

std::vector<std::string> QtArguments::Remaining() const {
    std::vector<std::string> args;
    // Reads through argc_ and pointers_, which Qt edits, since own_ still holds the options it
    // took.
    for (int i = 1; i < argc_; ++i) {
        args.emplace_back(pointers_[static_cast<std::size_t>(i)]);
    }
    args.insert(args.end(), afterDashes_.begin(), afterDashes_.end());
    return args;
}

bool MayHoldQtOptions(int argc, char** argv) {
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        const std::string_view arg(argv[i]);
        // "-style" passes; "-h" is too short and "--help" has a second dash.
        if (arg.size() > 2 && arg[0] == '-' && arg[1] != '-') {
            return true;
        }
    }
    return false;
}

bool QtPlatformAvailable(int argc, char** argv) {
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        if (std::string_view(argv[i]) == "-platform") {
            return true;
        }
    }
    // An empty variable names nothing: Qt fails on it as on a missing one.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace kbl::ui
