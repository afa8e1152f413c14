#pragma once

// The three message-box forms the program speaks through. The core never shows anything by
// itself: a front end implements this (a window, a terminal, a test's recorder).

#include <string>
#include <string_view>

namespace kbl {

enum class Failure;

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Title "Error", warning icon, OK.
    virtual void Error(const std::string& text) = 0;
    // Title "Information", information icon, OK.
    virtual void Information(const std::string& text) = 0;
    // Title "Question", question icon, Yes and No; true for Yes.
    virtual bool Question(const std::string& text) = 0;

    // How many failures Report has shown through these boxes, so that a caller can tell from
    // the run itself, not from its front end, whether anything went wrong.
    int failuresReported() const { return failuresReported_; }

private:
    friend void Report(MessageBoxes& boxes, Failure failure, std::string_view detail);
    int failuresReported_ = 0;
};

} // namespace kbl
