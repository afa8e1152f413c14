#pragma once

// The preview window: what an import of the list with the window's settings would do, with the
// counts at the top, the warnings of the option values, and every line in a table that a
// filter narrows, a search narrows further and a click on a column's header sorts. "Start
// Import" closes it accepted, for the usual sequence to follow, and waits while the list has a
// bad line, at which the import would stop; "Close" closes it rejected. Its place and size are
// kept while the program runs.

#include "CodePage.h"
#include "PreviewResult.h"

#include <QDialog>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace kbl::ui {

class PreviewProxyModel;
class PreviewTableModel;

// The warnings of a preview, one a line as the preview's table says them: those of the option
// values first, then each line's.
QString WarningListText(const PreviewResult& preview, const Charset& charset);

class TPreviewForm : public QDialog {
    Q_OBJECT
public:
    // The preview must outlive the window.
    TPreviewForm(const PreviewResult& preview, const Charset& charset, QWidget* parent = nullptr);

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void filterChanged();
    void searchChanged();
    void firstBadClicked();
    void startImportClicked();
    void closeClicked();

private:
    void PlaceOnScreen();
    void SizeColumns(const PreviewResult& preview);

    // Each has its name as objectName too, for tests and tools to find it by.
    QLabel* formatLabel = nullptr;             // the list format the list was read in
    QLabel* countsLabel = nullptr;             // the counts
    QLabel* runWarningsLabel = nullptr;        // the warnings of the option values
    QPlainTextEdit* directoriesText = nullptr; // the directories an import would create
    QComboBox* filterList = nullptr;
    QLineEdit* searchField = nullptr;
    QTableView* rowsTable = nullptr; // the lines, as the filter and the search show them
    QPushButton* firstBadButton = nullptr;
    QPushButton* startImportButton = nullptr;
    QPushButton* closeButton = nullptr;
    PreviewTableModel* model_ = nullptr;
    PreviewProxyModel* proxy_ = nullptr;
    std::int64_t firstBad_ = 0;
};

} // namespace kbl::ui
