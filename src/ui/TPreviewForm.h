#pragma once

// The preview window: what an import of the list with the window's settings would do, with the
// counts at the top, the warnings of the option values, and every line in a table that a
// filter narrows. "Start Import" closes it accepted, for the usual sequence to follow; "Close"
// closes it rejected.

#include "CodePage.h"
#include "PreviewResult.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace kbl::ui {

class PreviewTableModel;

class TPreviewForm : public QDialog {
    Q_OBJECT
public:
    // The preview must outlive the window.
    TPreviewForm(const PreviewResult& preview, const Charset& charset, QWidget* parent = nullptr);

public slots:
    void filterChanged();
    void startImportClicked();
    void closeClicked();

private:
    // Each has its name as objectName too, for tests and tools to find it by.
    QLabel* formatLabel = nullptr;             // the list format the list was read in
    QLabel* countsLabel = nullptr;             // the counts
    QLabel* runWarningsLabel = nullptr;        // the warnings of the option values
    QPlainTextEdit* directoriesText = nullptr; // the directories an import would create
    QComboBox* filterList = nullptr;
    QTableView* rowsTable = nullptr; // the lines, as the filter shows them
    QPushButton* startImportButton = nullptr;
    QPushButton* closeButton = nullptr;
    PreviewTableModel* model_ = nullptr;
};

} // namespace kbl::ui
