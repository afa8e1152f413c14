#pragma once

// The main window over a fresh temporary folder, its dialogs answered by a script: what a test
// of one of the window's commands starts from.

#include "TImpForm.h"
#include "support/Recorders.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <QtTest>
#include <memory>

namespace kbl::test {

struct WindowFixture {
    std::unique_ptr<TempDir> dir = std::make_unique<TempDir>();
    Charset charset{CodePagePair{1252, 437}};
    PathResolver resolver{SystemFileSystem(), DriveMap{}};
    ScriptedDialogs dialogs;
    ScriptedStop stop;
    std::unique_ptr<ui::TImpForm> form;

    // Shows the window on that host directory; `saver` as TImpForm takes it.
    void Show(const std::string& hostPath, ui::HostDirSaver saver = {}) {
        form = std::make_unique<ui::TImpForm>(charset, resolver, hostPath, dialogs, stop,
                                              std::move(saver));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
};

} // namespace kbl::test
