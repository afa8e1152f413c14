#pragma once

#include "Messages.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace kbl {

// The progress window as the passes drive it. The passes call SetLine and Repaint once per line;
// an implementation may coalesce the actual redraws, as long as the last state is what shows.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void Open() = 0; // created, not yet visible
    virtual void SetHeadline(const std::string& text) = 0;
    virtual void SetLine(const std::string& text) = 0;
    virtual void SetBarVisible(bool visible) = 0;
    virtual void SetBarPosition(int percent) = 0; // 0..100
    virtual void Repaint() = 0;
    virtual void Show() = 0;
    virtual void Close() = 0;
    // The pass read its list to the end. The window's bar keeps its own last position; a
    // terminal shows the bar full before it clears it.
    virtual void Finished() {}
    // Whether what the passes set line by line reaches anyone. A display that shows nothing (a
    // terminal bar turned off) answers false, and the passes spare it the per-line text, bar
    // position and repaint; what they set once per pass still comes.
    virtual bool ShowsLines() const { return true; }
};

// Shows an opened display as a pass that reads the whole list without writing does: the
// check's headline (or the one given), the line prefix and no bar.
inline void ShowChecking(ProgressDisplay& display, std::string_view headline = kCheckingHeadline) {
    display.SetHeadline(std::string(headline));
    display.SetLine(std::string(kProgressLinePrefix));
    display.SetBarVisible(false);
    display.Show();
}

// Shows "Line: N". text is the caller's buffer, kept from line to line so that a pass's lines
// cost no allocation once it has grown.
inline void ShowLineNumber(ProgressDisplay& display, std::int64_t line, std::string& text) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, line).ptr;
    text.assign(kProgressLinePrefix).append(digits, end);
    display.SetLine(text);
}

// The same without a buffer, for a line shown once.
inline void ShowLine(ProgressDisplay& display, std::int64_t line) {
    std::string text;
    ShowLineNumber(display, line, text);
}

// Shown and closed by scope, so every way out of a pass closes what it showed.
class ProgressScope {
public:
    explicit ProgressScope(ProgressDisplay& display) : display_(display) { display_.Open(); }
    ~ProgressScope() { display_.Close(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    ProgressDisplay* operator->() const { return &display_; }

private:
    ProgressDisplay& display_;
};

} // namespace kbl
