#include "ui/Dialogs.h"

#include "platform/Messages.h"

#include <QFileDialog>
#include <QMessageBox>

namespace kbl::ui {

QStringList ImportFileFilters() {
    return {QStringLiteral("Textdateien (*.TXT)"), QStringLiteral("ASCII Dateien (*.ASC)"),
            QStringLiteral("Alle Dateien (*)")};
}

QString QtDialogs::FromCore(const std::string& text) const {
    return QString::fromStdString(charset_.Utf8FromAnsi(text));
}

void QtDialogs::Error(const std::string& text) {
    QMessageBox::warning(parent_, QStringLiteral("Error"), FromCore(text));
}

void QtDialogs::Information(const std::string& text) {
    QMessageBox::information(parent_, QStringLiteral("Information"), FromCore(text));
}

bool QtDialogs::Question(const std::string& text) {
    return QMessageBox::question(parent_, QStringLiteral("Question"), FromCore(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::PickImportFile(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(ImportFileFilters());
    dialog.setDefaultSuffix(QStringLiteral("TXT"));
    // Qt's own dialog matches the filters without regard to case, so "*.TXT" shows areas.txt;
    // a desktop's native dialog may not.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

void QtDialogs::ShowAbout(QWidget* parent) {
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("LMDAboutDlg1"));
    const QString title = QString::fromLatin1(kProductTitle.data(), kProductTitle.size());
    box.setWindowTitle(title);
    box.setText(QStringLiteral("<b>%1</b>").arg(title));
    box.setInformativeText(QString::fromStdString(VersionText()) + QStringLiteral("\n") +
                           QString::fromLatin1(kAboutMaker));
    box.setIconPixmap(parent ? parent->windowIcon().pixmap(48, 48) : QPixmap());
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

} // namespace kbl::ui
