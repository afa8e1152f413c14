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

    QLabel* Label3;        // the list format the list was read in
    QLabel* Label1;        // the counts
    QLabel* Label2;        // the warnings of the option values
    QPlainTextEdit* Memo1; // the directories an import would create, when it is to create them
    QComboBox* C_Filter;
    QTableView* Grid1;
    QPushButton* Button1; // Start Import
    QPushButton* Button2; // Close
    PreviewTableModel* model;

public slots:
    void C_FilterChange();
    void Button1Click();
    void Button2Click();
};

} // namespace kbl::ui
