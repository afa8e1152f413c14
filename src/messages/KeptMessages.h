#pragma once

#include "MessageBoxes.h"

#include <string>
#include <vector>

namespace kbl {

// Message boxes for the time a run holds the busy flag: nothing is shown then, since a box left
// open would keep the host waiting as long as nobody answers it. What is said is kept, and
// ShowKept shows it afterwards, in its order and with its texts unchanged.
class KeptMessages : public MessageBoxes {
public:
    explicit KeptMessages(MessageBoxes& shown) : shown_(shown) {}

    void Error(const std::string& text, const std::string& detail = {}) override {
        kept_.push_back({Form::Error, text, detail});
    }
    void Information(const std::string& text, const std::string& detail = {}) override {
        kept_.push_back({Form::Information, text, detail});
    }
    void Remark(const std::string& text) override { kept_.push_back({Form::Remark, text, {}}); }
    void ProgramError(const std::string& text, const std::string& hint = {}) override {
        kept_.push_back({Form::ProgramError, text, hint});
    }
    // A failure is recorded at once; only its message waits.
    void Note(Failure failure) override { shown_.Note(failure); }
    Speaker Who() const override { return shown_.Who(); }
    // Nothing may wait on an answer while the flag is held: answered No without asking.
    bool Question(const std::string&, const std::string& = {},
                  DefaultAnswer = DefaultAnswer::Yes) override {
        return false;
    }

    // Shows everything kept through the boxes given at construction, and forgets it.
    void ShowKept();

private:
    enum class Form { Error, Information, Remark, ProgramError };
    struct Kept {
        Form form;
        std::string text;
        std::string detail;
    };
    MessageBoxes& shown_;
    std::vector<Kept> kept_;
};

} // namespace kbl
