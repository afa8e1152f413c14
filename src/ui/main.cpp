// kbl: the file-area import window.

#include "platform/CommandLine.h"
#include "platform/StartupOptions.h"
#include "ui/Dialogs.h"
#include "ui/HostDirSaver.h"
#include "ui/StartupError.h"
#include "ui/TImpForm.h"
#include "ui/WindowStyle.h"

#include <QApplication>
#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
    using namespace kbl;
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
    } catch (const std::exception& e) {
        return ui::ReportStartupError(argc, argv, e.what());
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KBL"));
    PathResolver resolver(SystemFileSystem(), startup.drives);
    ui::QtDialogs dialogs(*charset);
    ui::TImpForm window(*charset, resolver, startup.hostPath, dialogs,
                        ui::SettingsFileSaver(startup.settings));
    dialogs.SetParent(&window);
    window.show();
    ui::CentreOnScreen(&window);
    return QApplication::exec();
}
