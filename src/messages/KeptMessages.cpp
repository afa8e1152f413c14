/*
 * Replays the kept messages, each through the same kind of box it was meant for.
 */
#include "KeptMessages.h"

namespace kbl {

void KeptMessages::ShowKept() {
    // Taken out before anything is shown, so that a message kept meanwhile joins an empty list and
    // not the one being walked.
    std::vector<Kept> kept = std::move(kept_);
    kept_.clear();
    for (const Kept& message : kept) {
        switch (message.form) {
        case Form::Error:
            shown_.Error(message.text, message.detail);
            break;
        case Form::Information:
            shown_.Information(message.text, message.detail);
            break;
        case Form::Remark:
            shown_.Remark(message.text);
            break;
        case Form::ProgramError:
            shown_.ProgramError(message.text, message.detail);
            break;
        }
    }
}

} // namespace kbl
