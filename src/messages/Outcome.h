#pragma once

// How a run ended, the one answer of an import, an undo and a busy flag's removal: whether
// it did what was asked, which failure it reported first, and the stop signal that ended it.
// A failure is recorded as it is reported (Report through OutcomeBoxes), not counted after.

#include "ExitStatus.h"
#include "MessageBoxes.h"
#include "Messages.h"

#include <optional>

namespace kbl {

class [[nodiscard]] Outcome {
public:
    // What was asked was done: the summary came, the preview was read to the end, the areas
    // were removed, the flag went.
    void NoteDone() { done_ = true; }
    void NoteFailure(Failure failure) {
        if (!failure_) {
            failure_ = failure;
        }
    }
    // The termination signal that came while the run held the busy flag; 0 for none.
    void NoteStop(int signal) {
        if (stopSignal_ == 0) {
            stopSignal_ = signal;
        }
    }

    bool done() const { return done_; }
    bool failed() const { return failure_.has_value(); }
    const std::optional<Failure>& failure() const { return failure_; }
    int stopSignal() const { return stopSignal_; }
    // The run could not start because the host directory was busy (the busy flag, or another
    // program's lock on the area database): worth trying again later.
    bool busy() const { return failure_ == Failure::Busy; }

    // Everything asked was done, no failure was reported and no stop was asked.
    bool Succeeded() const { return done_ && !failure_ && stopSignal_ == 0; }
    // 128 + the signal for a stopped run, 75 for a busy host directory, else 0 when it
    // succeeded and 1 when not.
    int ExitStatus() const {
        if (stopSignal_ != 0) {
            return StopExitStatus(stopSignal_);
        }
        if (busy()) {
            return kExitBusy;
        }
        return Succeeded() ? kExitOk : kExitFailure;
    }

private:
    bool done_ = false;
    std::optional<Failure> failure_;
    int stopSignal_ = 0;
};

// The channel a run speaks through: the front end's, with every failure reported through it
// recorded on the run's outcome as it is reported.
class OutcomeBoxes final : public MessageBoxes {
public:
    OutcomeBoxes(MessageBoxes& shown, Outcome& outcome) : shown_(shown), outcome_(outcome) {}

    void Error(const std::string& text, const std::string& detail = {}) override {
        shown_.Error(text, detail);
    }
    void Information(const std::string& text, const std::string& detail = {}) override {
        shown_.Information(text, detail);
    }
    bool Question(const std::string& text, const std::string& detail = {},
                  DefaultAnswer preset = DefaultAnswer::Yes) override {
        return shown_.Question(text, detail, preset);
    }
    void Remark(const std::string& text) override { shown_.Remark(text); }
    void ProgramError(const std::string& text, const std::string& hint = {}) override {
        shown_.ProgramError(text, hint);
    }
    Speaker Who() const override { return shown_.Who(); }
    void Note(Failure failure) override {
        outcome_.NoteFailure(failure);
        shown_.Note(failure);
    }

private:
    MessageBoxes& shown_;
    Outcome& outcome_;
};

} // namespace kbl
