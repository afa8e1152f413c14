#include "ImportFileDialog.h"

#include "FromUtf8.h"
#include "WindowTexts.h"

#include <QDir>
#include <QFileInfo>

namespace kbl::ui {

QStringList ImportFileFilters() {
    return {QStringLiteral("Textdateien (*.TXT)"), QStringLiteral("ASCII Dateien (*.ASC)"),
            FromUtf8(kPackedListsFilter), QStringLiteral("Alle Dateien (*)")};
}

std::optional<QString> WithSuffixInAnyCase(const QString& typed, const QString& suffix) {
    const QFileInfo info(typed);
    const QString name = info.fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot <= 0 || dot != name.lastIndexOf(QLatin1Char('.')) ||
        info.suffix().compare(suffix, Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    const QString base = name.left(dot + 1);
    const QDir dir = info.absoluteDir();
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (entry.startsWith(base) && entry.compare(name, Qt::CaseInsensitive) == 0) {
            return dir.filePath(entry);
        }
    }
    return std::nullopt;
}

ImportFileDialog::ImportFileDialog(QWidget* parent) : QFileDialog(parent) {
    setObjectName(QStringLiteral("OpenDialog1"));
    setFileMode(QFileDialog::ExistingFile);
    setNameFilters(ImportFileFilters());
    setDefaultSuffix(QStringLiteral("TXT"));
    // Qt's own dialog matches the filters without regard to case, so "*.TXT" shows areas.txt;
    // a desktop's native dialog may not.
    setOption(QFileDialog::DontUseNativeDialog, true);
}

void ImportFileDialog::accept() {
    // By now Qt has put the default extension on a name typed without one.
    const QStringList files = selectedFiles();
    if (files.size() == 1 && !QFileInfo::exists(files.front())) {
        if (const auto found = WithSuffixInAnyCase(files.front(), defaultSuffix())) {
            // Qt leaves the name field as it is while it has the focus, and it has when the user
            // typed the name and pressed Enter: take the focus away, or the dialog would go on
            // looking for NAME.TXT.
            if (QWidget* focused = focusWidget()) {
                focused->clearFocus();
            }
            selectFile(*found);
        }
    }
    QFileDialog::accept();
}

} // namespace kbl::ui
