/*
 * Paints the window's icons in code, each on a fresh transparent 32 by 32 pixmap that is handed
 * back as a QIcon. Nothing is cached, so every call paints anew, and since QPixmap is used, a
 * QGuiApplication must exist first. Coordinates are plain pixels of that square; later shapes
 * cover earlier ones.
 */
#include "Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kbl::ui {

namespace {

QPixmap Canvas() {
    QPixmap pixmap(32, 32);
    // A new QPixmap starts with undefined content, so the fill is what makes the background
    // see-through.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A sheet with ruled lines, its left edge at x; the painter's render hints stay as they were.
void DrawListSheet(QPainter& p, int x) {
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(x, 2, 18, 24);
    p.setPen(QPen(Qt::gray, 1));
    // Rules at y = 7, 11, 15, 19 and 23, inside a sheet that ends at 26.
    for (int y = 7; y < 24; y += 4) {
        p.drawLine(x + 3, y, x + 15, y);
    }
}

} // namespace

QIcon ProgramIcon() {
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x2f, 0x5d, 0x8a));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 2, 28, 28, 5, 5);
    p.setBrush(QColor(0xf2, 0xc1, 0x4e));
    // Bars start at y = 8, 14 and 20, each 4 high with a gap of 2.
    for (int i = 0; i < 3; ++i) {
        p.drawRect(7, 8 + i * 6, 18, 4); // stacked area records
    }
    return QIcon(pixmap);
}

QIcon ExitIcon() {
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x8a, 0x5a, 0x2b), 2));
    p.setBrush(QColor(0xc8, 0x96, 0x5a));
    p.drawRect(6, 3, 16, 26); // a door
    p.setPen(QPen(QColor(0xb0, 0x20, 0x20), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(20, 16, 30, 16);
    p.drawLine(26, 12, 30, 16);
    p.drawLine(26, 20, 30, 16);
    return QIcon(pixmap);
}

QIcon ImportIcon() {
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    DrawListSheet(p, 4); // a list
    QPainterPath arrow;
    arrow.moveTo(16, 18);
    arrow.lineTo(24, 18);
    arrow.lineTo(24, 13);
    arrow.lineTo(31, 22);
    arrow.lineTo(24, 31);
    arrow.lineTo(24, 26);
    arrow.lineTo(16, 26);
    arrow.closeSubpath();
    // The sheet left its own pen and brush set, so both are replaced before the arrow is filled.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x9a, 0x3c));
    p.drawPath(arrow);
    return QIcon(pixmap);
}

QIcon PreviewIcon() {
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    DrawListSheet(p, 3); // a list
    p.setPen(QPen(QColor(0x2f, 0x5d, 0x8a), 3, Qt::SolidLine, Qt::RoundCap));
    // The alpha of 0xc0 lets the ruled lines show faintly through the lens.
    p.setBrush(QColor(0xdd, 0xea, 0xf6, 0xc0));
    p.drawEllipse(QPointF(19, 18), 7, 7); // a magnifying glass over it
    p.drawLine(QPointF(24, 23), QPointF(30, 29));
    return QIcon(pixmap);
}

} // namespace kbl::ui
