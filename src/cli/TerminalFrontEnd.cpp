/*
 * Lets messages, questions and a progress bar share one terminal without overwriting each other.
 * TerminalProgress redraws its bar in place after a carriage return and remembers how wide it was;
 * TerminalBoxes clears that bar before it writes and restores it afterwards. Failures noted
 * beforehand wait in a queue, and each Error takes the oldest to choose its JSON code. Plain
 * messages are converted to the locale's character set, while JSON lines stay in UTF-8.
 */
#include "TerminalFrontEnd.h"

#include "CommandTexts.h"
#include "Messages.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kbl::cli {

std::size_t TerminalColumns(int fd) {
    if (::isatty(fd) != 1) {
        return 0;
    }
    winsize size{};
    // A terminal may report zero columns; passing that on would read as "no terminal", so it falls
    // through to the default.
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return 80; // a terminal that does not say
}

void TerminalBoxes::Say(bool toOut, std::string_view prefix, const std::string& text,
                        const std::string& detail) {
    if (progress_) {
        progress_->Clear();
    }
    std::string line = std::string(prefix) + text_.FromUtf8(text) + "\n";
    if (!detail.empty()) {
        line += text_.FromUtf8(detail) + "\n";
    }
    if (toOut) {
        output_.Out(line);
        // Flushed before the bar returns, because the bar goes out on the other stream and could
        // otherwise appear first.
        output_.FlushOut();
    } else {
        output_.Err(line);
        output_.FlushErr();
    }
    if (progress_) {
        progress_->Restore(true);
    }
}

void TerminalBoxes::SayJson(std::string_view level, std::string_view code, const std::string& text,
                            const std::string& detail) {
    if (progress_) {
        progress_->Clear();
    }
    // The ordered type keeps the keys as inserted: level, code, text, then detail. Newlines inside
    // a text are escaped by dump, so each object stays on one line.
    nlohmann::ordered_json line{{"level", level}, {"code", code}, {"text", text}};
    if (!detail.empty()) {
        line["detail"] = detail;
    }
    // UTF-8 whatever the locale, as programs reading JSON expect; a byte that is none is replaced.
    output_.Err(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
    output_.FlushErr();
    if (progress_) {
        progress_->Restore(true);
    }
}

void TerminalBoxes::Error(const std::string& text, const std::string& detail) {
    std::string_view code = kErrorCode;
    // The note is taken off the queue even when JSON is off, so that later errors still meet their
    // own notes. With nothing noted, the general code stands.
    if (!noted_.empty()) {
        code = FailureCode(noted_.front());
        noted_.pop_front();
    }
    if (json_) {
        SayJson("error", code, text, detail);
        return;
    }
    Say(false, "Error: ", text, detail);
}

void TerminalBoxes::Information(const std::string& text, const std::string& detail) {
    if (!quiet_) {
        Say(true, "", text, detail);
    }
}

void TerminalBoxes::Remark(const std::string& text) {
    if (quiet_) {
        return;
    }
    if (json_) {
        const RemarkKind kind = KindOfRemark(text);
        SayJson(kind.level, kind.code, text, {});
        return;
    }
    Say(false, "", text, {});
}

void TerminalBoxes::ProgramError(const std::string& text, const std::string& hint) {
    if (json_) {
        SayJson("error", programErrorCode_, text, hint);
        return;
    }
    Say(false, std::string(kProgramName) + ": ", text, hint);
}

// Takes text already in the terminal's character set. The flush matters because a prompt need not
// end in a newline.
void TerminalBoxes::Prompt(const std::string& text) {
    if (asking_.prompt != nullptr) {
        std::fputs(text.c_str(), asking_.prompt);
        std::fflush(asking_.prompt);
    } else {
        output_.Err(text);
        output_.FlushErr();
    }
}

bool TerminalBoxes::Question(const std::string& text, const std::string& detail,
                             DefaultAnswer /*preset*/) {
    if (answerYes_) {
        return true;
    }
    if (progress_) {
        progress_->Clear();
    }
    // The details come first, so that the prompt stands where the answer is typed.
    const std::string question = "Question: " + text_.FromUtf8(text);
    Prompt(detail.empty() ? question + " [y/N] "
                          : question + "\n" + text_.FromUtf8(detail) + "\n[y/N] ");
    // Only the first character counts: "yes" and "Y" agree, while Enter alone or a leading space
    // means No.
    char answer[16] = {};
    const bool answered =
        asking_.in != nullptr && std::fgets(answer, sizeof answer, asking_.in) != nullptr;
    // No answer means no Enter was echoed, so the prompt's line is ended here.
    if (!answered) {
        Prompt("\n");
    }
    if (progress_) {
        progress_->Restore(true);
    }
    const bool yes = answered && (answer[0] == 'y' || answer[0] == 'Y');
    // Once set, this stays set, even if a later question is answered Yes.
    declined_ = declined_ || !yes;
    return yes;
}

void TerminalProgress::Draw(bool force) {
    if (!enabled_ || !shown_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // Forcing skips this time limit but not the checks above. A skipped redraw loses nothing, as
    // the next one uses the latest position.
    if (!force && now - last_ < std::chrono::milliseconds(100)) {
        return;
    }
    last_ = now;
    drawn_ = true;
    std::string bar;
    if (barVisible_) {
        // Rounds down, so 50 percent fills 15 of 30 cells and 99 fills 29; only 100 fills the bar.
        // The percentage must stay within 0 to 100, since both repeat counts below have to be
        // non-negative.
        const int filled = percent_ * 30 / 100;
        char text[96];
        std::snprintf(text, sizeof text, "%-16s [%s%s] %3d%%", line_.c_str(),
                      std::string(filled, '#').c_str(), std::string(30 - filled, ' ').c_str(),
                      percent_);
        bar = text;
    } else {
        bar = "Checking " + line_;
        bar.resize(std::max<std::size_t>(bar.size(), 25), ' ');
    }
    // Shorter than before: blank out what the last drawing left behind.
    const std::size_t width = bar.size();
    if (onScreen_ && width < width_) {
        bar.append(width_ - width, ' ');
    }
    output_.Err("\r" + bar);
    output_.FlushErr();
    // Counts the padding too: a 25-column text drawn over 40 columns gets 15 blanks and is
    // remembered as 40, so Clear wipes them all.
    width_ = bar.size();
    onScreen_ = true;
}

void TerminalProgress::Clear() {
    if (!onScreen_) {
        return;
    }
    output_.Err("\r" + std::string(width_, ' ') + "\r");
    output_.FlushErr();
    // drawn_ is left alone, which is how Restore knows there is a bar to bring back.
    onScreen_ = false;
}

void TerminalProgress::Restore(bool now) {
    if (drawn_ && !onScreen_) {
        Draw(now);
    }
}

void TerminalProgress::Close() {
    // A whole import's bar shows it full, then goes, leaving the summary alone; one that stopped
    // stays as its last state, to show how far it came. A reading pass's line only said where it
    // was, and a run may read the list more than once before it imports.
    if (drawn_ && barVisible_ && finished_) {
        // The last position reported may be below 100, so it is set here before the final drawing.
        percent_ = 100;
        Draw(true);
        Clear();
    } else if (drawn_ && barVisible_) {
        // Forced, since the time limit may have held back the latest position; the newline then
        // keeps later output off this line.
        Draw(true);
        output_.Err("\n");
        output_.FlushErr();
    } else {
        Clear();
    }
    // Reset only after the drawing above, because Draw does nothing once shown_ is false. The next
    // pass has to call Show again.
    finished_ = false;
    shown_ = false;
    drawn_ = false;
    onScreen_ = false;
}

} // namespace kbl::cli
