// Windows on a screen smaller than they are (the offscreen platform with a 640x400 screen, as a
// 1280x800 screen at scale factor 2 is): every window lies wholly on the screen, and the main
// window's pages scroll between its toolbar and its status bar.

#include "TImpForm.h"
#include "WindowStyle.h"
#include "support/ExpectedRecord.h"
#include "support/Recorders.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/Widgets.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

using namespace kbl;
using namespace kbl::ui;
using kbl::test::Child;

namespace {

QRect Available() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Whether the window, its frame included, lies wholly on the screen's free area.
bool OnScreen(const QWidget& window) {
    return Available().contains(window.frameGeometry());
}

} // namespace

// FitWithin is checked as plain arithmetic on rectangles, then the main window and ordinary
// dialogs are shown for real. The fitter is a member because it stays installed on the application
// for the whole run.
class ScreenFitTest : public QObject {
    Q_OBJECT

    ScreenFitter fitter;

private slots:
    // A failure here makes QtTest skip the remaining tests, so on a screen of another size the run
    // stops at once instead of failing on numbers worked out for 640x400. A filter on qApp sees
    // the events of every widget, including dialogs made later.
    void initTestCase() {
        QCOMPARE(Available().size(), QSize(640, 400)); // the screen of small-screen.json
        qApp->installEventFilter(&fitter);
    }

    void fitWithin_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("fitted");
        const QRect area(0, 0, 640, 400);
        QTest::newRow("on the area stays") << QRect(10, 20, 300, 200) << QRect(10, 20, 300, 200);
        QTest::newRow("above it comes down") << QRect(4, -56, 300, 200) << QRect(4, 0, 300, 200);
        // The right edge would be at 500 + 300 = 800, past 640, so x becomes 640 - 300 = 340. The
        // next row does the same downwards: 400 - 200 = 200.
        QTest::newRow("right of it comes left")
            << QRect(500, 10, 300, 200) << QRect(340, 10, 300, 200);
        QTest::newRow("below it comes up") << QRect(0, 350, 300, 200) << QRect(0, 200, 300, 200);
        // Both sides are cut to the area's, which leaves its corner as the only possible position.
        QTest::newRow("larger shrinks to it") << QRect(-8, -56, 1264, 910) << area;
        // Each direction is fitted on its own: the width goes from 700 to 640 and x from 30 to 0,
        // while y and the height already fit.
        QTest::newRow("wider keeps its height")
            << QRect(30, 40, 700, 100) << QRect(0, 40, 640, 100);
    }
    void fitWithin() {
        QFETCH(QRect, frame);
        QFETCH(QRect, fitted);
        QCOMPARE(FitWithin(frame, QRect(0, 0, 640, 400)), fitted);
        // The same case with area and frame both moved by 100,50. It fails if the area's corner is
        // taken to be 0,0.
        QCOMPARE(FitWithin(frame.translated(100, 50), QRect(100, 50, 640, 400)),
                 fitted.translated(100, 50));
    }

    void mainWindowScrollsItsPagesOnASmallScreen() {
        test::TempDir dir;
        test::WriteBytes(dir.str() + "/FAREAS.KBN", test::Database({"OLD"}));
        const Charset charset(CodePagePair{1252, 437});
        const PathResolver resolver(SystemFileSystem(), DriveMap{});
        test::ScriptedDialogs dialogs;
        test::ScriptedStop stop;
        // The form is declared last and so destroyed first, while the objects passed to it still
        // exist.
        TImpForm form(charset, resolver, dir.hostPath(), dialogs, stop);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        CentreOnScreen(&form);
        QVERIFY2(OnScreen(form), qPrintable(QString("frame %1,%2 %3x%4")
                                                .arg(form.frameGeometry().x())
                                                .arg(form.frameGeometry().y())
                                                .arg(form.frameGeometry().width())
                                                .arg(form.frameGeometry().height())));
        auto* pages = Child<QScrollArea>(form, "pageScroll");
        auto* notebook = Child<QTabWidget>(form, "TabbedNotebook1");
        // The pages keep their layout and scroll; the toolbar and the status bar stay in view.
        QCOMPARE(notebook->size(), QSize(632, 362));
        // A scroll bar's maximum is 0 when the whole content fits, so a positive one shows that
        // the pages really are cut off by the viewport.
        QVERIFY(pages->verticalScrollBar()->maximum() > 0);
        auto* status = Child<QLabel>(form, "Panel1");
        QVERIFY(status->isVisible());
        // isVisible stays true for a label lying outside the window's edge, so its rectangle is
        // also mapped into the window and compared.
        const QRect statusInWindow(status->mapTo(&form, QPoint(0, 0)), status->size());
        QVERIFY(form.rect().contains(statusInWindow));
        QVERIFY(status->text().startsWith("Kobranpath: "));
        QVERIFY(Child<QWidget>(form, "LMDPanel1")->isVisible());
        // The last row of the Options page scrolls into view.
        notebook->setCurrentIndex(1);
        auto* maxFile = Child<QWidget>(form, "E_MaxFile");
        pages->ensureWidgetVisible(maxFile);
        // Mapped to the viewport, not to the scrolled content: a field still scrolled out would
        // get a position outside the viewport's rectangle.
        const QPoint inView = maxFile->mapTo(pages->viewport(), QPoint(0, 0));
        QVERIFY(pages->viewport()->rect().contains(QRect(inView, maxFile->size())));
        QDir().mkpath(KBL_SCREENSHOT_DIR);
        QVERIFY(form.grab().save(QString(KBL_SCREENSHOT_DIR) + "/main-small-screen.png"));
    }

    void dialogsLieOnTheScreen_data() {
        QTest::addColumn<QRect>("asked");
        QTest::newRow("larger than the screen") << QRect(0, 0, 1000, 800);
        QTest::newRow("above and left of it") << QRect(-200, -100, 300, 200);
        // The far corner would lie at 800,500, so the dialog has to move along both axes.
        QTest::newRow("below and right of it") << QRect(500, 300, 300, 200);
    }
    void dialogsLieOnTheScreen() {
        QFETCH(QRect, asked);
        QDialog dialog;
        // This sets the area inside the frame, whereas OnScreen measures with the frame. Nothing
        // in the test moves the dialog afterwards; that is left to the installed filter.
        dialog.setGeometry(asked);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(OnScreen(dialog));
    }
};

QTEST_MAIN(ScreenFitTest)
#include "ScreenFitTest.moc"
