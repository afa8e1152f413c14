// kbl: the file-area import window.

#include "hostfiles/HostDirectory.h"
#include "platform/StartupOptions.h"
#include "ui/Dialogs.h"
#include "ui/TImpForm.h"
#include "ui/WindowStyle.h"

#include <QApplication>
#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
    using namespace kbl;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::printf("Usage: kbl [START-UP OPTIONS]\n\nStart-up options:\n%s",
                        StartupOptionsHelp().c_str());
            return 0;
        }
    }
    const char* locale = std::setlocale(LC_CTYPE, "");
    StartupOptions startup;
    std::unique_ptr<Charset> charset;
    try {
        startup = ParseStartupOptions(args, locale ? locale : "C");
        charset = std::make_unique<Charset>(startup.codePages);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kbl: %s\n", e.what());
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KBL"));
    QApplication::setApplicationDisplayName(QStringLiteral("KBL"));
    if (!args.empty()) {
        std::fprintf(stderr, "kbl: unknown option '%s'; see kbl --help\n", args.front().c_str());
        return 2;
    }
    PathResolver resolver(SystemFileSystem(), startup.drives);
    HostDirectory host(resolver, startup.hostPath);
    ui::QtDialogs dialogs(*charset);
    ui::TImpForm window(*charset, host, dialogs);
    dialogs.SetParent(&window);
    window.show();
    ui::CentreOnScreen(&window);
    return QApplication::exec();
}
