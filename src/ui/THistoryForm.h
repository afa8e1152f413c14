#pragma once

// The import history window: the imports the undo journal keeps, newest first, with when, how
// many areas and directories each added, its list's format and name, and whether an undo can
// take it back and why not. "Undo newest" is there only while the newest undoable import can
// be undone now; it closes the window accepted, for the usual undo question to follow.

#include "UndoHistoryCheck.h"

#include <QDialog>
#include <vector>

class QPushButton;
class QTableWidget;

namespace kbl::ui {

class THistoryForm : public QDialog {
    Q_OBJECT
public:
    THistoryForm(const std::vector<UndoHistoryRow>& rows, QWidget* parent = nullptr);

private:
    // Each has its name as objectName too, for tests and tools to find it by.
    QTableWidget* historyTable = nullptr;
    QPushButton* undoNewestButton = nullptr;
    QPushButton* closeButton = nullptr;
};

// Whether the history holds an import the next undo takes back.
bool CanUndoNewest(const std::vector<UndoHistoryRow>& rows);

} // namespace kbl::ui
