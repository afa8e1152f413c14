#pragma once

// The three message-box forms the program speaks through. The core never shows anything by
// itself: a front end implements this (a window, a terminal, a test's recorder).
//
// The text is in the ANSI set, like every text of the window. A detail, where given, is an
// informative text shown under it (a box's informative text, a line of its own on a terminal);
// it names files as the file system spells them, so it is UTF-8.

#include <string>

namespace kbl {

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Title "Error", warning icon, OK.
    virtual void Error(const std::string& text, const std::string& detail = {}) = 0;
    // Title "Information", information icon, OK.
    virtual void Information(const std::string& text, const std::string& detail = {}) = 0;
    // Title "Question", question icon, Yes and No; true for Yes.
    virtual bool Question(const std::string& text, const std::string& detail = {}) = 0;

    // A failure's message (see Report): shown as an Error, and counted.
    virtual void Failed(const std::string& text, const std::string& detail = {}) {
        ++failuresReported_;
        Error(text, detail);
    }

    // How many failures have been shown through these boxes, so that a caller can tell from
    // the run itself, not from its front end, whether anything went wrong.
    int failuresReported() const { return failuresReported_; }

private:
    int failuresReported_ = 0;
};

} // namespace kbl
