#pragma once

#include <QFont>
#include <QObject>
#include <QRect>
#include <QWidget>

class QApplication;

namespace kbl::ui {

// The windows' font: MS Sans Serif where it exists, a plain sans serif otherwise, 13 pixels.
inline void ApplyWindowFont(QWidget* widget) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    widget->setFont(font);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    widget->setPalette(palette);
}

// Centres a top-level window on its screen.
void CentreOnScreen(QWidget* widget);

// Where a window whose frame (title bar and borders included) is `frame` goes on a screen whose
// free area is `available`: no larger than the area, and moved as little as it takes to lie
// wholly on it. A frame that is on it already stays as it is.
QRect FitWithin(const QRect& frame, const QRect& available);

// A window of fixed size that can still fit a smaller screen, its content scrolling.
class ScreenFittable {
public:
    virtual ~ScreenFittable() = default;
    // Makes the window's client area at most `room`; nothing when it fits already.
    virtual void FitClientInto(const QSize& room) = 0;
};

// Puts a shown top-level window wholly on its screen's free area, smaller where it is larger.
// Before the window manager has put its frame round the window, a title bar of the style's
// height and a thin border are assumed.
void FitOnScreen(QWidget* window);

// Fits every top-level window of the application as it is shown, and once more when the
// window manager's frame has come; the user may move a window off the screen afterwards.
class ScreenFitter : public QObject {
    Q_OBJECT
public:
    explicit ScreenFitter(QObject* parent = nullptr) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kbl::ui
