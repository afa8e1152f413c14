/*
 * Reports a start-up failure on stderr, then in a box where a desktop seems present, and returns
 * the exit status for the caller to pass on.
 */
#include "StartupError.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace kbl::ui {

namespace {

constexpr int kExitStartupError = 2;

bool DesktopCanAnswer() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal")) {
        return false;
    }
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

} // namespace

int ReportStartupError(int& argc, char** argv, const std::string& message,
                       const std::string& hint) {
    std::fprintf(stderr, "kbl: %s\n", message.c_str());
    if (!hint.empty()) {
        std::fprintf(stderr, "%s\n", hint.c_str());
    }
    // Flushed before Qt starts, because QApplication ends the process when it cannot connect to
    // the display; the message is out by then.
    std::fflush(stderr);
    if (DesktopCanAnswer()) {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("KBL"));
        QMessageBox::warning(nullptr, QStringLiteral("Error"), QString::fromLocal8Bit(message));
    }
    return kExitStartupError;
}

} // namespace kbl::ui
