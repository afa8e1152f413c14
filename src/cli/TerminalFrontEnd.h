#pragma once

// Message boxes and progress display on a terminal: errors and questions on stderr, the summary
// on stdout, a progress bar on stderr when that is a terminal. Everything goes out through one
// Output, which notes a write that fails.

#include "CommandTexts.h"
#include "LocaleText.h"
#include "MessageBoxes.h"
#include "Output.h"
#include "ProgressDisplay.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <string>

namespace kbl::cli {

// The width of the terminal at the descriptor, or 0 when it is none.
std::size_t TerminalColumns(int fd);

// What the terminal is shown, in the locale's character set.
class TerminalText {
public:
    explicit TerminalText(const LocaleText& locale) : locale_(locale) {}
    // A text of the program (UTF-8), such as a message or a listing row.
    std::string FromUtf8(std::string_view utf8) const { return locale_.FromUtf8(utf8); }

private:
    const LocaleText& locale_;
};

// Redraws at most ten times a second, so a long import is not slowed by its own progress bar.
class TerminalProgress : public ProgressDisplay {
public:
    TerminalProgress(Output& output, bool enabled) : output_(output), enabled_(enabled) {}
    void Open() override {}
    void SetHeadline(const std::string&) override {}
    void SetLine(const std::string& text) override { line_ = text; }
    void SetBarVisible(bool visible) override { barVisible_ = visible; }
    void SetBarPosition(int percent) override { percent_ = percent; }
    void Repaint() override { Draw(false); }
    void Show() override {
        shown_ = true;
        Draw(true);
    }
    void Close() override;
    void Finished() override { finished_ = true; }
    // Off (not a terminal, or quiet), nothing is ever drawn.
    bool ShowsLines() const override { return enabled_; }

    // Anything else written to the terminal goes between these two, so that it never lands in
    // the bar's line: Clear empties that line, Restore draws the bar again below what was
    // written (at once, or at the next redraw when `now` is false).
    void Clear();
    void Restore(bool now);

private:
    void Draw(bool force);

    Output& output_;
    bool enabled_;
    bool shown_ = false;
    bool drawn_ = false;
    bool onScreen_ = false; // the bar stands in the terminal's current line
    std::size_t width_ = 0; // of the bar as last drawn
    bool barVisible_ = false;
    bool finished_ = false; // the pass read its list to the end
    int percent_ = 0;
    std::string line_;
    std::chrono::steady_clock::time_point last_{};
};

// Where "Start import?" is asked and answered: standard input and error, or the terminal
// itself when standard input is the list.
struct Asking {
    std::FILE* in = nullptr;     // nothing: no answer can come (answered No)
    std::FILE* prompt = nullptr; // nothing: standard error, through the Output
};

class TerminalBoxes : public MessageBoxes {
public:
    // answerYes: questions are answered Yes without asking. progress: the bar that shares the
    // terminal, kept out of the way of every box.
    TerminalBoxes(const TerminalText& text, bool answerYes, Output& output, Asking asking = {},
                  TerminalProgress* progress = nullptr)
        : text_(text), answerYes_(answerYes), output_(output), asking_(asking),
          progress_(progress) {}

    // A detail comes on a line of its own after the text; after a question's, the answer.
    void Error(const std::string& text, const std::string& detail = {}) override;
    void Information(const std::string& text, const std::string& detail = {}) override;
    // Always [y/N]: a terminal's Enter answers No whatever the preset.
    bool Question(const std::string& text, const std::string& detail = {},
                  DefaultAnswer preset = DefaultAnswer::Yes) override;
    // A line of its own on standard error.
    void Remark(const std::string& text) override;
    // "kbl-import: TEXT" on standard error, the hint on a line of its own.
    void ProgramError(const std::string& text, const std::string& hint = {}) override;

    // Lines on standard error as JSON objects, one a line, for programs (--output json):
    // {"level":"error","code":"cannot-open-database","text":"…","detail":"…"}.
    // `programErrorCode` is the code of what ProgramError says.
    void SetJson(bool json, std::string_view programErrorCode = kProgramErrorCode) {
        json_ = json;
        programErrorCode_ = programErrorCode;
    }
    void Note(Failure failure) override { noted_.push_back(failure); }

    // Quiet: no information and no remarks, only errors and questions.
    void SetQuiet(bool quiet) { quiet_ = quiet; }

    // A question was answered No (or could get no answer).
    bool declined() const { return declined_; }

private:
    void Say(bool toOut, std::string_view prefix, const std::string& text,
             const std::string& detail);
    void SayJson(std::string_view level, std::string_view code, const std::string& text,
                 const std::string& detail);
    void Prompt(const std::string& text);

    const TerminalText& text_;
    bool answerYes_;
    Output& output_;
    Asking asking_;
    TerminalProgress* progress_;
    bool declined_ = false;
    bool quiet_ = false;
    bool json_ = false;
    std::string_view programErrorCode_;
    // The failures noted whose Error has not come yet: one each, in their order, though the
    // busy flag's hold may keep the messages back until its release.
    std::deque<Failure> noted_;
};

} // namespace kbl::cli
