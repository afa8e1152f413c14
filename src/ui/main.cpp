// kbl: the file-area import window.

#include "hostfiles/HostDirectory.h"
#include "platform/CommandLine.h"
#include "platform/StartupOptions.h"
#include "ui/Dialogs.h"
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
        std::fprintf(stderr, "kbl: %s\nTry 'kbl --help'.\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kbl: %s\n", e.what());
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KBL"));
    QApplication::setApplicationDisplayName(QStringLiteral("KBL"));
    PathResolver resolver(SystemFileSystem(), startup.drives);
    HostDirectory host(resolver, startup.hostPath);
    ui::QtDialogs dialogs(*charset);
    ui::TImpForm window(*charset, host, dialogs);
    dialogs.SetParent(&window);
    window.show();
    ui::CentreOnScreen(&window);
    return QApplication::exec();
}
