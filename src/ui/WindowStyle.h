#pragma once

#include <QFont>
#include <QWidget>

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

} // namespace kbl::ui
