// kbl: the file-area import window.

#include "CommandLine.h"
#include "Dialogs.h"
#include "HostDirSaver.h"
#include "Messages.h"
#include "ProcessSetup.h"
#include "StartupError.h"
#include "StartupOptions.h"
#include "TImpForm.h"
#include "WindowStyle.h"

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <new>

namespace {

using namespace kbl;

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
            return 0;
        }
        startup = line.startup;
        charset = std::make_unique<Charset>(startup.codePages);
    } catch (const UsageError& e) {
        return ui::ReportStartupError(argc, argv, e.what(), "Try 'kbl --help'.");
    } catch (const StartupError& e) {
        return ui::ReportStartupError(argc, argv, e.what());
    } catch (const CodePageError& e) {
        return ui::ReportStartupError(argc, argv, e.what());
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
    return stop.Signal() != 0 ? kStopExitBase + stop.Signal() : code;
}

} // namespace

int main(int argc, char** argv) {
    if (!PrepareProcess(StopSignalMode::Always)) {
        return 1;
    }
    try {
        return RunWindow(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "kbl: %s\n", FailureText(Failure::OutOfMemory).c_str());
    } catch (...) {
        std::fprintf(stderr, "kbl: %s\n", std::string(kInternalError).c_str());
    }
    return 1;
}
