#include "ListDrop.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace kbl::ui {

std::optional<DroppedEntry> DroppedEntryOf(const QMimeData* data, bool onStatusBar) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) {
        return std::nullopt;
    }
    const QUrl url = data->urls().front();
    if (!url.isLocalFile()) {
        return std::nullopt;
    }
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (info.isDir()) {
        if (!onStatusBar) {
            return std::nullopt;
        }
        return DroppedEntry{DroppedEntry::Kind::HostDirectory, path};
    }
    if (!info.isFile()) {
        return std::nullopt;
    }
    return DroppedEntry{DroppedEntry::Kind::List, path};
}

ListDrop::ListDrop(QWidget* window, QWidget* statusBar, std::function<bool()> allowed, Taker take)
    : QObject(window), statusBar_(statusBar), allowed_(std::move(allowed)), take_(std::move(take)) {
    window->setAcceptDrops(true);
    // A control that takes dropped text (a line edit) would otherwise get the file's URL as text.
    window->installEventFilter(this);
    for (QWidget* control : window->findChildren<QWidget*>()) {
        control->installEventFilter(this);
    }
}

std::optional<DroppedEntry> ListDrop::EntryAt(QWidget* target, const QMimeData* data,
                                              const QPointF& position) const {
    const QPoint global = target->mapToGlobal(position.toPoint());
    const bool onStatusBar =
        statusBar_->isVisible() && statusBar_->rect().contains(statusBar_->mapFromGlobal(global));
    return DroppedEntryOf(data, onStatusBar);
}

bool ListDrop::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return false;
    }
    auto* target = qobject_cast<QWidget*>(watched);
    auto* drop = static_cast<QDropEvent*>(event); // a drag's enter and move events are drops too
    if (target == nullptr || drop->mimeData() == nullptr || !drop->mimeData()->hasUrls()) {
        return false; // text dragged within the window goes where it always went
    }
    // A folder is taken on the status bar only, but the drag may enter the window elsewhere:
    // it is let in, and each move says whether it may drop where it is.
    const auto entry = type == QEvent::DragEnter
                           ? DroppedEntryOf(drop->mimeData(), true)
                           : EntryAt(target, drop->mimeData(), drop->position());
    if (!entry || !allowed_()) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        QTimer::singleShot(0, this, [this, taken = *entry] { take_(taken); });
    }
    return true;
}

} // namespace kbl::ui
