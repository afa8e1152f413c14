#pragma once

// The Options menu: save the window's option values as the start values of later windows,
// bring the built-in start values back, forget the saved ones.

#include "Dialogs.h"
#include "StartValuesStore.h"

#include <QObject>

class QAction;
class QMenuBar;

namespace kbl::ui {

class TImpForm;

class StartValuesMenu : public QObject {
    Q_OBJECT
public:
    StartValuesMenu(TImpForm& form, Dialogs& dialogs, QMenuBar* bar);

    void SetStore(StartValuesStore store);
    // After the window has set the built-in start values: the saved ones over them, if any.
    void ShowSaved();

public slots:
    void saveActionTriggered();
    void resetActionTriggered();
    void forgetActionTriggered();

private:
    // Whether anything is saved, as the menu offers it and the status bar says it.
    void Saved(bool saved, bool shown);

    TImpForm& form_;
    Dialogs& dialogs_;
    StartValuesStore store_;
    QAction* saveAction = nullptr;
    QAction* resetAction = nullptr;
    QAction* forgetAction = nullptr;
};

} // namespace kbl::ui
