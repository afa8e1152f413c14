#pragma once

// Qt's own options (-style, -stylesheet, -platform, -reverse and the rest) on kbl's command line:
// Qt takes them out of the arguments before kbl reads what is left. Only the arguments before
// "--" are offered to Qt, so a list named after it ("kbl -- -reverse") stays a list.

#include <string>
#include <vector>

namespace kbl::ui {

class QtArguments {
public:
    QtArguments(int argc, char** argv);
    QtArguments(const QtArguments&) = delete;
    QtArguments& operator=(const QtArguments&) = delete;

    // For QApplication, which removes the options it takes.
    int& argc() { return argc_; }
    char** argv() { return pointers_.data(); }
    // What kbl reads once Qt has taken its own (the program name excluded).
    std::vector<std::string> Remaining() const;

private:
    std::vector<std::string> own_;         // the program name and the arguments before "--"
    std::vector<char*> pointers_;          // into own_, ending in a null pointer
    std::vector<std::string> afterDashes_; // "--" and what follows it
    int argc_ = 0;
};

// Whether an argument before "--" may be one of Qt's: a single dash and a word ("-style").
// kbl's own options have two dashes, but for -h.
bool MayHoldQtOptions(int argc, char** argv);

// Whether a QApplication can start here: a display, or a platform named on the command line or
// in the environment. Without one, Qt would end the process.
bool QtPlatformAvailable(int argc, char** argv);

} // namespace kbl::ui
