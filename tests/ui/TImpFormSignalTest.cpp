// The window and the termination signals, for real: the process gets SIGTERM. Each case runs
// in a process of its own (one test function per run, see CMakeLists), since a signal, once
// recorded, stays recorded.

#include "StopSignals.h"
#include "TFlowForm.h"
#include "TImpForm.h"
#include "support/AreaList.h"
#include "support/ExpectedRecord.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/Widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <filesystem>

using namespace kbl;
using namespace kbl::ui;
using kbl::test::Child;

class TImpFormSignalTest : public QObject {
    Q_OBJECT

    test::TempDir dir;
    Charset charset{{1252, 437}};
    PathResolver resolver{SystemFileSystem(), {}};
    test::ScriptedDialogs dialogs;
    std::unique_ptr<TImpForm> form;

    std::string Path(const char* name) const { return dir / name; }

private slots:
    void init() {
        QVERIFY(InstallStopSignalHandlers(StopSignalMode::Always));
        dialogs.defaultAnswer = true;
        form = std::make_unique<TImpForm>(charset, resolver, dir.hostPath(), dialogs,
                                          ProcessStopRequest(), HostDirSaver{}, true);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void idleWindowClosesAtOnce() {
        ::raise(SIGTERM);
        QTRY_VERIFY(!form->isVisible());
        QVERIFY(dialogs.shown.isEmpty()); // no "Exit module?"
    }

    void runStopsAtALineBoundaryCleansUpAndCloses() {
        const auto original = test::Database({"OLD"});
        test::WriteBytes(Path("FAREAS.KBN"), original);
        test::WriteText(Path("FAREAS.IDX"), "index");
        test::WriteText(Path("areas.txt"), test::AreaList(200'000));
        Child<QLineEdit>(*form, "E_ImportFile")->setText(QString::fromStdString(Path("areas.txt")));
        // The progress window lets timers run while it repaints: the signal comes once the
        // import pass has written records.
        bool sent = false;
        QTimer during;
        connect(&during, &QTimer::timeout, [&] {
            auto* flow = form->findChild<TFlowForm*>();
            const bool importing =
                flow && Child<QLabel>(*flow, "Label1")->text().startsWith("Importing");
            if (!sent && importing && std::filesystem::file_size(Path("FAREAS.KBN")) > 2535) {
                sent = true;
                ::raise(SIGTERM);
            }
        });
        during.start(0);
        Child<QAction>(*form, "Datenimportieren1")->trigger();
        during.stop();
        QVERIFY(sent);
        QCOMPARE(dialogs.shown, QStringList{"Question: Start import?"}); // no summary
        const auto after = test::ReadBytes(Path("FAREAS.KBN"));
        QCOMPARE(after.size() % 2535, std::size_t{0});
        QVERIFY(after.size() > original.size());
        QVERIFY(std::equal(original.begin(), original.end(), after.begin()));
        QVERIFY(!test::Exists(Path("FAREAS.IDX")));
        QVERIFY(!test::Exists(Path("KOBRAN.BSY")));
        QTRY_VERIFY(!form->isVisible());
    }
};

QTEST_MAIN(TImpFormSignalTest)
#include "TImpFormSignalTest.moc"
