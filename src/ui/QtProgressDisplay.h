#pragma once

#include "CodePage.h"
#include "ProgressDisplay.h"
#include "TFlowForm.h"

#include <QElapsedTimer>
#include <QPointer>

class QWidget;

namespace kbl::ui {

// Drives a TFlowForm for one pass at a time. The passes ask for a repaint after every line;
// this repaints at most every 40 ms (and always on the last state), letting the desktop see a
// live program without making a long import wait for thousands of redraws.
class QtProgressDisplay : public ProgressDisplay {
public:
    explicit QtProgressDisplay(QWidget* parent) : parent_(parent) {}
    ~QtProgressDisplay() override;

    void Open() override;
    void SetHeadline(const std::string& text) override;
    void SetLine(const std::string& text) override;
    void SetBarVisible(bool visible) override;
    void SetBarPosition(int percent) override;
    void Repaint() override;
    void Show() override;
    void Close() override;

    TFlowForm* form() const { return form_; }
    int repaints() const { return repaints_; }

private:
    void Paint();

    QWidget* parent_;
    QPointer<TFlowForm> form_;
    std::string line_;
    int percent_ = 0;
    bool dirty_ = false;
    int repaints_ = 0;
    QElapsedTimer sincePaint_;
};

} // namespace kbl::ui
