// kbl: the file-area import window.

#include "CommandLine.h"
#include "Dialogs.h"
#include "ExitStatus.h"
#include "HostDirSaver.h"
#include "Messages.h"
#include "ProcessSetup.h"
#include "ProgramFailure.h"
#include "StartupBoxes.h"
#include "StartupOptions.h"
#include "TImpForm.h"
#include "WindowStyle.h"

#include <QApplication>
#include <clocale>
#include <cstdio>

namespace {

using namespace kbl;

constexpr std::string_view kProgramName = "kbl";

int RunWindow(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "");
    StartupOptions startup;
    std::unique_ptr<Charset> charset;
    try {
        const StartupCommandLine line =
            ParseStartupCommandLine("kbl", std::vector<std::string>(argv + 1, argv + argc),
                                    Environment::OfProcess(), SystemFileSystem());
        if (line.help) {
            std::fputs(line.helpText.c_str(), stdout);
            return kExitOk;
        }
        startup = line.startup;
        charset = std::make_unique<Charset>(startup.codePages);
    } catch (...) {
        // Before any window: a start-up error shows in a box too, since nobody may see stderr.
        const ProgramFailure failure = CurrentProgramFailure(kProgramName);
        const bool startupError = failure.exitStatus == kExitUsage;
        ui::StartupBoxes(argc, argv, startupError).ProgramError(failure.text, failure.hint);
        return failure.exitStatus;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KBL"));
    StopRequest& stop = ProcessStopRequest();
    PathResolver resolver(SystemFileSystem(), startup.drives);
    ui::QtDialogs dialogs(*charset, stop);
    ui::TImpForm window(*charset, resolver, startup.hostPath, dialogs, stop,
                        ui::SettingsFileSaver(startup.settings), true);
    dialogs.SetParent(&window);
    window.show();
    ui::CentreOnScreen(&window);
    const int code = QApplication::exec();
    return stop.Signal() != 0 ? StopExitStatus(stop.Signal()) : code;
}

} // namespace

int main(int argc, char** argv) {
    if (!PrepareProcess(StopSignalMode::Always)) {
        return kExitFailure;
    }
    try {
        return RunWindow(argc, argv);
    } catch (...) {
        // The window is gone: stderr is all that is left.
        const ProgramFailure failure = CurrentProgramFailure(kProgramName);
        ui::StartupBoxes(argc, argv, false).ProgramError(failure.text, failure.hint);
        return failure.exitStatus;
    }
}
