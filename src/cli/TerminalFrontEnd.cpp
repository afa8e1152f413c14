#include "cli/TerminalFrontEnd.h"

#include <algorithm>

namespace kbl::cli {

void TerminalBoxes::Say(std::FILE* stream, const char* prefix, const std::string& text,
                        const std::string& detail) {
    if (progress_) {
        progress_->Clear();
    }
    std::fprintf(stream, "%s%s\n", prefix, text_.FromAnsi(text).c_str());
    if (!detail.empty()) {
        std::fprintf(stream, "%s\n", text_.FromUtf8(detail).c_str());
    }
    std::fflush(stream);
    if (progress_) {
        progress_->Restore(true);
    }
}

void TerminalBoxes::Error(const std::string& text, const std::string& detail) {
    Say(err_, "Error: ", text, detail);
}

void TerminalBoxes::Information(const std::string& text, const std::string& detail) {
    Say(out_, "", text, detail);
}

bool TerminalBoxes::Question(const std::string& text, const std::string& detail) {
    if (answerYes_) {
        return true;
    }
    if (progress_) {
        progress_->Clear();
    }
    if (detail.empty()) {
        std::fprintf(err_, "Question: %s [y/N] ", text_.FromAnsi(text).c_str());
    } else {
        std::fprintf(err_, "Question: %s [y/N]\n%s\n", text_.FromAnsi(text).c_str(),
                     text_.FromUtf8(detail).c_str());
    }
    std::fflush(err_);
    char answer[16] = {};
    const bool answered = in_ != nullptr && std::fgets(answer, sizeof answer, in_) != nullptr;
    if (!answered) {
        std::fputc('\n', err_);
        std::fflush(err_);
    }
    if (progress_) {
        progress_->Restore(true);
    }
    return answered && (answer[0] == 'y' || answer[0] == 'Y');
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
    std::string bar;
    if (barVisible_) {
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
    std::fprintf(err_, "\r%s", bar.c_str());
    std::fflush(err_);
    width_ = bar.size();
    onScreen_ = true;
}

void TerminalProgress::Clear() {
    if (!onScreen_) {
        return;
    }
    std::fprintf(err_, "\r%s\r", std::string(width_, ' ').c_str());
    std::fflush(err_);
    onScreen_ = false;
}

void TerminalProgress::Restore(bool now) {
    if (drawn_ && !onScreen_) {
        Draw(now);
    }
}

void TerminalProgress::Close() {
    if (drawn_) {
        Draw(true);
        std::fputc('\n', err_);
        std::fflush(err_);
    }
    shown_ = false;
    drawn_ = false;
    onScreen_ = false;
}

} // namespace kbl::cli
