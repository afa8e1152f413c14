#pragma once

// The three message-box forms the program speaks through. The core never shows anything by
// itself: a front end implements this (a window, a terminal, a test's recorder).

#include <string>

namespace kbl {

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Title "Error", warning icon, OK.
    virtual void Error(const std::string& text) = 0;
    // Title "Information", information icon, OK.
    virtual void Information(const std::string& text) = 0;
    // Title "Question", question icon, Yes and No; true for Yes.
    virtual bool Question(const std::string& text) = 0;
};

} // namespace kbl
