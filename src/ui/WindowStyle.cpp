/*
 * Keeps top-level windows within the free area of their screen. ScreenFitter, once installed as an
 * event filter, calls FitOnScreen when a window is shown; as the real frame may come later,
 * FitOnScreen works with an assumed one and tries again by timer, or on the Move or Resize that
 * brings the frame. What is still pending is kept in dynamic properties on the window itself, so
 * the functions share no other state.
 */
#include "WindowStyle.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace kbl::ui {

namespace {

// Set on a window from its show until the frame it was fitted with is the real one.
constexpr char kFramePending[] = "kblFramePending";
// How often, and how far apart, a window without its frame yet is fitted again: a window
// manager may take a while, and need not move the window when it frames it.
constexpr char kFrameTries[] = "kblFrameTries";
// Thirty tries 100 ms apart: the timer gives up after about three seconds.
constexpr int kFrameTriesMax = 30;
constexpr int kFrameTryMs = 100;

const QScreen* ScreenOf(const QWidget* widget) {
    return widget->screen() != nullptr ? widget->screen() : QApplication::primaryScreen();
}

// What the frame adds round the client area, on each side.
QMargins FrameMargins(const QWidget* window, bool& known) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    // Without a frame yet, both rectangles are equal, so equality means "not known", except for a
    // frameless window, where it is final and gives margins of 0.
    known = frame != client || window->windowFlags().testFlag(Qt::FramelessWindowHint);
    if (known) {
        return {client.left() - frame.left(), client.top() - frame.top(),
                frame.right() - client.right(), frame.bottom() - client.bottom()};
    }
    const int border = std::max(1, window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + border;
    return {border, title, border, border};
}

bool Fittable(const QWidget* widget) {
    if (!widget->isWindow()) {
        return false;
    }
    // Popups, tooltips and tool windows are windows to Qt too, but keep the place they are given.
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

} // namespace

void CentreOnScreen(QWidget* widget) {
    const QScreen* screen = ScreenOf(widget);
    if (screen == nullptr) {
        return;
    }
    QRect frame = widget->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    widget->move(frame.topLeft());
    FitOnScreen(widget);
}

QRect FitWithin(const QRect& frame, const QRect& available) {
    // Bounding the size first keeps each clamp's upper limit from falling below its lower one. In
    // an area of 1920 by 1040 at 0,0 a frame of 400 by 300 at 1800,-20 goes to 1520,0.
    QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
    fitted.moveLeft(std::clamp(fitted.left(), available.left(),
                               available.left() + available.width() - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), available.top(),
                              available.top() + available.height() - fitted.height()));
    return fitted;
}

void FitOnScreen(QWidget* window) {
    const QScreen* screen = ScreenOf(window);
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    bool known = false;
    const QMargins margins = FrameMargins(window, known);
    const QSize room = available.size().shrunkBy(margins);
    // Comes before the resize, since the size and minimum size read below are those it leaves.
    if (auto* fittable = dynamic_cast<ScreenFittable*>(window)) {
        fittable->FitClientInto(room);
    }
    // The minimum size wins over the room. A window that stays too large is moved to the area's
    // top left corner, which keeps its title bar in view.
    const QSize client = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (client != window->size()) {
        window->resize(client);
    }
    const QRect frame(window->geometry().topLeft() - QPoint(margins.left(), margins.top()),
                      window->size().grownBy(margins));
    const QRect fitted = FitWithin(frame, available);
    if (fitted.topLeft() != frame.topLeft()) {
        window->move(fitted.topLeft()); // a window's position is its frame's
    }
    window->setProperty(kFramePending, !known);
    const int tries = window->property(kFrameTries).toInt();
    if (known || tries >= kFrameTriesMax || !window->isVisible()) {
        window->setProperty(kFrameTries, known ? kFrameTriesMax : tries);
        return;
    }
    window->setProperty(kFrameTries, tries + 1);
    // The window is the timer's context, so a window destroyed meanwhile gets no call. The
    // property is read again because an event may have settled the frame first.
    QTimer::singleShot(kFrameTryMs, window, [window] {
        if (window->property(kFramePending).toBool()) {
            FitOnScreen(window);
        }
    });
}

bool ScreenFitter::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !Fittable(widget)) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Show) {
        widget->setProperty(kFrameTries, 0);
        FitOnScreen(widget);
    } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
               widget->property(kFramePending).toBool() &&
               widget->frameGeometry() != widget->geometry()) {
        FitOnScreen(widget); // the frame has come: fitted once more with its real size
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kbl::ui
