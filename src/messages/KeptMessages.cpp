#include "KeptMessages.h"

namespace kbl {

void KeptMessages::ShowKept() {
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
        case Form::Failure:
            shown_.Failed(message.text, message.detail);
            break;
        }
    }
}

} // namespace kbl
