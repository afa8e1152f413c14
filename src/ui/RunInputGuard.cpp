/*
 * Watches the application's events for as long as it exists and swallows the input aimed at one
 * window. The constructor installs the filter and the destructor removes it, so the object's
 * lifetime is the guarded span. The box calls defined here first let waiting events through that
 * filter, then pass to the wrapped boxes.
 */
#include "RunInputGuard.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace kbl::ui {

namespace {

// Close, paint and timer events fall to the default and pass. Shortcut is listed beside the keys
// because Qt delivers a matched shortcut as an event of its own.
bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

RunInputGuard::RunInputGuard(QWidget* window, MessageBoxes& boxes)
    : window_(window), boxes_(boxes) {
    QApplication::instance()->installEventFilter(this);
}

RunInputGuard::~RunInputGuard() {
    DeliverPending(); // drop what came in since the last repaint, while still guarded
    QApplication::instance()->removeEventFilter(this);
}

void RunInputGuard::DeliverPending() {
    QApplication::processEvents();
}

bool RunInputGuard::BelongsToWindow(QObject* object) const {
    // Up the parents to the window; another window on the way (a box, the progress window)
    // has its own input, but the menus are the window's even though each is a window of its own.
    for (QObject* o = object; o != nullptr; o = o->parent()) {
        // Tested before isWindow(), since the guarded window is a window itself and would
        // otherwise answer false. A button in a dialog owned by it meets the dialog first and
        // keeps its input; an entry of its menus passes the QMenu and ends here.
        if (o == window_) {
            return true;
        }
        const auto* widget = qobject_cast<QWidget*>(o);
        if (widget != nullptr && widget->isWindow() &&
            qobject_cast<const QMenu*>(widget) == nullptr) {
            return false;
        }
    }
    return false;
}

bool RunInputGuard::eventFilter(QObject* watched, QEvent* event) {
    // True ends the event here, so the watched object never sees it.
    return IsInput(event->type()) && BelongsToWindow(watched);
}

void RunInputGuard::Error(const std::string& text, const std::string& detail) {
    DeliverPending();
    boxes_.Error(text, detail);
}

void RunInputGuard::Information(const std::string& text, const std::string& detail) {
    DeliverPending();
    boxes_.Information(text, detail);
}

bool RunInputGuard::Question(const std::string& text, const std::string& detail,
                             DefaultAnswer preset) {
    DeliverPending();
    return boxes_.Question(text, detail, preset);
}

void RunInputGuard::Remark(const std::string& text) {
    DeliverPending();
    boxes_.Remark(text);
}

void RunInputGuard::ProgramError(const std::string& text, const std::string& hint) {
    DeliverPending();
    boxes_.ProgramError(text, hint);
}

} // namespace kbl::ui
