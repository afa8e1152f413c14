#include "ui/TImpForm.h"

#include "hostfiles/HostDirectory.h"
#include "import/OptionLists.h"
#include "platform/Messages.h"
#include "platform/StartupOptions.h"
#include "support/ExpectedRecord.h"
#include "support/TempDir.h"
#include "ui/QtProgressDisplay.h"
#include "ui/TFlowForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <deque>

using namespace kbl;
using namespace kbl::ui;

namespace {

// Dialogs answered by the test, recording what the window asked.
class ScriptedDialogs : public Dialogs {
public:
    QStringList shown;
    std::deque<bool> answers;
    std::optional<QString> pick;
    int abouts = 0;
    std::function<void()> onQuestion; // runs while a question is open, inside a run

    void Error(const std::string& t) override { shown << "Error: " + QString::fromStdString(t); }
    void Information(const std::string& t) override {
        shown << "Information: " + QString::fromStdString(t);
    }
    bool Question(const std::string& t) override {
        shown << "Question: " + QString::fromStdString(t);
        if (onQuestion) {
            onQuestion();
        }
        if (answers.empty()) {
            return false;
        }
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<QString> PickImportFile(QWidget*) override { return pick; }
    void ShowAbout(QWidget*) override { ++abouts; }
};

// Notes what a label and a progress bar showed each time they were painted.
class PaintSpy : public QObject {
public:
    PaintSpy(QLabel* label, QProgressBar* bar) : label_(label), bar_(bar) {
        label->installEventFilter(this);
        bar->installEventFilter(this);
    }
    QString labelPainted;
    int barPainted = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (watched == label_) {
                labelPainted = label_->text();
            } else if (watched == bar_) {
                barPainted = bar_->value();
            }
        }
        return false;
    }

private:
    QLabel* label_;
    QProgressBar* bar_;
};

} // namespace

class TImpFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> dir;
    std::unique_ptr<Charset> charset;
    std::unique_ptr<PathResolver> resolver;
    std::unique_ptr<HostDirectory> host;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TImpForm> form;

private slots:
    void init() {
        dir = std::make_unique<test::TempDir>();
        charset = std::make_unique<Charset>(CodePagePair{1252, 437});
        resolver = std::make_unique<PathResolver>(SystemFileSystem(), DriveMap{});
        host = std::make_unique<HostDirectory>(*resolver, dir->hostPath());
        dialogs = std::make_unique<ScriptedDialogs>();
        form = std::make_unique<TImpForm>(*charset, *host, *dialogs);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

    void startValues() {
        QCOMPARE(form->windowTitle(), QString("Fileareas import"));
        QCOMPARE(form->centralWidget()->size(), QSize(632, 434));
        QCOMPARE(form->TabbedNotebook1->currentIndex(), 0);
        QCOMPARE(form->TabbedNotebook1->count(), 3);
        QCOMPARE(form->E_ImportFile->text(), QString());
        QCOMPARE(form->E_ImportFile->maxLength(), 255);
        QCOMPARE(form->C_FileTyp->currentText(), QString("DOS ASCII"));
        QCOMPARE(form->E_Tag->text(), QString("<Out of importfile>"));
        QCOMPARE(form->E_Group->text(), QString("<Ouf of importfile>"));
        QVERIFY(form->E_Tag->isReadOnly());
        for (QLineEdit* e : {form->E_Tag, form->E_Desc, form->E_Dest, form->E_Group}) {
            QVERIFY(!e->isEnabled());
        }
        QCOMPARE(form->C_UseAKA->count(), 42);
        QCOMPARE(form->C_UseAKA->itemText(41), QString("40 - AKA 40"));
        QCOMPARE(form->C_Convert->count(), 11);
        QCOMPARE(form->C_LongDesc->count(), 6);
        QCOMPARE(form->findChild<QComboBox*>("C_DupeCheck")->currentText(), QString("Yes"));
        QCOMPARE(form->findChild<QComboBox*>("C_Security")->currentText(), QString("Yes"));
        QCOMPARE(form->findChild<QComboBox*>("C_TouchAV")->currentText(), QString("No"));
        // The window hands exactly the start values to an import.
        QVERIFY(form->ReadOptions() == ImportOptions::StartValues());
    }

    void rangeChecks_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("group 300") << "E_Group"
                                   << "300"
                                   << "0";
        QTest::newRow("group 255") << "E_Group"
                                   << "255"
                                   << "255";
        QTest::newRow("group -5") << "E_Group"
                                  << "-5"
                                  << "-5";
        QTest::newRow("group abc") << "E_Group"
                                   << "abc"
                                   << "abc";
        QTest::newRow("group typed past 3") << "E_Group"
                                            << "1234"
                                            << "123";
        QTest::newRow("days 1826") << "E_MaxDays"
                                   << "1826"
                                   << "0";
        QTest::newRow("days 1825") << "E_MaxDays"
                                   << "1825"
                                   << "1825";
        QTest::newRow("size 65536") << "E_MaxSize"
                                    << "65536"
                                    << "0";
        QTest::newRow("size 65535") << "E_MaxSize"
                                    << "65535"
                                    << "65535";
        QTest::newRow("file 16384") << "E_MaxFile"
                                    << "16384"
                                    << "0";
        QTest::newRow("file 16383") << "E_MaxFile"
                                    << "16383"
                                    << "16383";
    }
    void rangeChecks() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        auto* edit = form->findChild<QLineEdit*>(field);
        QVERIFY(edit);
        edit->setEnabled(true);
        edit->clear();
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), after);
    }

    void checkBoxesEnableTheirFields() {
        const std::pair<QCheckBox*, QLineEdit*> pairs[] = {
            {form->CB_OverwriteDesc, form->E_Desc},
            {form->CB_OverwriteDest, form->E_Dest},
            {form->CB_OverwriteGroup, form->E_Group}};
        form->TabbedNotebook1->setCurrentIndex(1);
        for (const auto& [box, edit] : pairs) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
            QVERIFY(edit->isEnabled());
            edit->setText("kep");
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
            QVERIFY(!edit->isEnabled());
            QCOMPARE(edit->text(), QString("kep"));
        }
    }

    void exits() {
        dialogs->answers = {false};
        form->Beenden1->trigger();
        QVERIFY(form->isVisible());
        QCOMPARE(dialogs->shown, QStringList{"Question: Exit module?"});
        dialogs->answers = {true};
        form->Beenden1->trigger();
        QVERIFY(!form->isVisible());
        form->show();
        dialogs->shown.clear();
        QTest::mouseClick(form->ExplorerButton1, Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QVERIFY(dialogs->shown.isEmpty());
    }

    void browseAndAbout() {
        dialogs->pick = QString("/some/where/areas.txt");
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QCOMPARE(form->E_ImportFile->text(), QString("/some/where/areas.txt"));
        dialogs->pick.reset();
        QTest::mouseClick(form->Button2, Qt::LeftButton);
        QCOMPARE(form->E_ImportFile->text(), QString("/some/where/areas.txt"));
        form->Info1->trigger();
        QCOMPARE(dialogs->abouts, 1);
        QCOMPARE(QString::fromStdString(VersionText()), QString("Version 0.5a Build 1000"));
    }

    void everyControlReachesItsOption() {
        form->E_Template->setText("tmpl");
        form->E_Banner->setText("ban");
        form->CB_OverwriteDesc->setChecked(true);
        form->E_Desc->setText(QString::fromUtf8("K\xC3\xA4se"));
        form->CB_OverwriteDest->setChecked(true);
        form->E_Dest->setText("c:\\d");
        form->CB_OverwriteGroup->setChecked(true);
        form->E_Group->setText("12");
        form->E_MaxDays->setText("10");
        form->E_MaxSize->setText("20");
        form->E_MaxFile->setText("30");
        form->C_Keep->setCurrentIndex(1);
        form->C_UseAKA->setCurrentIndex(14);
        form->C_Convert->setCurrentIndex(3);
        form->C_LongDesc->setCurrentIndex(4);
        for (QComboBox* list : form->yesNoLists) {
            list->setCurrentIndex(1 - list->currentIndex());
        }
        ImportOptions e = ImportOptions::StartValues();
        e.E_Template = "tmpl";
        e.E_Banner = "ban";
        e.CB_OverwriteDesc = true;
        e.E_Desc = "K\xE4se";
        e.CB_OverwriteDest = true;
        e.E_Dest = "c:\\d";
        e.CB_OverwriteGroup = true;
        e.E_Group = "12";
        e.E_MaxDays = "10";
        e.E_MaxSize = "20";
        e.E_MaxFile = "30";
        e.C_Keep = "1 - Keep all files, no sort";
        e.C_UseAKA = "13 - AKA 13";
        e.C_Convert = 3;
        e.C_LongDesc = 4;
        for (const auto& option : YesNoOptions()) {
            e.*option.member = option.startYes ? "No" : "Yes";
        }
        QVERIFY(form->ReadOptions() == e);
    }

    void wholeImportThroughTheWindow() {
        test::WriteBytes(dir->str() + "/FAREAS.KBN", {});
        const QString list = QString::fromStdString(dir->str()) + "/my \xC3\xA4reas.txt";
        test::WriteText(QFile::encodeName(list).toStdString(), "new;K\xE4se;c:\\x;3\r\n");
        form->E_ImportFile->setText(list);
        form->C_FileTyp->setCurrentIndex(1);
        dialogs->answers = {true};
        QTest::mouseClick(form->ExplorerButton2, Qt::LeftButton);
        QCOMPARE(dialogs->shown,
                 (QStringList{"Question: Start import?",
                              "Information: Import complete. New areas: 1, existing areas: 0"}));
        test::ExpectedRecord e;
        e.tag = "NEW";
        e.desc = "K\x84se";
        e.dest = "C:\\X\\";
        e.group = 3;
        QCOMPARE(test::ReadBytes(dir->str() + "/FAREAS.KBN"), e.Bytes());
        QVERIFY(!test::Exists(dir->str() + "/KOBRAN.BSY"));
    }

    // The window's start-up reads the settings file the batch command reads: here its host
    // directory, given through a drive of its own.
    void startsFromTheSettingsFile() {
        test::TempDir host;
        test::WriteBytes(host.str() + "/FAREAS.KBN", {});
        test::WriteText(host.str() + "/areas.txt", "a;;;\r\n");
        test::WriteText(dir->str() + "/kbl.ini",
                        "host-dir = \"K:\\\"\ndrive = K=" + host.str() + "\n");
        const StartupCommandLine line = ParseStartupCommandLine(
            "kbl", {"--config", dir->str() + "/kbl.ini"}, Environment(), SystemFileSystem());
        QCOMPARE(line.startup.hostPath, std::string("K:\\"));
        PathResolver fromFile(SystemFileSystem(), line.startup.drives);
        HostDirectory fileHost(fromFile, line.startup.hostPath);
        TImpForm window(*charset, fileHost, *dialogs);
        window.E_ImportFile->setText(QString::fromStdString(host.str() + "/areas.txt"));
        dialogs->answers = {true};
        window.Datenimportieren1->trigger();
        QCOMPARE(dialogs->shown.back(),
                 QString("Information: Import complete. New areas: 1, existing areas: 0"));
        QCOMPARE(test::ReadBytes(host.str() + "/FAREAS.KBN").size(), std::size_t{2535});
    }

    void closeRequestDuringARunWaitsForItsEnd() {
        test::WriteBytes(dir->str() + "/FAREAS.KBN", {});
        test::WriteText(dir->str() + "/areas.txt", "a;;;\r\n");
        form->E_ImportFile->setText(QString::fromStdString(dir->str() + "/areas.txt"));
        bool visibleAfterClose = false;
        dialogs->onQuestion = [&] {
            form->close();
            visibleAfterClose = form->isVisible();
        };
        dialogs->answers = {true};
        form->Datenimportieren1->trigger();
        QVERIFY(visibleAfterClose);
        QVERIFY(!form->running());
        QCOMPARE(dialogs->shown.back(),
                 QString("Information: Import complete. New areas: 1, existing areas: 0"));
        QTRY_VERIFY(!form->isVisible()); // closed once the run had ended
    }

    void progressWindowShowsTheLastState() {
        QtProgressDisplay progress(*charset, form.get());
        progress.Open();
        progress.SetHeadline("Importing new fileareas. Do not interrupt!");
        progress.SetBarVisible(true);
        progress.Show();
        TFlowForm* flow = progress.form();
        PaintSpy spy(flow->Label2, flow->LMDProgress1);
        for (int line = 1; line <= 5000; ++line) {
            progress.SetBarPosition(line * 100 / 5001);
            progress.SetLine("Line: " + std::to_string(line));
            progress.Repaint();
        }
        QVERIFY(progress.repaints() < 1000); // coalesced
        QVERIFY(flow->isVisible());
        QCOMPARE(flow->size(), QSize(393, 94));
        flow->close(); // the user cannot close it
        QVERIFY(flow->isVisible());
        progress.Close();
        QVERIFY(!progress.form());
        // Whatever was skipped on the way, the window's last picture was the last line.
        QCOMPARE(spy.labelPainted, QString("Line: 5000"));
        QCOMPARE(spy.barPainted, 99);
    }

    void screenshots() {
        QDir().mkpath(KBL_SCREENSHOT_DIR);
        const char* const pages[] = {"main-import.png", "main-options.png", "main-advanced.png"};
        for (int i = 0; i < 3; ++i) {
            form->TabbedNotebook1->setCurrentIndex(i);
            QVERIFY(form->grab().save(QString(KBL_SCREENSHOT_DIR) + "/" + pages[i]));
        }
        QtProgressDisplay progress(*charset, form.get());
        progress.Open();
        progress.SetHeadline("Importing new fileareas. Do not interrupt!");
        progress.SetBarVisible(true);
        progress.Show();
        progress.SetBarPosition(50);
        progress.SetLine("Line: 2");
        progress.Close();
        progress.Open();
        progress.SetHeadline("Importing new fileareas. Do not interrupt!");
        progress.SetLine("Line: 2");
        progress.SetBarVisible(true);
        progress.SetBarPosition(50);
        progress.Show();
        QVERIFY(progress.form()->grab().save(QString(KBL_SCREENSHOT_DIR) + "/progress.png"));
        progress.Close();
    }
};

QTEST_MAIN(TImpFormTest)
#include "TImpFormTest.moc"
