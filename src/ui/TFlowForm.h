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

    void SetHeadline(const QString& text);
    void SetLine(const QString& text);
    void SetBarVisible(bool visible);
    bool barVisible() const;
    void SetBarPosition(int percent);

protected:
    void closeEvent(QCloseEvent* event) override; // only the pass closes it
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Named as the window's layout names them (objectName too).
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* LMDProgress1 = nullptr;
};

} // namespace kbl::ui
