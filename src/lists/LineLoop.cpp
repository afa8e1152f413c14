/*
 * Shows how far a pass has come and prepares what its step receives; Run calls Show, then
 * Classify, for each line read.
 */
#include "LineLoop.h"

#include <algorithm>
#include <cmath>

namespace kbl {

int ProgressPosition(std::int64_t line, std::int64_t lineCount) {
    const double position =
        std::nearbyint((100.0 / static_cast<double>(lineCount + 1)) * static_cast<double>(line));
    return static_cast<int>(std::clamp(position, 0.0, 100.0));
}

void LineLoop::Show() {
    if (display_ == nullptr) {
        return;
    }
    if (bar_) {
        display_->SetBarPosition(ProgressPosition(lines_, lineCount_));
    }
    ShowLineNumber(*display_, lines_, lineText_);
    if (bar_) {
        display_->Repaint();
    }
}

ListLine LineLoop::Classify(std::string_view text) {
    ListLine line{
        lines_, syntax_.classify(text, set_), text, reader_.lineCut(), reader_.invalidUtf8(),
        nullptr};
    if (line.kind == LineKind::Area && charset_ != nullptr) {
        // area_ is reused, so line.area holds these fields just until the next Area line is cut.
        syntax_.cut(text, *charset_, set_, area_);
        line.area = &area_;
    }
    return line;
}

} // namespace kbl
