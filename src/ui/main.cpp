// kbl: the file-area import window.

#include "BuildInfo.h"
#include "CommandLine.h"
#include "Dialogs.h"
#include "ExitStatus.h"
#include "HostDirSaver.h"
#include "Messages.h"
#include "ProcessSetup.h"
#include "ProgramFailure.h"
#include "QtArguments.h"
#include "QtSettingsPlace.h"
#include "SavedStartValues.h"
#include "StartupBoxes.h"
#include "StartupOptions.h"
#include "TImpForm.h"
#include "WindowStyle.h"
#include "WindowTexts.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>

namespace {

using namespace kbl;

constexpr std::string_view kProgramName = "kbl";

// Neither needs a display.
int PrintHelpOrVersion(const StartupCommandLine& line) {
    const std::string text =
        line.help ? line.helpText : VersionLines(kProgramName, "Qt " + std::string(qVersion()));
    std::fputs(text.c_str(), stdout);
    return kExitOk;
}

// A start-up error, before any window: it shows in a box too, since nobody may see stderr.
int StartupFailed(int argc, char** argv) {
    const ProgramFailure failure = CurrentProgramFailure(kProgramName);
    const bool startupError = failure.exitStatus == kExitUsage;
    ui::StartupBoxes(argc, argv, startupError).ProgramError(failure.text, failure.hint);
    return failure.exitStatus;
}

StartupCommandLine Parse(const std::vector<std::string>& args) {
    return ParseStartupCommandLine(std::string(kProgramName), args, Environment::OfProcess(),
                                   SystemFileSystem());
}

int RunWindow(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "");
    // --help needs no display, so the line is read once before Qt starts. Qt's own options make
    // that first reading fail as unknown ones; then the line Qt leaves is what counts.
    try {
        const StartupCommandLine line = Parse({argv + 1, argv + argc});
        if (line.help || line.version) {
            return PrintHelpOrVersion(line);
        }
    } catch (const UsageError&) {
        if (!ui::MayHoldQtOptions(argc, argv) || !ui::QtPlatformAvailable(argc, argv)) {
            return StartupFailed(argc, argv);
        }
    } catch (...) {
        return StartupFailed(argc, argv);
    }
    if (!ui::QtPlatformAvailable(argc, argv)) {
        // Qt would abort without a word a sysop can act on.
        std::fprintf(stderr, "%s: %s\n", kProgramName.data(), ui::kNoDesktopText.data());
        return kExitFailure;
    }
    ui::QtArguments qtArgs(argc, argv);
    QApplication app(qtArgs.argc(), qtArgs.argv());
    QApplication::setApplicationName(QStringLiteral("KBL"));
    ui::ScreenFitter fitter;
    app.installEventFilter(&fitter);
    QTemporaryDir qtSettings;
    ui::KeepQtSettingsIn(qtSettings.isValid() ? qtSettings.path() : QStringLiteral("/dev/null"));
    StartupCommandLine line;
    std::unique_ptr<Charset> charset;
    try {
        line = Parse(qtArgs.Remaining());
        if (line.help || line.version) {
            return PrintHelpOrVersion(line);
        }
        charset = std::make_unique<Charset>(line.startup.codePages);
        (void)ReadSavedStartValues(line.startup); // a [start] it cannot take stops it here

    } catch (...) {
        return StartupFailed(argc, argv);
    }
    const StartupOptions& startup = line.startup;
    StopRequest& stop = ProcessStopRequest();
    PathResolver resolver(SystemFileSystem(), startup.drives);
    ui::QtDialogs dialogs(*charset, stop);
    ui::TImpForm window(*charset, resolver, startup.hostPath, dialogs, stop,
                        ui::SettingsFileSaver(startup.settings), true);
    window.SetRecentLists(ui::SettingsFileRecentLists(startup.settings));
    window.SetStartValuesStore(ui::SettingsFileStartValues(startup.settings));
    window.SetStartFile(QFile::decodeName(QByteArray::fromStdString(line.importFile)));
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
