#pragma once

// The message channel: the forms in which the core and the front ends say anything to the
// user. The core never shows anything by itself: a front end implements this (a window, a
// terminal, a test's recorder).
//
// Every text is UTF-8, like every text inside the program; a front end converts at its edge
// (to the terminal's character set, to a QString). A detail, where given, is an informative
// text shown under the text (a box's informative text, a line of its own on a terminal).

#include <string>

namespace kbl {

enum class Failure;

// The button a question's Enter presses: No where Yes takes away what cannot be had back
// (undo, a busy flag's removal), as a terminal's [y/N].
enum class DefaultAnswer { Yes, No };

// Who the channel speaks to: texts that advise a remedy name the command or the window's menu.
enum class Speaker { Command, Window };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Title "Error", warning icon, OK.
    virtual void Error(const std::string& text, const std::string& detail = {}) = 0;
    // Title "Information", information icon, OK.
    virtual void Information(const std::string& text, const std::string& detail = {}) = 0;
    // Title "Question", question icon, Yes and No; true for Yes.
    virtual bool Question(const std::string& text, const std::string& detail = {},
                          DefaultAnswer preset = DefaultAnswer::Yes) = 0;
    // A remark that needs no box and no answer: what a run found or did not do ("Dry run:
    // nothing was written."). A terminal writes it on a line of its own to standard error.
    virtual void Remark(const std::string& text) = 0;
    // A failure of the program rather than of a run: a command line or a start-up setting it
    // cannot take, a question it has no terminal for. A terminal says it after the program's
    // name ("kbl-import: ..."), the hint on a line of its own.
    virtual void ProgramError(const std::string& text, const std::string& hint = {}) = 0;

    // Told of each failure as Report says it, before its message: a channel that speaks for
    // a run records it on the run's outcome (see OutcomeBoxes). Nothing to do for the rest.
    virtual void Note(Failure failure) { (void)failure; }

    // A channel that passes messages on answers for the one it passes them to.
    virtual Speaker Who() const { return Speaker::Command; }
};

} // namespace kbl
