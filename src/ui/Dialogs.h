#pragma once

// The window's dialogs behind one seam: message boxes, the open-file dialog and the about box.
// The program uses QtDialogs; tests answer them from a script.

#include "platform/CodePage.h"
#include "platform/MessageBoxes.h"

#include <QString>
#include <optional>

class QWidget;

namespace kbl::ui {

class Dialogs : public MessageBoxes {
public:
    // The picked import file's full name, or nothing on cancel.
    virtual std::optional<QString> PickImportFile(QWidget* parent) = 0;
    virtual void ShowAbout(QWidget* parent) = 0;
};

inline const char* const kAboutMaker = "Made by the KBL developers";

// The file dialog's filters; the patterns match in any case.
QStringList ImportFileFilters();

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(const Charset& charset) : charset_(charset) {}
    // The window message boxes are shown over.
    void SetParent(QWidget* parent) { parent_ = parent; }
    void Error(const std::string& text) override;
    void Information(const std::string& text) override;
    bool Question(const std::string& text) override;
    std::optional<QString> PickImportFile(QWidget* parent) override;
    void ShowAbout(QWidget* parent) override;

private:
    QString FromCore(const std::string& text) const;
    const Charset& charset_;
    QWidget* parent_ = nullptr;
};

} // namespace kbl::ui
