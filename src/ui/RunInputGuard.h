#pragma once

// The main window while an import runs. The run keeps control and lets the event loop turn
// only to repaint, so two things must hold meanwhile:
//  - the window takes no input: clicks, keys and shortcuts meant for it (its menus included)
//    are dropped, not kept to be acted on after the run;
//  - a close request from the desktop still reaches it at once, so that it can wait for the
//    run's end. Qt's own way to keep input out (ExcludeUserInputEvents) also holds back close
//    requests, and a close request held back until a box of the run is up is then thrown
//    away, since that box blocks the window.
// The run's message boxes go through the guard, which first delivers whatever the desktop has
// sent, for the same reason.

#include "MessageBoxes.h"

#include <QObject>

class QWidget;

namespace kbl::ui {

class RunInputGuard : public QObject, public MessageBoxes {
public:
    // Guards `window` until destroyed; boxes are shown through `boxes`.
    RunInputGuard(QWidget* window, MessageBoxes& boxes);
    ~RunInputGuard() override;
    RunInputGuard(const RunInputGuard&) = delete;
    RunInputGuard& operator=(const RunInputGuard&) = delete;

    void Error(const std::string& text, const std::string& detail = {}) override;
    void Information(const std::string& text, const std::string& detail = {}) override;
    bool Question(const std::string& text, const std::string& detail = {},
                  DefaultAnswer preset = DefaultAnswer::Yes) override;
    void Remark(const std::string& text) override;
    void ProgramError(const std::string& text, const std::string& hint = {}) override;
    void Note(Failure failure) override { boxes_.Note(failure); }
    Speaker Who() const override { return boxes_.Who(); }

    // Delivers what the desktop has sent so far, input for the window dropped.
    static void DeliverPending();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool BelongsToWindow(QObject* object) const;

    QWidget* window_;
    MessageBoxes& boxes_;
};

} // namespace kbl::ui
