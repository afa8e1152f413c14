#pragma once

#include <QString>
#include <string_view>

namespace kbl::ui {

// A UTF-8 text of the core (a message, a text made for display) as Qt holds it.
inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace kbl::ui
