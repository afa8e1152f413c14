#include "WindowStyle.h"

#include <QApplication>
#include <QScreen>

namespace kbl::ui {

void CentreOnScreen(QWidget* widget) {
    const QScreen* screen = widget->screen() ? widget->screen() : QApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect frame = widget->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    widget->move(frame.topLeft());
}

} // namespace kbl::ui
