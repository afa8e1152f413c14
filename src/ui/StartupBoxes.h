#pragma once

// The channel of kbl before its window exists and after it is gone. Started from the desktop
// the program has no terminal, so a start-up error goes to stderr and also into an Error box,
// where a desktop can show one.

#include "MessageBoxes.h"

#include <string>

namespace kbl::ui {

class StartupBoxes final : public MessageBoxes {
public:
    // showBoxes: an Error box may be shown (before any QApplication exists); without it, and
    // without a display or on the offscreen and minimal platforms, where nobody could answer
    // one, everything goes to stderr alone.
    StartupBoxes(int& argc, char** argv, bool showBoxes)
        : argc_(argc), argv_(argv), showBoxes_(showBoxes) {}

    // "kbl: TEXT" on stderr (the hint on a line of its own), then the text in an Error box.
    void ProgramError(const std::string& text, const std::string& hint = {}) override;
    // Nothing else is said at start-up; should it be, it goes to stderr.
    void Error(const std::string& text, const std::string& detail = {}) override {
        ProgramError(text, detail);
    }
    void Information(const std::string& text, const std::string& detail = {}) override;
    bool Question(const std::string&, const std::string& = {},
                  DefaultAnswer = DefaultAnswer::Yes) override {
        return false;
    }
    void Remark(const std::string& text) override { Information(text); }

private:
    int& argc_;
    char** argv_;
    bool showBoxes_;
};

} // namespace kbl::ui
