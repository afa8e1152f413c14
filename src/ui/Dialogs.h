#pragma once

// The window's dialogs behind one seam: message boxes, the open-file dialog, the directory
// chooser, the preview and the about box. The program uses QtDialogs; tests answer them from a
// script.

#include "CodePage.h"
#include "MessageBoxes.h"
#include "PreviewResult.h"
#include "StopRequest.h"
#include "UndoHistoryCheck.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace kbl::ui {

class Dialogs : public MessageBoxes {
public:
    // The picked import file's full name, or nothing on cancel. The dialog opens in startFolder
    // when that is not empty.
    virtual std::optional<QString> PickImportFile(QWidget* parent, const QString& startFolder) = 0;
    // Which of an archive's files is the list (UTF-8 names as the archive has them), or nothing
    // on cancel.
    virtual std::optional<std::string>
    PickArchiveMember(QWidget* parent, const std::vector<std::string>& members) = 0;
    // The chosen host directory, or nothing on cancel.
    virtual std::optional<QString> PickHostDirectory(QWidget* parent,
                                                     const QString& startFolder) = 0;
    // Shows the preview; true when the user asks to start the import.
    virtual bool ShowPreview(QWidget* parent, const PreviewResult& preview) = 0;
    // Shows the import history, newest first; true when the user asks to undo the newest.
    virtual bool ShowHistory(QWidget* parent, const std::vector<UndoHistoryRow>& rows) = 0;
    virtual void ShowAbout(QWidget* parent) = 0;
    // F1: the manual page kbl(1).
    virtual void ShowHelp(QWidget* parent) = 0;
    // The warnings of the import under way, one a line, for the next Information box (its
    // summary) to offer under "Show…"; an empty list offers nothing.
    virtual void OfferWarnings(const QString& list) = 0;
};

// A message box of the window's channel over `parent` (none: on its own), as every box of
// the program is shown. The texts are UTF-8.
enum class BoxForm { Error, Information, Question };
// An Information box with warnings offers them under a "Show…" button, in a window of their own.
bool ShowMessageBox(QWidget* parent, BoxForm form, const std::string& text,
                    const std::string& detail = {}, DefaultAnswer preset = DefaultAnswer::Yes,
                    const QString& warnings = {});
inline bool ShowMessageBox(QWidget* parent, BoxForm form, const std::string& text,
                           const std::string& detail, const QString& warnings) {
    return ShowMessageBox(parent, form, text, detail, DefaultAnswer::Yes, warnings);
}

// A manual page as man renders it as plain text (`man ARGS`), or nothing when man cannot; the
// reason in `problem`.
std::optional<QString> RenderedManualPage(const QStringList& manArgs, QString& problem);

// "kbl: TEXT" and the hint below it on standard error, where a desktop's log keeps them.
void PrintProgramError(const std::string& text, const std::string& hint);

// Once a termination signal has asked the program to end, nothing more waits on the user:
// messages go to standard error instead of a box, and questions are answered No.
class QtDialogs : public Dialogs {
public:
    QtDialogs(const Charset& charset, const StopRequest& stop) : charset_(charset), stop_(stop) {}
    // The window message boxes are shown over.
    void SetParent(QWidget* parent) { parent_ = parent; }
    void Error(const std::string& text, const std::string& detail = {}) override;
    void Information(const std::string& text, const std::string& detail = {}) override;
    bool Question(const std::string& text, const std::string& detail = {},
                  DefaultAnswer preset = DefaultAnswer::Yes) override;
    Speaker Who() const override { return Speaker::Window; }
    // The window has no line of its own for a remark: an Information box says it.
    void Remark(const std::string& text) override;
    // "kbl: TEXT" (and the hint) on standard error, and the text in an Error box.
    void ProgramError(const std::string& text, const std::string& hint = {}) override;
    std::optional<QString> PickImportFile(QWidget* parent, const QString& startFolder) override;
    std::optional<QString> PickHostDirectory(QWidget* parent, const QString& startFolder) override;
    std::optional<std::string> PickArchiveMember(QWidget* parent,
                                                 const std::vector<std::string>& members) override;
    bool ShowPreview(QWidget* parent, const PreviewResult& preview) override;
    bool ShowHistory(QWidget* parent, const std::vector<UndoHistoryRow>& rows) override;
    void ShowAbout(QWidget* parent) override;
    // The page as man renders it for a terminal, in a read-only window: this program's own page
    // (beside it when installed, or in the build tree), else whichever kbl(1) man finds.
    void ShowHelp(QWidget* parent) override;
    void OfferWarnings(const QString& list) override { warnings_ = list; }

private:
    bool PrintedInstead(const char* prefix, const std::string& text,
                        const std::string& detail) const;
    const Charset& charset_;
    const StopRequest& stop_;
    QWidget* parent_ = nullptr;
    QString warnings_;
};

} // namespace kbl::ui
