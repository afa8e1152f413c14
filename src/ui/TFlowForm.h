#pragma once

// The progress window of a pass: a headline, the line being read and, while importing, a bar.

#include <QDialog>

class QLabel;
class QProgressBar;

namespace kbl::ui {

class TFlowForm : public QDialog {
    Q_OBJECT
public:
    explicit TFlowForm(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QProgressBar* LMDProgress1;

protected:
    void closeEvent(QCloseEvent* event) override; // only the pass closes it
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kbl::ui
