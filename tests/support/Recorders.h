#pragma once

// Front-end stand-ins for tests: message boxes that record what they were asked and answer
// questions from a queue, and a progress display that records every call.

#include "MessageBoxes.h"
#include "ProgressDisplay.h"
#include "StopRequest.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kbl::test {

class RecordingBoxes : public MessageBoxes {
public:
    // Each entry "Error: text", "Information: text", "Question: text", "Remark: text" or
    // "Program: text".
    std::vector<std::string> shown;
    std::vector<std::string> details; // one per entry of shown, empty where none was given
    std::deque<bool> answers;         // for questions; Yes when empty
    bool defaultAnswer = true;
    std::vector<DefaultAnswer> presets; // the button each question's Enter presses, in order
    Speaker who = Speaker::Command;     // whom the channel speaks to
    std::function<void()> onShow;       // called as each box is shown

    Speaker Who() const override { return who; }

    void Error(const std::string& text, const std::string& detail = {}) override {
        Record("Error: " + text, detail);
    }
    void Information(const std::string& text, const std::string& detail = {}) override {
        Record("Information: " + text, detail);
    }
    bool Question(const std::string& text, const std::string& detail = {},
                  DefaultAnswer preset = DefaultAnswer::Yes) override {
        presets.push_back(preset);
        Record("Question: " + text, detail);
        if (answers.empty()) {
            return defaultAnswer;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    void Remark(const std::string& text) override { Record("Remark: " + text, {}); }
    void ProgramError(const std::string& text, const std::string& hint = {}) override {
        Record("Program: " + text, hint);
    }

private:
    void Record(std::string entry, const std::string& detail) {
        if (onShow) {
            onShow();
        }
        shown.push_back(std::move(entry));
        details.push_back(detail);
    }
};

// Records every call as text, in order, and counts openings and closings.
class RecordingProgress : public ProgressDisplay {
public:
    std::vector<std::string> calls;
    int opened = 0;
    int closed = 0;
    bool showsLines = true; // false: a display that shows nothing

    void Open() override {
        ++opened;
        calls.push_back("Open");
    }
    void SetHeadline(const std::string& t) override { calls.push_back("SetHeadline(" + t + ")"); }
    void SetLine(const std::string& t) override { calls.push_back("SetLine(" + t + ")"); }
    void SetBarVisible(bool v) override {
        calls.push_back(v ? "SetBarVisible(true)" : "SetBarVisible(false)");
    }
    void SetBarPosition(int p) override {
        calls.push_back("SetBarPosition(" + std::to_string(p) + ")");
    }
    void Repaint() override { calls.push_back("Repaint"); }
    void Show() override { calls.push_back("Show"); }
    void Close() override {
        ++closed;
        calls.push_back("Close");
    }
    bool ShowsLines() const override { return showsLines; }
};

// A stop request raised when a test says so: at once (Raise), or at the Nth time the run asks
// (raiseAtAsk, counting from 1), which is the Nth line boundary of the passes.
class ScriptedStop : public StopRequest {
public:
    std::optional<int> raiseAtAsk;
    int signal = 15;           // the number answered once raised
    std::vector<bool> holding; // every Holding call, in order
    mutable int asked = 0;

    void Raise() { raised_ = true; }
    void Holding(bool h) override { holding.push_back(h); }
    int Signal() const override {
        if (raiseAtAsk && ++asked >= *raiseAtAsk) {
            raised_ = true;
        }
        return raised_ ? signal : 0;
    }

private:
    mutable bool raised_ = false;
};

} // namespace kbl::test
