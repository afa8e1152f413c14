#pragma once

// File › Areas…: the area database as a read-only table with the columns of kbl-import --list,
// sorted by a click on a column's header, narrowed by a search text and by a tag pattern as
// --list --tag takes it. It follows the file as the status bar does: the main window tells it
// of each refresh, and it reads the file again when the file has changed.

#include "CodePage.h"
#include "PathResolver.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace kbl::ui {

class AreaProxyModel;
class AreaTableModel;

class AreasDialog : public QDialog {
    Q_OBJECT
public:
    AreasDialog(const Charset& charset, const PathResolver& resolver, QWidget* parent = nullptr);

    // Shows the database of that host directory, reading it again when it is another one or
    // the file has changed since it was read.
    void Follow(const std::string& hostPath);

private:
    // What tells a changed file: its identity, size and time of change.
    struct FileStamp {
        std::string path;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = -1;
        std::int64_t changedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    std::optional<FileStamp> StampOf(const std::string& hostPath) const;
    void Read(const std::string& hostPath);
    void ShowCounts();

    const Charset& charset_;
    const PathResolver& resolver_;
    std::string hostPath_;
    std::optional<FileStamp> stamp_;
    bool read_ = false;
    QString problem_; // why the file could not be read, or a remark on it

    AreaTableModel* model_ = nullptr;
    AreaProxyModel* proxy_ = nullptr;
    QLineEdit* searchField = nullptr;
    QLineEdit* tagPatternField = nullptr;
    QTableView* areasTable = nullptr;
    QLabel* countsLabel = nullptr;
    QPushButton* closeButton = nullptr;
};

} // namespace kbl::ui
