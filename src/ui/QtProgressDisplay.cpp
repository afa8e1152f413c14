#include "QtProgressDisplay.h"

#include "TFlowForm.h"
#include "WindowStyle.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

namespace kbl::ui {

namespace {
constexpr qint64 kRepaintEveryMs = 40;
}

QtProgressDisplay::~QtProgressDisplay() {
    Close();
}

void QtProgressDisplay::Open() {
    Close();
    form_ = new TFlowForm(parent_);
    line_.clear();
    percent_ = 0;
    dirty_ = false;
}

void QtProgressDisplay::SetHeadline(const std::string& text) {
    if (form_) {
        form_->SetHeadline(QString::fromStdString(text));
    }
}

void QtProgressDisplay::SetLine(const std::string& text) {
    line_ = text;
    dirty_ = true;
    // The check pass never asks for a repaint; keep its window alive on the timer alone.
    if (form_ && form_->isVisible() && !form_->barVisible()) {
        Repaint();
    }
}

void QtProgressDisplay::SetBarVisible(bool visible) {
    if (form_) {
        form_->SetBarVisible(visible);
    }
}

void QtProgressDisplay::SetBarPosition(int percent) {
    percent_ = percent;
    dirty_ = true;
}

void QtProgressDisplay::Paint() {
    if (!form_) {
        return;
    }
    form_->SetLine(QString::fromStdString(line_));
    form_->SetBarPosition(percent_);
    dirty_ = false;
    ++repaints_;
    if (form_->isVisible()) {
        form_->repaint();
        // Paint and answer the desktop. The main window keeps input out of a run itself
        // (RunInputGuard): Qt's ExcludeUserInputEvents would hold back close requests too.
        QApplication::processEvents();
    }
    sincePaint_.restart();
}

void QtProgressDisplay::Repaint() {
    if (!sincePaint_.isValid() || sincePaint_.elapsed() >= kRepaintEveryMs) {
        Paint();
    }
}

void QtProgressDisplay::Show() {
    if (!form_) {
        return;
    }
    CentreOnScreen(form_);
    form_->show();
    form_->raise();
    Paint();
}

void QtProgressDisplay::Close() {
    if (!form_) {
        return;
    }
    if (dirty_) {
        Paint(); // the last line read is what the window showed last
    }
    form_->hide();
    delete form_;
    form_ = nullptr;
}

} // namespace kbl::ui
