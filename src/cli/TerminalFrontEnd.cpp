#include "cli/TerminalFrontEnd.h"

namespace kbl::cli {

void TerminalBoxes::Error(const std::string& text) {
    errorShown_ = true;
    std::fprintf(err_, "Error: %s\n", charset_.Utf8FromAnsi(text).c_str());
    std::fflush(err_);
}

void TerminalBoxes::Information(const std::string& text) {
    summaryShown_ = true;
    std::fprintf(out_, "%s\n", charset_.Utf8FromAnsi(text).c_str());
    std::fflush(out_);
}

bool TerminalBoxes::Question(const std::string& text) {
    if (answerYes_) {
        return true;
    }
    std::fprintf(err_, "Question: %s [y/N] ", charset_.Utf8FromAnsi(text).c_str());
    std::fflush(err_);
    char answer[16] = {};
    if (in_ == nullptr || std::fgets(answer, sizeof answer, in_) == nullptr) {
        std::fputc('\n', err_);
        return false;
    }
    return answer[0] == 'y' || answer[0] == 'Y';
}

void TerminalProgress::Draw(bool force) {
    if (!enabled_ || !shown_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - last_ < std::chrono::milliseconds(100)) {
        return;
    }
    last_ = now;
    drawn_ = true;
    if (barVisible_) {
        const int filled = percent_ * 30 / 100;
        std::fprintf(err_, "\r%-16s [%s%s] %3d%%", line_.c_str(), std::string(filled, '#').c_str(),
                     std::string(30 - filled, ' ').c_str(), percent_);
    } else {
        std::fprintf(err_, "\rChecking %-16s", line_.c_str());
    }
    std::fflush(err_);
}

void TerminalProgress::Close() {
    if (drawn_) {
        Draw(true);
        std::fputc('\n', err_);
        std::fflush(err_);
    }
    shown_ = false;
    drawn_ = false;
}

} // namespace kbl::cli
