#pragma once

// The open-file dialog of Browse: text files, ASCII files or all files, default extension TXT.
// A name typed without an extension finds NAME.TXT in any case of the extension (areas.txt,
// areas.Txt), as the DOS tools the host comes with do; Qt alone would only look for NAME.TXT.

#include <QFileDialog>
#include <optional>

namespace kbl::ui {

class ImportFileDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit ImportFileDialog(QWidget* parent = nullptr);

    void accept() override;
};

// The dialog's filters; their patterns match in any case.
QStringList ImportFileFilters();

// The existing file that stands for `typed` (a name whose only extension is `suffix`, in any
// case), or nothing: same directory, same name before the dot, the extension in any case.
std::optional<QString> WithSuffixInAnyCase(const QString& typed, const QString& suffix);

} // namespace kbl::ui
