// The window on a real X display under a window manager (Openbox), for what only a desktop
// does: minimize and restore, title-bar buttons, where windows are placed, close requests and
// keys as the window manager delivers them. Run through run-on-desktop.

#include "Dialogs.h"
#include "HostDirectory.h"
#include "ImportRun.h"
#include "QtProgressDisplay.h"
#include "TFlowForm.h"
#include "TImpForm.h"
#include "TPreviewForm.h"
#include "WindowStyle.h"
#include "support/ExpectedRecord.h"
#include "support/Recorders.h"
#include "support/TempDir.h"
#include "support/Widgets.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>
#include <optional>

using namespace kbl;
using namespace kbl::ui;
using kbl::test::Child;

namespace {

// What a desktop tool prints, or nothing when it fails or takes more than a minute (a window
// waited for may be slow to come under the sanitizers).
std::optional<QString> Tool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QString Id(const QWidget* window) {
    return QString::number(window->winId());
}

// An X property of a window as xprop prints it after the '=' ("1, 1, 20, 1").
QString Property(const QWidget* window, const char* name) {
    const QString line =
        Tool("xprop", {"-id", Id(window), QString::fromLatin1(name)}).value_or(QString());
    const qsizetype at = line.indexOf('=');
    return at < 0 ? QString() : line.mid(at + 1).trimmed();
}

// Where the X server has the window: its absolute top left, from xwininfo.
QPoint OnScreen(const QWidget* window) {
    const QString info = Tool("xwininfo", {"-id", Id(window)}).value_or(QString());
    const auto value = [&info](const char* label) {
        const qsizetype at = info.indexOf(QString::fromLatin1(label));
        return info.mid(at + qsizetype(std::strlen(label))).section('\n', 0, 0).trimmed().toInt();
    };
    return {value("Absolute upper-left X:"), value("Absolute upper-left Y:")};
}

// The id of the first window of that title to show up, or an empty text after a minute. A
// search fails outright when a window it looks at goes away meanwhile (the check pass's progress
// window does), so it is asked again until the deadline.
QString WaitForWindow(const QString& title) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        const QString found = Tool("xdotool", {"search", "--onlyvisible", "--name", title})
                                  .value_or(QString())
                                  .section('\n', 0, 0);
        if (!found.isEmpty()) {
            return found;
        }
        QThread::msleep(50);
    }
    return {};
}

// Brings the window to the front and waits until it really has the keyboard: keys sent before
// that would go to whichever window had it, and a loaded machine can take a while.
bool Activate(const QString& window) {
    if (!Tool("xdotool", {"windowactivate", "--sync", window})) {
        return false;
    }
    for (int i = 0; i < 200; ++i) {
        if (Tool("xdotool", {"getwindowfocus"}).value_or(QString()) == window) {
            QThread::msleep(100); // and the program has seen the focus change
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

void Screenshot(const char* name) {
    QDir().mkpath(KBL_SCREENSHOT_DIR);
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(QString(KBL_SCREENSHOT_DIR) + "/" +
                                                                 name));
}

// The program's own dialogs, with the answers a test gives in place of a user.
class DesktopDialogs : public QtDialogs {
public:
    using QtDialogs::QtDialogs;
    QStringList questions;
    QStringList informations;
    QStringList yes;    // questions answered Yes without a box
    bool shown = false; // the others shown as the program shows them, rather than answered No
    int abouts = 0;
    bool Question(const std::string& text, const std::string& detail = {},
                  DefaultAnswer preset = DefaultAnswer::Yes) override {
        questions << QString::fromStdString(text);
        if (yes.contains(questions.back())) {
            return true;
        }
        return shown && QtDialogs::Question(text, detail, preset);
    }
    void Information(const std::string& text, const std::string& = {}) override {
        informations << QString::fromStdString(text);
    }
    void ShowAbout(QWidget*) override { ++abouts; }
};

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> dir;
    std::unique_ptr<Charset> charset;
    std::unique_ptr<PathResolver> resolver;
    test::ScriptedStop stop;
    std::unique_ptr<DesktopDialogs> dialogs;
    std::unique_ptr<TImpForm> form;

private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false); // the tests close windows and go on
        // The programs started here must neither read nor change the settings file of whoever
        // runs the tests (the recent lists are saved after every import).
        qputenv("XDG_CONFIG_HOME", "/nonexistent/kbl-tests");
    }
    void init() {
        dir = std::make_unique<test::TempDir>();
        test::WriteBytes(dir->str() + "/FAREAS.KBN", test::Database({"OLD"}));
        charset = std::make_unique<Charset>(CodePagePair{1252, 437});
        resolver = std::make_unique<PathResolver>(SystemFileSystem(), DriveMap{});
        dialogs = std::make_unique<DesktopDialogs>(*charset, stop);
        form = std::make_unique<TImpForm>(*charset, *resolver, dir->hostPath(), *dialogs, stop);
        dialogs->SetParent(form.get());
        form->show();
        CentreOnScreen(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup() { form.reset(); }

    void restoreByTheDesktopKeepsWhatTheUserSet() {
        Child<QLineEdit>(*form, "E_ImportFile")->setText("areas.txt");
        Child<QTabWidget>(*form, "TabbedNotebook1")->setCurrentIndex(1);
        Child<QLineEdit>(*form, "E_MaxDays")->setText("77");
        QVERIFY(Tool("xdotool", {"windowminimize", Id(form.get())}));
        QTRY_VERIFY(form->isMinimized());
        QVERIFY(Tool("xdotool", {"windowactivate", Id(form.get())}));
        QTRY_VERIFY(!form->isMinimized() && form->isActiveWindow());
        QCOMPARE(Child<QLineEdit>(*form, "E_ImportFile")->text(), QString("areas.txt"));
        QCOMPARE(Child<QTabWidget>(*form, "TabbedNotebook1")->currentIndex(), 1);
        QCOMPARE(Child<QLineEdit>(*form, "E_MaxDays")->text(), QString("77"));
    }

    void menuKeysAsTheDesktopSendsThem() {
        QVERIFY(Tool("xdotool", {"key", "--clearmodifiers", "alt+x"}));
        QTRY_COMPARE(dialogs->questions, QStringList{"Exit module?"});
        QVERIFY(Tool("xdotool", {"key", "--clearmodifiers", "alt+i"}));
        QTRY_COMPARE(dialogs->abouts, 1);
        QVERIFY(form->isVisible());
    }

    void pageKeysAsTheDesktopSendsThem() {
        // On X, Ctrl+Shift+Tab is Tab and Backtab at once: one turn back, not none.
        auto* notebook = Child<QTabWidget>(*form, "TabbedNotebook1");
        notebook->setCurrentIndex(2);
        Child<QWidget>(*form, "C_Convert")->setFocus();
        const std::pair<const char*, int> presses[] = {
            {"ctrl+shift+Tab", 1}, {"ctrl+Tab", 2},       {"ctrl+Tab", 0},
            {"ctrl+Page_Up", 2},   {"ctrl+Page_Down", 0}, {"ctrl+shift+Tab", 2},
        };
        for (const auto& [keys, page] : presses) {
            QVERIFY(Tool("xdotool", {"key", "--clearmodifiers", keys}));
            QTRY_COMPARE(notebook->currentIndex(), page);
            QVERIFY(notebook->currentWidget()->isAncestorOf(QApplication::focusWidget()));
        }
    }

    // Enter on a destructive question, as a hurried user presses it, takes nothing away.
    void enterOnTheUndoQuestionRemovesNothing() {
        const std::string list = dir->str() + "/areas.txt";
        test::WriteText(list, "pcutil;;;\r\npcgames;;;\r\n");
        Child<QLineEdit>(*form, "E_ImportFile")->setText(QString::fromStdString(list));
        dialogs->yes = {"Start import?"};
        Child<QAction>(*form, "Datenimportieren1")->trigger();
        const std::string db = dir->str() + "/FAREAS.KBN";
        QCOMPARE(test::ReadBytes(db).size(), std::size_t{3 * 2535});
        dialogs->shown = true;
        bool pressed = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) {
                return;
            }
            poll.stop();
            // Should the key go astray, the box must not stay open for ever.
            QTimer::singleShot(5000, box, [box] { box->reject(); });
            if (Activate(Id(box))) {
                Screenshot("desktop-undo-question.png");
                pressed = Tool("xdotool", {"key", "--clearmodifiers", "Return"}).has_value();
            }
        });
        poll.start(100);
        Child<QAction>(*form, "undoAction")->trigger();
        QVERIFY(pressed);
        QCOMPARE(dialogs->questions.size(), 2);
        QVERIFY(dialogs->questions.back().startsWith("Remove the 2 areas added on "));
        QCOMPARE(test::ReadBytes(db).size(), std::size_t{3 * 2535});
        QVERIFY(test::Exists(dir->str() + "/KBLUNDO.DAT"));
    }

    void titleBarsOfferOnlyWhatTheWindowsDo() {
        // Fixed size: no maximize among the main window's functions (Motif hints, flags 1 + 2,
        // functions in the second word, MWM_FUNC_MAXIMIZE = 0x10).
        const QStringList hints = Property(form.get(), "_MOTIF_WM_HINTS").split(", ");
        QVERIFY2(hints.size() >= 2, qPrintable(hints.join(",")));
        QCOMPARE(hints[1].toUInt(nullptr, 16) & 0x10, 0u);
        QVERIFY(!Property(form.get(), "_NET_WM_ALLOWED_ACTIONS").contains("MAXIMIZE"));

        // The progress window: no title bar, hence no buttons on it; in the screen's middle.
        QtProgressDisplay progress(form.get());
        progress.Open();
        progress.SetHeadline("Importing new fileareas. Do not interrupt!");
        progress.SetLine("Line: 2");
        progress.SetBarVisible(true);
        progress.SetBarPosition(50);
        progress.Show();
        QVERIFY(QTest::qWaitForWindowExposed(progress.form()));
        QTRY_COMPARE(Property(progress.form(), "_NET_FRAME_EXTENTS"), QString("0, 0, 0, 0"));
        const QRect onScreen(OnScreen(progress.form()), progress.form()->size());
        const QPoint middle = QGuiApplication::primaryScreen()->geometry().center();
        QVERIFY2((onScreen.center() - middle).manhattanLength() <= 2,
                 qPrintable(QString("at %1,%2").arg(onScreen.x()).arg(onScreen.y())));
        QTest::qWait(200);
        Screenshot("desktop-progress.png");
    }

    void closeRequestDuringARunEndsTheProgramAfterTheSummary() {
        // The program as a user runs it, since Qt treats the desktop's close request as input
        // and the fault lay in when it came through.
        // Areas, then enough blank lines that the run is still going however slowly the keys
        // get through on a loaded machine.
        std::string list;
        for (int i = 0; i < 20000; ++i) {
            list += "T" + std::to_string(i) + ";;;\r\n";
        }
        for (int i = 0; i < 8000000; ++i) {
            list += "\r\n";
        }
        test::WriteText(dir->str() + "/areas.txt", list);
        form->hide(); // only the program's own window on the screen
        QProcess kbl;
        kbl.start(KBL_PROGRAM, {"--host-dir", QString::fromStdString(dir->str())});
        const QString window = WaitForWindow("^Fileareas import$");
        QVERIFY2(!window.isEmpty(), "no main window came up");
        QVERIFY(Activate(window));
        QVERIFY(Tool("xdotool", {"type", QString::fromStdString(dir->str() + "/areas.txt")}));
        QVERIFY(Tool("xdotool", {"key", "alt+f", "Return"})); // File, Start Import
        const QString question = WaitForWindow("^Question$");
        QVERIFY(!question.isEmpty());
        QVERIFY(Activate(question));
        QTest::qWait(200);
        Screenshot("desktop-question.png");
        QVERIFY(Tool("xdotool", {"key", "Return"})); // Yes
        QVERIFY2(!WaitForWindow("^KBL$").isEmpty(), "no progress window came up");
        Screenshot("desktop-run.png");
        // During the run: the main window to the front, Alt+F4.
        QVERIFY(Tool("xdotool", {"windowactivate", "--sync", window, "key", "alt+F4"}));
        const QString summary = WaitForWindow("^Information$");
        QVERIFY2(!summary.isEmpty(), "no summary came up");
        QVERIFY(Activate(summary));
        QTest::qWait(200);
        Screenshot("desktop-summary.png");
        QVERIFY(kbl.state() == QProcess::Running);
        QVERIFY(Tool("xdotool", {"key", "Return"})); // OK
        QVERIFY2(kbl.waitForFinished(10000), "still running after the summary");
        QCOMPARE(kbl.exitCode(), 0);
        QCOMPARE(test::ReadBytes(dir->str() + "/FAREAS.KBN").size(), 20001u * 2535);
    }

    void wholeWindowIsOnTheScreen() {
        // The program as a user starts it; run once more on a 1280x800 screen at scale factor 2,
        // where the window is larger than the screen.
        form->hide();
        QProcess kbl;
        kbl.start(KBL_PROGRAM, {"--no-config", "--host-dir", QString::fromStdString(dir->str())});
        const QString window = WaitForWindow("^Fileareas import$");
        QVERIFY2(!window.isEmpty(), "no main window came up");
        const QString root = Tool("xwininfo", {"-root"}).value_or(QString());
        const auto value = [](const QString& info, const char* label) {
            const qsizetype at = info.indexOf(QString::fromLatin1(label));
            return info.mid(at + qsizetype(std::strlen(label)))
                .section('\n', 0, 0)
                .trimmed()
                .toInt();
        };
        const QRect screen(0, 0, value(root, "Width:"), value(root, "Height:"));
        // Where the window manager has the frame: the client area and the frame's extents, once
        // it has put them there and the program has seen them.
        QRect frame;
        for (int i = 0; i < 100; ++i) {
            QTest::qWait(100);
            const QString info = Tool("xwininfo", {"-id", window}).value_or(QString());
            const QStringList extents = Tool("xprop", {"-id", window, "_NET_FRAME_EXTENTS"})
                                            .value_or(QString())
                                            .section('=', 1)
                                            .split(',', Qt::SkipEmptyParts);
            if (extents.size() != 4) {
                continue;
            }
            const int left = extents[0].trimmed().toInt(), right = extents[1].trimmed().toInt();
            const int top = extents[2].trimmed().toInt(), bottom = extents[3].trimmed().toInt();
            frame =
                QRect(value(info, "Absolute upper-left X:") - left,
                      value(info, "Absolute upper-left Y:") - top,
                      value(info, "Width:") + left + right, value(info, "Height:") + top + bottom);
            if (top > 0 && screen.contains(frame)) {
                break;
            }
        }
        Screenshot(qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? "desktop-scaled-screen.png"
                                                                : "desktop-whole-window.png");
        kbl.terminate();
        QVERIFY(kbl.waitForFinished(10000));
        QVERIFY2(screen.contains(frame), qPrintable(QString("frame %1,%2 %3x%4 on a %5x%6 screen")
                                                        .arg(frame.x())
                                                        .arg(frame.y())
                                                        .arg(frame.width())
                                                        .arg(frame.height())
                                                        .arg(screen.width())
                                                        .arg(screen.height())));
    }

    void browseLeavesOnlyOurOwnSettingsFile_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("left"); // what the settings folder holds afterwards
        QTest::newRow("settings file") << QStringList{} << QStringList{"kbl", "kbl/kbl.ini"};
        QTest::newRow("--no-config") << QStringList{"--no-config"} << QStringList{};
    }
    void browseLeavesOnlyOurOwnSettingsFile() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, left);
        form->hide();
        const QString config = QString::fromStdString(dir->str()) + "/config";
        QDir().mkpath(config);
        if (!args.contains("--no-config")) {
            QDir().mkpath(config + "/kbl");
            test::WriteText(config.toStdString() + "/kbl/kbl.ini",
                            "host-dir = " + dir->str() + "\n");
        }
        QProcess kbl;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config);
        kbl.setProcessEnvironment(env);
        kbl.start(KBL_PROGRAM, args);
        const QString window = WaitForWindow("^Fileareas import$");
        QVERIFY2(!window.isEmpty(), "no main window came up");
        QVERIFY(Activate(window));
        QVERIFY(Tool("xdotool", {"key", "alt+b"})); // Browse
        const QString dialog = WaitForWindow("^Open$");
        QVERIFY2(!dialog.isEmpty(), "no file dialog came up");
        QVERIFY(Activate(dialog));
        QVERIFY(Tool("xdotool", {"key", "Escape"}));
        QVERIFY(Activate(window));
        QVERIFY(Tool("xdotool", {"key", "alt+F4"}));
        QVERIFY2(kbl.waitForFinished(10000), "still running after Alt+F4");
        QStringList found;
        QDirIterator it(config, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            found << QDir(config).relativeFilePath(it.next());
        }
        found.sort();
        QCOMPARE(found, left);
    }

    // The preview of a list with a bad line, as the window manager places it: wholly on the
    // screen, its title bar too; the keys of the filter and of First bad line find the line.
    void previewFindsTheBadLineOnTheDesktop() {
        test::WriteText(dir->str() + "/areas.txt", "new;New;c:\\new;1\r\n"
                                                   "old;Old;c:\\old;2\r\n"
                                                   "not an area line\r\n"
                                                   "more;More;c:\\more;3\r\n");
        PathResolver plain(SystemFileSystem(), DriveMap{});
        const HostDirectory host(plain, dir->hostPath());
        test::RecordingBoxes boxes;
        test::RecordingProgress progress;
        ImportContext context{*charset, host, boxes, progress, stop};
        RunRequest request;
        request.importFileAnsi = dir->str() + "/areas.txt";
        request.importFileOnDisk = request.importFileAnsi;
        request.fileType = "DOS ASCII";
        request.options = ImportOptions::StartValues();
        request.kind = RunKind::Preview;
        request.confirm = false;
        const RunOutcome outcome = ImportRun(context, request);
        QCOMPARE(outcome.stage, RunStage::Previewed);

        TPreviewForm preview(outcome.preview, *charset, form.get());
        preview.show();
        const QString window = WaitForWindow("^Preview$");
        QVERIFY2(!window.isEmpty(), "no preview came up");
        QVERIFY(Activate(window));
        const QStringList frame = Property(&preview, "_NET_FRAME_EXTENTS").split(", ");
        QCOMPARE(frame.size(), 4);
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect whole =
            QRect(OnScreen(&preview), preview.size())
                .adjusted(-frame[0].toInt(), -frame[2].toInt(), frame[1].toInt(), frame[3].toInt());
        QVERIFY2(room.contains(whole), qPrintable(QString("%1,%2 %3x%4")
                                                      .arg(whole.x())
                                                      .arg(whole.y())
                                                      .arg(whole.width())
                                                      .arg(whole.height())));
        QVERIFY(!Child<QPushButton>(preview, "startImportButton")->isEnabled());

        auto* filter = Child<QComboBox>(preview, "filterList");
        auto* table = Child<QTableView>(preview, "rowsTable");
        filter->setFocus();
        QTRY_VERIFY(filter->hasFocus());
        QVERIFY(Tool("xdotool", {"key", "End"})); // the last item: bad lines
        QTRY_COMPARE(filter->currentText(), QString("Bad lines"));
        QCOMPARE(table->model()->rowCount(), 1);
        QCOMPARE(table->model()->index(0, 0).data().toString(), QString("3"));
        QTest::qWait(200);
        Screenshot("desktop-preview-bad-lines.png");

        QVERIFY(Tool("xdotool", {"key", "Home"})); // all lines again
        QTRY_COMPARE(filter->currentIndex(), 0);
        QVERIFY(Tool("xdotool", {"key", "alt+b"})); // First bad line
        QTRY_VERIFY(table->hasFocus());
        QCOMPARE(table->currentIndex().siblingAtColumn(0).data().toString(), QString("3"));
        QVERIFY(Tool("xdotool", {"key", "Escape"}));
        QTRY_VERIFY(!preview.isVisible());
        QCOMPARE(preview.result(), int(QDialog::Rejected));
    }

    void startupErrorIsShownInAnErrorBox() {
        QProcess kbl;
        kbl.start(KBL_PROGRAM, {"--oem-codepage", "9999"});
        QVERIFY(kbl.waitForStarted());
        const QString box = WaitForWindow("^Error$");
        QVERIFY2(!box.isEmpty(), "no Error box came up");
        Screenshot("desktop-startup-error.png");
        QVERIFY(Tool("xdotool", {"windowactivate", "--sync", box, "key", "Return"}));
        QVERIFY(kbl.waitForFinished(10000));
        QCOMPARE(kbl.exitCode(), 2);
        QVERIFY(kbl.readAllStandardError().startsWith(
            "kbl: --oem-codepage takes a single-byte code page"));
    }

    void screenshots() {
        const char* const pages[] = {"desktop-import.png", "desktop-options.png",
                                     "desktop-advanced.png"};
        for (int i = 0; i < 3; ++i) {
            Child<QTabWidget>(*form, "TabbedNotebook1")->setCurrentIndex(i);
            QTest::qWait(200);
            Screenshot(pages[i]);
        }
        // A tooltip, as hovering shows it.
        Child<QTabWidget>(*form, "TabbedNotebook1")->setCurrentIndex(1);
        auto* dest = Child<QWidget>(*form, "E_Dest");
        QToolTip::showText(dest->mapToGlobal(QPoint(20, dest->height())), dest->toolTip(), dest);
        QTest::qWait(300);
        Screenshot("desktop-tooltip.png");
        QToolTip::hideText();
    }
};

QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
