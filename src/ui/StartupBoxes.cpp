/*
 * Puts start-up messages on stderr and errors also into a box, if boxes are wanted and a desktop
 * seems present. Printing comes first, so the text is out whatever happens while Qt starts.
 */
#include "StartupBoxes.h"

#include "Dialogs.h"

#include <QApplication>
#include <cstdio>

namespace kbl::ui {

namespace {

bool DesktopCanAnswer() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A prefix test, so a platform name followed by options, as in "offscreen:...", counts too.
    if (platform.startsWith("offscreen") || platform.startsWith("minimal")) {
        return false;
    }
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

} // namespace

void StartupBoxes::ProgramError(const std::string& text, const std::string& hint) {
    PrintProgramError(text, hint);
    if (!showBoxes_ || !DesktopCanAnswer()) {
        return;
    }
    if (QApplication::instance() != nullptr) { // Qt has already taken its own options
        ShowMessageBox(nullptr, BoxForm::Error, text);
        return;
    }
    // Lives until this function returns, leaving room for another QApplication later.
    QApplication app(argc_, argv_);
    QApplication::setApplicationName(QStringLiteral("KBL"));
    ShowMessageBox(nullptr, BoxForm::Error, text);
}

void StartupBoxes::Information(const std::string& text, const std::string& detail) {
    std::fprintf(stderr, "kbl: %s\n", text.c_str());
    if (!detail.empty()) {
        std::fprintf(stderr, "kbl: %s\n", detail.c_str());
    }
}

} // namespace kbl::ui
