#include "TFlowForm.h"

#include "WindowStyle.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>

namespace kbl::ui {

TFlowForm::TFlowForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FlowForm"));
    setWindowTitle(QStringLiteral("KBL"));
    // No title bar: window managers such as Openbox draw minimize and close buttons on any
    // title bar, whatever a window asks for, and this window must offer neither. Its panel
    // draws the fixed dialog frame instead.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(393, 94);
    ApplyWindowFont(this);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    panel->setGeometry(0, 0, 393, 94);

    Label1 = new QLabel(panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(1, 10, 391, 16);
    Label2 = new QLabel(panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setGeometry(1, 31, 391, 16);
    LMDProgress1 = new QProgressBar(panel);
    LMDProgress1->setObjectName(QStringLiteral("LMDProgress1"));
    LMDProgress1->setRange(0, 100);
    LMDProgress1->setGeometry(9, 57, 375, 20);
    LMDProgress1->setFormat(QStringLiteral("%p%"));
    LMDProgress1->setAlignment(Qt::AlignCenter);
    LMDProgress1->hide();
}

void TFlowForm::SetHeadline(const QString& text) {
    Label1->setText(text);
}

void TFlowForm::SetLine(const QString& text) {
    Label2->setText(text);
}

void TFlowForm::SetBarVisible(bool visible) {
    LMDProgress1->setVisible(visible);
}

bool TFlowForm::barVisible() const {
    return !LMDProgress1->isHidden();
}

void TFlowForm::SetBarPosition(int percent) {
    LMDProgress1->setValue(percent);
}

void TFlowForm::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void TFlowForm::keyPressEvent(QKeyEvent*) {} // Escape must not close it either

} // namespace kbl::ui
