#pragma once

// Files dropped on the window: a list anywhere on it goes into Filename, a folder on the status
// bar is offered as the host directory. The drop is taken once the desktop's drag has ended, so
// a question it brings up does not hold up the file manager it came from.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QMimeData;
class QWidget;

namespace kbl::ui {

struct DroppedEntry {
    enum class Kind { List, HostDirectory };
    Kind kind = Kind::List;
    QString path; // the local name, as QFile::decodeName gives it
};

// What a drop of `data` means: one local file is a list, one local folder on the status bar
// a host directory; anything else (several entries, a link to a web page, a folder elsewhere)
// is not taken.
std::optional<DroppedEntry> DroppedEntryOf(const QMimeData* data, bool onStatusBar);

class ListDrop : public QObject {
public:
    using Taker = std::function<void(const DroppedEntry& entry)>;
    // Watches the window and every control it holds now; `allowed` says whether the window
    // takes a drop at this moment (not during a run).
    ListDrop(QWidget* window, QWidget* statusBar, std::function<bool()> allowed, Taker take);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<DroppedEntry> EntryAt(QWidget* target, const QMimeData* data,
                                        const QPointF& position) const;

    QWidget* statusBar_;
    std::function<bool()> allowed_;
    Taker take_;
};

} // namespace kbl::ui
