/*
 * Fills the Options menu and carries values between the form and the store of saved ones. Saving,
 * resetting, forgetting and ShowSaved end, when they succeed, in Saved, which brings the forget
 * item and the status note in line. With an empty store nothing is loaded, saved or forgotten. A
 * failed save or forget shows an error and leaves item and note as they were.
 */
#include "StartValuesMenu.h"

#include "FromUtf8.h"
#include "SettingValues.h"
#include "TImpForm.h"
#include "WindowTexts.h"

#include <QMenu>
#include <QMenuBar>

namespace kbl::ui {

StartValuesMenu::StartValuesMenu(TImpForm& form, Dialogs& dialogs, QMenuBar* bar)
    : QObject(&form), form_(form), dialogs_(dialogs) {
    QMenu* menu = bar->addMenu(FromUtf8(kOptionsMenu));
    menu->setObjectName(QStringLiteral("optionsMenu"));
    const auto add = [&](std::string_view text, const char* name, void (StartValuesMenu::*slot)()) {
        QAction* action = menu->addAction(FromUtf8(text), this, slot);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    saveAction =
        add(kSaveStartValuesItem, "saveStartValuesAction", &StartValuesMenu::saveActionTriggered);
    resetAction = add(kResetStartValuesItem, "resetStartValuesAction",
                      &StartValuesMenu::resetActionTriggered);
    forgetAction = add(kForgetStartValuesItem, "forgetStartValuesAction",
                       &StartValuesMenu::forgetActionTriggered);
    // Last, because SetStore uses the actions made above; until a real store is set, save and
    // forget stay disabled.
    SetStore({});
}

void StartValuesMenu::SetStore(StartValuesStore store) {
    store_ = std::move(store);
    const bool kept = static_cast<bool>(store_);
    // Forget is enabled for any store, even one with nothing saved; ShowSaved corrects that after
    // loading.
    for (QAction* action : {saveAction, forgetAction}) {
        action->setEnabled(kept);
        action->setStatusTip(kept ? QString() : FromUtf8(kNoStartValuesStore));
    }
}

void StartValuesMenu::ShowSaved() {
    if (!store_) {
        return;
    }
    SavedStartValues saved;
    try {
        saved = store_.load();
    } catch (const StartupError& e) {
        dialogs_.Error(std::string(kStartValuesNotRead), e.what());
        // The form keeps the values it had, and forget is disabled.
        Saved(false, false);
        return;
    }
    if (!saved.empty()) {
        form_.ShowStartValues(saved.Over(form_.CurrentStartValues()));
    }
    Saved(!saved.empty(), !saved.empty());
}

void StartValuesMenu::Saved(bool saved, bool shown) {
    forgetAction->setEnabled(saved && store_);
    form_.SetStatusNote(shown ? FromUtf8(kSavedStartValuesNote) : QString());
}

void StartValuesMenu::saveActionTriggered() {
    if (!store_) {
        return;
    }
    const SaveOutcome saved = store_.save(form_.CurrentStartValues());
    if (!saved) {
        dialogs_.Error(std::string(kStartValuesNotSaved), saved.message);
        return;
    }
    Saved(true, true);
}

void StartValuesMenu::resetActionTriggered() {
    form_.ShowBuiltInStartValues();
    // Reset changes the form alone, so what is saved stays saved; the forget item's enabled state
    // serves as the record of that.
    Saved(forgetAction->isEnabled(), false);
}

void StartValuesMenu::forgetActionTriggered() {
    if (!store_) {
        return;
    }
    const SaveOutcome forgotten = store_.forget();
    if (!forgotten) {
        dialogs_.Error(std::string(kStartValuesNotForgotten), forgotten.message);
        return;
    }
    // The values in the form stay; just the note and the forget item change.
    Saved(false, false);
}

} // namespace kbl::ui
