/*
 * Drives the import window through its real widgets and checks what a user and a host program
 * would find afterwards: the boxes raised, the bytes of FAREAS.KBN, and the flag, index and
 * journal files. init() builds a fresh temp directory, charset, resolver, dialog script and window
 * for each test, and cleanup() drops the window first. A test puts the answers into dialogs, fills
 * widgets found by object name and triggers a menu item or button. That call returns when the run
 * is over, so dialogs->shown and the files can be compared at once. Work left to the event loop,
 * such as a deferred close, is awaited with QTRY_VERIFY.
 */
#include "TImpForm.h"

#include "AreaRecord.h"
#include "HostDirSaver.h"
#include "HostDirectory.h"
#include "ImportFileDialog.h"
#include "Messages.h"
#include "OptionLists.h"
#include "QtProgressDisplay.h"
#include "QtSettingsPlace.h"
#include "StartupOptions.h"
#include "TFlowForm.h"
#include "THistoryForm.h"
#include "TPreviewForm.h"
#include "WindowTexts.h"
#include "support/ExpectedRecord.h"
#include "support/PackedList.h"
#include "support/Recorders.h"
#include "support/ScriptedDialogs.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "support/Utf8Lists.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kbl;
using namespace kbl::ui;
using kbl::test::Child;
using kbl::test::ScriptedDialogs;

namespace {

// The seventeen yes/no lists, in the order of YesNoOptions().
std::vector<QComboBox*> YesNoLists(const TImpForm& form) {
    std::vector<QComboBox*> lists;
    for (const YesNoOption& option : YesNoOptions()) {
        // The name is copied into a std::string to get a terminated C string for Child; the
        // temporary lives until the call returns.
        lists.push_back(Child<QComboBox>(form, std::string(option.control).c_str()));
    }
    return lists;
}

// Dialogs answered by the test, recording what the window asked.

// Notes what a label and a progress bar showed each time they were painted.
class PaintSpy : public QObject {
public:
    // One filter serves both widgets, and eventFilter() tells them apart by these pointers. The
    // widgets are borrowed, so they must exist whenever an event is filtered; Qt removes the
    // filter when the spy is destroyed.
    PaintSpy(QLabel* label, QProgressBar* bar) : label_(label), bar_(bar) {
        label->installEventFilter(this);
        bar->installEventFilter(this);
    }
    // A copy of the text, so it can still be read after the progress window and its label are
    // gone.
    QString labelPainted;
    // Stays -1 until a paint of the bar is seen, which cannot be mistaken for the 99 the progress
    // test expects.
    int barPainted = -1;

protected:
    // Reads the widget when its paint event arrives, just before it draws. A text or value that
    // was set but not painted therefore leaves no trace here, which is what lets the progress test
    // tell the last picture from the last assignment.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (watched == label_) {
                labelPainted = label_->text();
            } else if (watched == bar_) {
                barPainted = bar_->value();
            }
        }
        // False passes the event on to the widget; true would swallow the paint and leave the
        // window blank.
        return false;
    }

private:
    QLabel* label_;
    QProgressBar* bar_;
};

// Takes the bytes as UTF-8. Text in a code page, such as a description read straight from a
// record, must be converted before it comes through here.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// Qt Test runs the private slots of one single object, so whatever a test changes in these members
// lasts until init() renews it. A slot ending in _data fills the table for the slot of the same
// name and is not a test itself; the functions above the slots are helpers.
class TImpFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> dir;
    std::unique_ptr<Charset> charset;
    std::unique_ptr<PathResolver> resolver;
    std::unique_ptr<ScriptedDialogs> dialogs;
    // One object for the whole run: unlike its neighbours it is not renewed in init(), so a test
    // that changes it would have to put it back.
    test::ScriptedStop stop;
    std::unique_ptr<TImpForm> form;
    std::vector<std::string> saved;       // what the window asked to save, in order
    // Empty means the directory was saved. A text is the reason it was not, which the window shows
    // as the detail of its error box.
    std::optional<std::string> saveFails; // the saver's answer

    // Replaces the window with one for another host path, keeping the other members. The new
    // window is built before the old one is destroyed, so two exist for a moment; a test that also
    // swaps the charset has to reset form first.
    void Open(const std::string& hostPath) {
        form = std::make_unique<TImpForm>(*charset, *resolver, hostPath, *dialogs, stop,
                                          [this](const std::string& directory) {
                                              // Records the directory before giving the answer, so
                                              // a save that fails is in saved too. saveFails is
                                              // read at the time of the call and can be set long
                                              // after the window was opened.
                                              saved.push_back(directory);
                                              return saveFails;
                                          });
        form->show();
        // Waits until the platform really shows the window. QVERIFY returns from the function it
        // stands in, so a failure is recorded and ends Open(), not its caller.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // Shortcuts and keyboard focus need an active window, which being exposed does not ensure.
    // Tests that press shortcuts or ask for the focus widget call this first.
    void Activate() {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    // Writes the text as areas.txt in the temp directory and returns its path. A second call
    // overwrites the first list, so one list exists at a time.
    std::string ListFile(const std::string& text) {
        test::WriteText(dir->str() + "/areas.txt", text);
        return dir->str() + "/areas.txt";
    }

private slots:
    // The order matters: Open() dereferences charset, resolver and dialogs, and takes its host
    // path from dir. No FAREAS.KBN is created here; a test that imports writes one itself, and an
    // empty file counts as a database with 0 areas.
    void init() {
        dir = std::make_unique<test::TempDir>();
        charset = std::make_unique<Charset>(CodePagePair{1252, 437});
        // Drive C is the temp directory. A destination such as c:\files\x therefore ends up below
        // it, and c:\SUB\AREAS.TXT can be found in its folder sub.
        resolver = std::make_unique<PathResolver>(SystemFileSystem(), DriveMap{{'C', dir->str()}});
        dialogs = std::make_unique<ScriptedDialogs>();
        saved.clear();
        saveFails.reset();
        Open(dir->hostPath());
    }
    // Runs after a failed test as well. The window goes while the dialog script it reports to
    // still exists; otherwise init() would replace the script under a living window.
    void cleanup() { form.reset(); }

    // Fixes what the user sees before touching anything: sizes, limits, item counts and chosen
    // items. The last check ties the widgets to ImportOptions::StartValues(), so a start value
    // changed in one place has to be changed in the other.
    void startValues() {
        QCOMPARE(form->windowTitle(), QString("Fileareas import"));
        QCOMPARE(form->centralWidget()->size(), QSize(632, 434));
        QCOMPARE(Child<QTabWidget>(*form, "TabbedNotebook1")->currentIndex(), 0);
        QCOMPARE(Child<QTabWidget>(*form, "TabbedNotebook1")->count(), 3);
        QCOMPARE(Child<QLineEdit>(*form, "E_ImportFile")->text(), QString());
        QCOMPARE(Child<QLineEdit>(*form, "E_ImportFile")->maxLength(), 255);
        QCOMPARE(Child<QComboBox>(*form, "C_FileTyp")->currentText(), QString("DOS ASCII"));
        QCOMPARE(Child<QComboBox>(*form, "formatList")->count(), 4);
        QCOMPARE(Child<QComboBox>(*form, "formatList")->currentText(),
                 QString("Semicolon list (tag;desc;dest;group)"));
        QCOMPARE(Child<QComboBox>(*form, "formatList")->itemText(3),
                 QString("Detect from the file"));
        QVERIFY(!Child<QCheckBox>(*form, "createDirectoriesBox")->isChecked());
        QCOMPARE(Child<QLineEdit>(*form, "E_Tag")->text(), QString("<Out of importfile>"));
        // Compared letter for letter as the window spells it.
        // groupPlaceholderTakesNoTypingButCanBeShortened() expects the same text, so the spelling
        // can change only in all these places together.
        QCOMPARE(Child<QLineEdit>(*form, "E_Group")->text(), QString("<Ouf of importfile>"));
        QVERIFY(Child<QLineEdit>(*form, "E_Tag")->isReadOnly());
        for (QLineEdit* e :
             {Child<QLineEdit>(*form, "E_Tag"), Child<QLineEdit>(*form, "E_Desc"),
              Child<QLineEdit>(*form, "E_Dest"), Child<QLineEdit>(*form, "E_Group")}) {
            QVERIFY(!e->isEnabled());
        }
        // The position in this list is the AKA number plus one: item 41 reads "40 - AKA 40", and
        // item 14, used further down, gives "13 - AKA 13".
        QCOMPARE(Child<QComboBox>(*form, "C_UseAKA")->count(), 42);
        QCOMPARE(Child<QComboBox>(*form, "C_UseAKA")->itemText(41), QString("40 - AKA 40"));
        QCOMPARE(Child<QComboBox>(*form, "C_Convert")->count(), 11);
        QCOMPARE(Child<QComboBox>(*form, "C_LongDesc")->count(), 6);
        QCOMPARE(form->findChild<QComboBox*>("C_DupeCheck")->currentText(), QString("Yes"));
        QCOMPARE(form->findChild<QComboBox*>("C_Security")->currentText(), QString("Yes"));
        QCOMPARE(form->findChild<QComboBox*>("C_TouchAV")->currentText(), QString("No"));
        // The window hands exactly the start values to an import.
        QVERIFY(form->ReadOptions() == ImportOptions::StartValues());
    }

    // Each limit has a row on it and a row beyond it: 255 stays and 300 becomes 0, 1825 stays and
    // 1826 becomes 0, and likewise for size and file. Text that is no plain number, and "-5",
    // stays as typed.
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
        // The field takes three characters, so the fourth key is refused before any range is
        // looked at: "1234" leaves "123", which is within 255.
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
    // Types into the field key by key and compares without leaving it, so the range has to be
    // applied while typing. For "1826" the steps 1, 18 and 182 pass, and the last key turns the
    // text into 0.
    void rangeChecks() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        auto* edit = form->findChild<QLineEdit*>(field);
        QVERIFY(edit);
        // E_Group is disabled until its box is checked, and it holds a placeholder longer than its
        // limit. Without enabling and clearing it the keys would be refused for those reasons and
        // not because of the range.
        edit->setEnabled(true);
        edit->clear();
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), after);
    }

    void groupPlaceholderTakesNoTypingButCanBeShortened() {
        // The placeholder is longer than the three characters the field takes: as with a Windows
        // edit holding more than its limit, what is typed is refused, deleting is not.
        Activate();
        // The field sits on the second page, and a widget on a hidden page cannot get the focus.
        Child<QTabWidget>(*form, "TabbedNotebook1")->setCurrentIndex(1);
        Child<QCheckBox>(*form, "CB_OverwriteGroup")->click();
        QLineEdit* group = Child<QLineEdit>(*form, "E_Group");
        group->setFocus();
        QTRY_VERIFY(group->hasFocus());
        group->end(false);
        QTest::keyClicks(group, "5");
        QCOMPARE(group->text(), QString("<Ouf of importfile>"));
        // The placeholder has 19 characters. One Backspace leaves 18, still far over the limit of
        // three, so the next "5" is refused as well.
        QTest::keyClick(group, Qt::Key_Backspace);
        QTest::keyClicks(group, "5");
        QCOMPARE(group->text(), QString("<Ouf of importfile"));
        // With everything selected, the first key replaces the whole text. That leaves room for
        // three characters, so "1234" ends as "123".
        group->selectAll();
        QTest::keyClicks(group, "1234");
        QCOMPARE(group->text(), QString("123"));
        // The program still sets what it likes, and typing is refused again.
        form->FormShow();
        QCOMPARE(group->text(), QString("<Ouf of importfile>"));
        // FormShow() has put the window back to its start state, so the page must be chosen and
        // the box clicked again. Had the box stayed checked, this click would disable the field
        // instead of enabling it.
        Child<QTabWidget>(*form, "TabbedNotebook1")->setCurrentIndex(1);
        Child<QCheckBox>(*form, "CB_OverwriteGroup")->click();
        group->setFocus();
        QTRY_VERIFY(group->hasFocus());
        group->end(false);
        QTest::keyClicks(group, "5");
        QCOMPARE(group->text(), QString("<Ouf of importfile>"));
    }

    // Checks that a box enables its own field, and that clearing the box disables the field but
    // keeps its text, so a user who checks it again finds what was typed.
    void checkBoxesEnableTheirFields() {
        const std::pair<QCheckBox*, QLineEdit*> pairs[] = {
            {Child<QCheckBox>(*form, "CB_OverwriteDesc"), Child<QLineEdit>(*form, "E_Desc")},
            {Child<QCheckBox>(*form, "CB_OverwriteDest"), Child<QLineEdit>(*form, "E_Dest")},
            {Child<QCheckBox>(*form, "CB_OverwriteGroup"), Child<QLineEdit>(*form, "E_Group")}};
        Child<QTabWidget>(*form, "TabbedNotebook1")->setCurrentIndex(1);
        for (const auto& [box, edit] : pairs) {
            // Clicks near the left edge, on the box's indicator. A check box reacts on its
            // indicator and text, so a click in the middle of one laid out wider than its text
            // could miss.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
            QVERIFY(edit->isEnabled());
            edit->setText("kep");
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
            QVERIFY(!edit->isEnabled());
            QCOMPARE(edit->text(), QString("kep"));
        }
    }

    // The two ways out differ. The menu item asks "Exit module?" and stays open on No; the toolbar
    // button closes without a question, which the empty list of shown boxes proves.
    void exits() {
        dialogs->answers = {false};
        Child<QAction>(*form, "Beenden1")->trigger();
        QVERIFY(form->isVisible());
        QCOMPARE(dialogs->shown, QStringList{"Question: Exit module?"});
        dialogs->answers = {true};
        Child<QAction>(*form, "Beenden1")->trigger();
        QVERIFY(!form->isVisible());
        // Closing has only hidden the window, so the same object can be shown again for the
        // toolbar button.
        form->show();
        dialogs->shown.clear();
        QTest::mouseClick(Child<QToolButton>(*form, "ExplorerButton1"), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        QVERIFY(dialogs->shown.isEmpty());
    }

    void browseAndAbout() {
        dialogs->pick = QString("/some/where/areas.txt");
        QTest::mouseClick(Child<QPushButton>(*form, "Button2"), Qt::LeftButton);
        QCOMPARE(Child<QLineEdit>(*form, "E_ImportFile")->text(), QString("/some/where/areas.txt"));
        // An empty pick stands for a cancelled file dialog; the name already in the field must
        // survive it.
        dialogs->pick.reset();
        QTest::mouseClick(Child<QPushButton>(*form, "Button2"), Qt::LeftButton);
        QCOMPARE(Child<QLineEdit>(*form, "E_ImportFile")->text(), QString("/some/where/areas.txt"));
        Child<QAction>(*form, "Info1")->trigger();
        QCOMPARE(dialogs->abouts, 1);
        QCOMPARE(QString::fromStdString(VersionText()), QString("Version 0.5a Build 1000"));
    }

    // Gives each control a value that differs from its start value and compares the whole
    // ImportOptions at once. A new control needs a line in both halves, or its connection to its
    // option goes untested.
    void everyControlReachesItsOption() {
        Child<QLineEdit>(*form, "E_Template")->setText("tmpl");
        Child<QLineEdit>(*form, "E_Banner")->setText("ban");
        Child<QCheckBox>(*form, "CB_OverwriteDesc")->setChecked(true);
        Child<QLineEdit>(*form, "E_Desc")->setText(QString::fromUtf8("K\xC3\xA4se"));
        Child<QCheckBox>(*form, "CB_OverwriteDest")->setChecked(true);
        Child<QLineEdit>(*form, "E_Dest")->setText("c:\\d");
        Child<QCheckBox>(*form, "CB_OverwriteGroup")->setChecked(true);
        Child<QLineEdit>(*form, "E_Group")->setText("12");
        Child<QLineEdit>(*form, "E_MaxDays")->setText("10");
        Child<QLineEdit>(*form, "E_MaxSize")->setText("20");
        Child<QLineEdit>(*form, "E_MaxFile")->setText("30");
        Child<QComboBox>(*form, "C_Keep")->setCurrentIndex(1);
        Child<QComboBox>(*form, "C_UseAKA")->setCurrentIndex(14);
        Child<QComboBox>(*form, "C_Convert")->setCurrentIndex(3);
        Child<QComboBox>(*form, "C_LongDesc")->setCurrentIndex(4);
        // The lists have two items, so 1 - index picks the other one: 0 becomes 1 and 1 becomes 0.
        for (QComboBox* list : YesNoLists(*form)) {
            list->setCurrentIndex(1 - list->currentIndex());
        }
        // Starts from the start values and changes only what was set above, so an option that
        // moved without being touched makes the comparison fail too.
        ImportOptions e = ImportOptions::StartValues();
        e.E_Template = "tmpl";
        e.E_Banner = "ban";
        e.CB_OverwriteDesc = true;
        // The options carry text as UTF-8. The change to the host's code page comes during the
        // import, as wholeImportThroughTheWindow() shows with the byte 84 in the record.
        e.E_Desc = "K\xC3\xA4se";
        e.CB_OverwriteDest = true;
        e.E_Dest = "c:\\d";
        e.CB_OverwriteGroup = true;
        e.E_Group = "12";
        e.E_MaxDays = "10";
        e.E_MaxSize = "20";
        e.E_MaxFile = "30";
        // Keep and UseAKA are handed over as the item's text, Convert and LongDesc as the item's
        // position, so rewording an item of the first two changes the option's value.
        e.C_Keep = "1 - Keep all files, no sort";
        e.C_UseAKA = "13 - AKA 13";
        e.C_Convert = 3;
        e.C_LongDesc = 4;
        // The member pointer in YesNoOptions() links a list to its field in ImportOptions. The
        // expected value is the opposite of the start value, matching the flip made above.
        for (const auto& option : YesNoOptions()) {
            e.*option.member = option.startYes ? "No" : "Yes";
        }
        QVERIFY(form->ReadOptions() == e);
    }

    // Follows one area from a list file to its bytes in the database, checking both boxes, the
    // status line and the flag's removal on the way. The list's own name holds a space and a
    // non-ASCII letter, so the path has to survive the window as well.
    void wholeImportThroughTheWindow() {
        test::WriteBytes(dir->str() + "/FAREAS.KBN", {});
        const QString list = QString::fromStdString(dir->str()) + "/my \xC3\xA4reas.txt";
        // The list is written in code page 1252, where E4 is the letter a with two dots; item 1 of
        // the file types is chosen to read it so. In the record the same letter is 84, its place
        // in code page 437.
        test::WriteText(QFile::encodeName(list).toStdString(), "new;K\xE4se;c:\\x;3\r\n");
        Child<QLineEdit>(*form, "E_ImportFile")->setText(list);
        Child<QComboBox>(*form, "C_FileTyp")->setCurrentIndex(1);
        dialogs->answers = {true};
        QTest::mouseClick(Child<QToolButton>(*form, "ExplorerButton2"), Qt::LeftButton);
        QCOMPARE(dialogs->shown,
                 (QStringList{"Question: Start import?",
                              "Information: Import complete. New areas: 1, existing areas: 0"}));
        // The question counts the areas before the import, here 0. The status line below is read
        // after it and says 1, in the singular.
        QCOMPARE(dialogs->details.front(), list + " → " + Q(dir->str()) + "/FAREAS.KBN (0 areas)");
        QCOMPARE(Child<QLabel>(*form, "Panel1")->text(),
                 "Kobranpath: " + Q(dir->hostPath()) + " — FAREAS.KBN: 1 area");
        test::ExpectedRecord e;
        // The import rewrites the fields: the tag "new" becomes "NEW", and "c:\x" becomes "C:\X\"
        // in capitals with a closing backslash.
        e.tag = "NEW";
        e.desc = "K\x84se";
        e.dest = "C:\\X\\";
        e.group = 3;
        QCOMPARE(test::ReadBytes(dir->str() + "/FAREAS.KBN"), e.Bytes());
        QVERIFY(!test::Exists(dir->str() + "/KOBRAN.BSY"));
    }

    // The window's "UTF-8" item reads a list as kbl-import --filetype utf-8 does; "Detect from
    // the file" finds it, and "Start import?" says what it found.
    void utf8ListsThroughTheWindow() {
        QCOMPARE(Child<QComboBox>(*form, "C_FileTyp")->itemText(2), QString("UTF-8"));
        QCOMPARE(Child<QComboBox>(*form, "C_FileTyp")->itemText(3),
                 QString("Detect from the file"));
        for (const auto& c : test::Utf8ListCases()) {
            // The window goes before the charset it was built with is replaced; Open() alone would
            // keep the old window alive until after the swap.
            form.reset();
            charset = std::make_unique<Charset>(c.pages);
            Open(dir->hostPath());
            // Items 2 and 3 are "UTF-8" and "Detect from the file". Each gets an empty database,
            // because the area added by the first pass would count as existing in the second.
            for (const int item : {2, 3}) {
                test::WriteBytes(dir->str() + "/FAREAS.KBN", {});
                Child<QLineEdit>(*form, "E_ImportFile")->setText(Q(ListFile(c.list)));
                Child<QComboBox>(*form, "C_FileTyp")->setCurrentIndex(item);
                dialogs->shown.clear();
                dialogs->details.clear();
                dialogs->answers = {true};
                QTest::mouseClick(Child<QToolButton>(*form, "ExplorerButton2"), Qt::LeftButton);
                QCOMPARE(dialogs->shown.back(),
                         QString("Information: Import complete. New areas: 1, existing areas: 0"));
                // A case is invalid only if "utf8-invalid" is its single warning; other warnings
                // still leave the list recognisable as UTF-8.
                const bool valid = c.warnings != std::vector<std::string>{"utf8-invalid"};
                if (item == 3) {
                    QVERIFY(dialogs->details.front().endsWith(valid ? "\nFile type: utf-8"
                                                                    : "\nFile type: dos"));
                }
                // Detection takes an invalid list as dos, so its text differs from what the case
                // expects and is not compared. With UTF-8 chosen by hand the expected text holds
                // for invalid lists too.
                if (item == 2 || valid) {
                    const auto bytes = test::ReadBytes(dir->str() + "/FAREAS.KBN");
                    QCOMPARE(bytes.size(), std::size_t{2535});
                    const AreaRecord r = AreaRecord::FromBytes(bytes.data());
                    QCOMPARE(r.Tag(), c.tag);
                    QCOMPARE(r.GetString(record::kDesc), c.desc);
                }
            }
        }
    }

    // Limits the window takes but cannot read as numbers are stored as 0, as always, but the
    // preview and the start question say so, and which.
    void limitsThatAreNoNumbersAreSaidBeforeTheyAreStoredAs0() {
        const std::string db = dir->str() + "/FAREAS.KBN";
        test::WriteBytes(db, {});
        Child<QLineEdit>(*form, "E_ImportFile")->setText(Q(ListFile("new;;;\r\n")));
        Child<QLineEdit>(*form, "E_MaxDays")->setText("36 5");
        Child<QLineEdit>(*form, "E_MaxSize")->setText("1,000");
        Child<QLineEdit>(*form, "E_MaxFile")->setText("1e3");
        QStringList said;
        // Stands in for the preview window: it collects the warnings that belong to the whole run
        // and not to a line. Returning true is the user's Start Import, so the import follows
        // straight on.
        dialogs->onPreview = [&](QWidget*, const PreviewResult& preview) {
            for (const Warning& w : preview.runWarnings) {
                said << Q(preview.Describe(w, nullptr, *charset));
            }
            return true;
        };
        dialogs->answers = {true};
        Child<QAction>(*form, "previewAction")->trigger();
        QCOMPARE(said,
                 (QStringList{"max-not-number: Max days \"36 5\" is not a number; 0 is stored",
                              "max-not-number: Max size \"1,000\" is not a number; 0 is "
                              "stored",
                              "max-not-number: Max file \"1e3\" is not a number; 0 is "
                              "stored"}));
        // Entry 0 is the preview's line of counts, so the start question is entry 1, in shown as
        // in details.
        QCOMPARE(dialogs->shown.at(1), QString("Question: Start import?"));
        QVERIFY(dialogs->details.at(1).endsWith(
            "\nMax days \"36 5\", Max size \"1,000\" and Max file \"1e3\" are not numbers and "
            "are stored as 0 in every new area."));
        // The limits are left at the record's defaults: no number is read as far as it goes, so
        // "36 5" does not become 36. An empty destination is stored as a single backslash.
        test::ExpectedRecord e;
        e.tag = "NEW";
        e.dest = "\\";
        QCOMPARE(test::ReadBytes(db), e.Bytes());
    }

    // The summary says how many warnings the import met, and offers their list; a clean list's
    // summary says nothing of them.
    void summaryCountsTheWarningsAndOffersThem_data() {
        // In the first row the template is cut from "a template too long" to 12 characters, group
        // 300 wraps to 300 - 256 = 44, and a description of 60 characters is cut to 55. The
        // template belongs to every new area and is counted once, so the sum is 3. The second row
        // has an existing area and a new one with nothing to say about either.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("template_");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("offered");
        QTest::newRow("warnings") << "old;;;\r\nnew;;;300\r\nx;" + QString(60, 'd') + ";;\r\n"
                                  << "a template too long"
                                  << "Warnings: 3"
                                  << "For every new area: template-cut: template cut to 12 "
                                     "characters: \"a template t\"\n"
                                     "Line 2, NEW: group-wrapped: group 300 is stored as 44\n"
                                     "Line 3, X: desc-cut: description cut to 55 characters: \"" +
                                         QString(55, 'd') + "\"";
        QTest::newRow("none") << "old;;;\r\nnew;;;3\r\n"
                              << ""
                              << ""
                              << "";
    }
    // The database starts with OLD, so the first line of either list adds nothing. An empty
    // offered text means that no list of warnings was offered at all, not that an empty one was.
    void summaryCountsTheWarningsAndOffersThem() {
        QFETCH(QString, list);
        QFETCH(QString, template_);
        QFETCH(QString, detail);
        QFETCH(QString, offered);
        test::WriteBytes(dir->str() + "/FAREAS.KBN", test::Database({"OLD"}));
        Child<QLineEdit>(*form, "E_ImportFile")->setText(Q(ListFile(list.toStdString())));
        Child<QLineEdit>(*form, "E_Template")->setText(template_);
        dialogs->answers = {true};
        QTest::mouseClick(Child<QToolButton>(*form, "ExplorerButton2"), Qt::LeftButton);
        QCOMPARE(dialogs->shown.size(), 2);
        QVERIFY2(dialogs->shown.back().startsWith("Information: Import complete."),
                 qPrintable(dialogs->shown.back()));
        QCOMPARE(dialogs->details.back(), detail);
        QCOMPARE(dialogs->offeredWarnings,
                 offered.isEmpty() ? QStringList{} : QStringList{offered});
        QVERIFY(dialogs->offered.isEmpty()); // nothing left for a later box
    }

    // The box's Show… opens the list and brings the box back; OK ends it.
    void summaryBoxShowsItsWarnings() {
        // Filled deep inside the chain of timers below. If a box in between does not appear, it
        // stays empty and the comparison at the end fails.
        QString listed;
        // ShowMessageBox() runs its own event loop and returns when the user is done, so the
        // user's part must be queued before the call. Each step queues the next: read the box and
        // press Show…, read the list and press Escape, then press OK in the box that has come
        // back.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            QCOMPARE(box->informativeText(), QString("Warnings: 1"));
            // Saving a picture does not create its folder.
            QDir().mkpath(KBL_SCREENSHOT_DIR);
            box->grab().save(QString(KBL_SCREENSHOT_DIR) + "/summary-warnings.png");
            // Queued before the button is clicked, so it is already waiting when the event loop
            // that shows the list starts.
            QTimer::singleShot(0, [&] {
                QWidget* list = QApplication::activeModalWidget();
                QVERIFY(list != nullptr);
                QCOMPARE(list->objectName(), QString("WarningsForm"));
                listed = Child<QPlainTextEdit>(*list, "warningsText")->toPlainText();
                list->grab().save(QString(KBL_SCREENSHOT_DIR) + "/summary-warnings-list.png");
                QTest::keyClick(list, Qt::Key_Escape);
                QTimer::singleShot(0, [] {
                    auto* again = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    QVERIFY(again != nullptr);
                    again->button(QMessageBox::Ok)->click();
                });
            });
            Child<QPushButton>(*box, "showWarningsButton")->click();
        });
        QVERIFY(ShowMessageBox(form.get(), BoxForm::Information,
                               "Import complete. New areas: 1, existing areas: 0", "Warnings: 1",
                               "Line 2, NEW: group-wrapped: group 300 is stored as 44"));
        QCOMPARE(listed, QString("Line 2, NEW: group-wrapped: group 300 is stored as 44"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // The button and the menu item come directly after their import counterparts. The button takes
    // no focus, so clicking it leaves the keyboard in the field the user was in.
    void previewSitsBesideImport() {
        QCOMPARE(Child<QToolButton>(*form, "previewButton")->geometry(), QRect(114, 6, 50, 40));
        QCOMPARE(Child<QToolButton>(*form, "previewButton")->text(), QString("&Preview"));
        QCOMPARE(Child<QToolButton>(*form, "previewButton")->focusPolicy(), Qt::NoFocus);
        const QList<QAction*> items = form->findChild<QMenu*>("Datei1")->actions();
        QCOMPARE(items.indexOf(Child<QAction>(*form, "previewAction")),
                 items.indexOf(Child<QAction>(*form, "Datenimportieren1")) + 1);
        QCOMPARE(Child<QAction>(*form, "previewAction")->text(),
                 QString::fromUtf8("&Preview\xE2\x80\xA6"));
    }

    // Runs the preview three times: closed without starting, accepted in the real window, and
    // failing on a missing list. The first must leave the database, the index and the flag
    // untouched; the second must end exactly as an import from the menu would.
    void previewShowsTheListWithoutWritingAndStartsTheUsualImport() {
        test::WriteBytes(dir->str() + "/FAREAS.KBN", test::Database({"OLD"}));
        test::WriteText(dir->str() + "/FAREAS.IDX", "index");
        // One line of each kind: "old" exists already, "new" is new with a group over 255, "NEW"
        // repeats it in capitals, and the last line is blank. The cut template is a warning of the
        // whole run, so it is not among the lines with warnings.
        Child<QLineEdit>(*form, "E_ImportFile")
            ->setText(Q(ListFile("old;;;\r\nnew;;;300\r\nNEW;;;\r\n\r\n")));
        Child<QLineEdit>(*form, "E_Template")->setText("a template too long");
        const auto before = test::ReadBytes(dir->str() + "/FAREAS.KBN");
        const QString counts =
            "Preview: New: 1    Existing: 1    Duplicates: 1    Blank: 1    Comments: 0    "
            "Bad: 0    Lines with warnings: 1";
        // Closed: nothing asked, nothing written, the index where it was.
        QTest::mouseClick(Child<QToolButton>(*form, "previewButton"), Qt::LeftButton);
        QCOMPARE(dialogs->shown, QStringList{counts});
        QCOMPARE(test::ReadBytes(dir->str() + "/FAREAS.KBN"), before);
        QVERIFY(test::Exists(dir->str() + "/FAREAS.IDX"));
        QVERIFY(!test::Exists(dir->str() + "/KOBRAN.BSY"));

        // Start Import in the window itself: the usual sequence with the same settings.
        dialogs->shown.clear();
        dialogs->answers = {true};
        // Opens the real preview window instead of only noting its counts. The timer presses the
        // button once exec() is running, and its tie to the window cancels it should the window go
        // first.
        dialogs->onPreview = [this](QWidget* parent, const PreviewResult& preview) {
            TPreviewForm window(preview, *charset, parent);
            QTimer::singleShot(0, &window, [&window] {
                QTest::mouseClick(Child<QPushButton>(window, "startImportButton"), Qt::LeftButton);
            });
            return window.exec() == QDialog::Accepted;
        };
        Child<QAction>(*form, "previewAction")->trigger();
        // The preview tells one existing area and one duplicate apart. The import counts both as
        // existing, because NEW is in the database by the time its second line is reached: 1 + 1 =
        // 2.
        QCOMPARE(dialogs->shown,
                 (QStringList{counts, "Question: Start import?",
                              "Information: Import complete. New areas: 1, existing areas: 2"}));
        test::ExpectedRecord e;
        e.tag = "NEW";
        e.dest = "\\";
        e.group = 44;
        e.templ = "a template t";
        // The expected file is the old content followed by one record, so the import must append
        // and leave the earlier bytes alone. Group 300 is stored as 300 - 256 = 44.
        auto expected = before;
        const auto record = e.Bytes();
        expected.insert(expected.end(), record.begin(), record.end());
        QCOMPARE(test::ReadBytes(dir->str() + "/FAREAS.KBN"), expected);
        // The index describes the database before the new record, so the import removes it; the
        // preview, which wrote nothing, had left it in place.
        QVERIFY(!test::Exists(dir->str() + "/FAREAS.IDX"));

        // A preview that fails says so and shows no window.
        dialogs->shown.clear();
        Child<QLineEdit>(*form, "E_ImportFile")->setText(Q(dir->str() + "/none.txt"));
        QTest::mouseClick(Child<QToolButton>(*form, "previewButton"), Qt::LeftButton);
        QCOMPARE(dialogs->shown.size(), 1);
        QVERIFY(dialogs->shown.front().startsWith("Error: Importfile: "));
    }

    // File › Import history shows what undo could take back; "Undo newest" goes through the
    // undo's question, whose Enter answers No.
    void importHistoryThroughTheDialogs() {
        const std::string db = dir->str() + "/FAREAS.KBN";
        test::WriteBytes(db, {});
        QCOMPARE(Child<QAction>(*form, "historyAction")->text(), QString("Import &history…"));
        Child<QAction>(*form, "historyAction")->trigger();
        QCOMPARE(dialogs->shown, QStringList{"Information: Nothing to undo."});
        // Two imports, adding one area and then two, give three records. The newest entry is
        // therefore the one with 2 areas, which the undo question must name.
        for (const char* list : {"pcutil;;;\r\n", "pcgames;;;\r\nnodelist;;;\r\n"}) {
            Child<QLineEdit>(*form, "E_ImportFile")->setText(Q(ListFile(list)));
            dialogs->answers = {true};
            Child<QAction>(*form, "Datenimportieren1")->trigger();
        }
        QCOMPARE(test::ReadBytes(db).size(), std::size_t{3 * 2535});
        // The steps run on the same database, one after the other, so their order is part of the
        // test: closing the history keeps 3 records, answering No keeps 3, and answering Yes
        // removes the newest 2 and leaves 1.
        struct Step {
            bool undoNewest;
            std::deque<bool> answers; // to the undo's question
            QStringList shown;
            std::size_t records; // afterwards
        };
        const QString question = "Question: Remove the 2 areas added on ";
        const Step steps[] = {
            {false, {}, {"History: now, later"}, 3},
            {true, {false}, {"History: now, later", question}, 3},
            {true,
             {true},
             {"History: now, later", question, "Information: Undo complete. Removed areas: 2"},
             1},
        };
        for (const Step& step : steps) {
            dialogs->shown.clear();
            dialogs->undoNewest = step.undoNewest;
            dialogs->answers = step.answers;
            Child<QAction>(*form, "historyAction")->trigger();
            QCOMPARE(dialogs->shown.size(), step.shown.size());
            // Compares beginnings, since the question goes on with the time of the import, which
            // the test cannot know in advance.
            for (qsizetype i = 0; i < step.shown.size(); ++i) {
                QVERIFY2(dialogs->shown[i].startsWith(step.shown[i]),
                         qPrintable(dialogs->shown[i]));
            }
            // The preset answer is looked at only where the undo question was asked; the first
            // step closes the history without reaching it.
            if (!step.answers.empty()) {
                QCOMPARE(dialogs->presets.back(), DefaultAnswer::No);
            }
            QCOMPARE(test::ReadBytes(db).size(), step.records * 2535);
        }
        // Changed since: listed with its reason, and nothing to undo now.
        auto bytes = test::ReadBytes(db);
        // Flips one bit in the record that is left. The size stays 2535, so the change has to be
        // noticed from the content. The undo is then not even asked about, although the script
        // wants the newest one undone.
        bytes[40] ^= 1;
        test::WriteBytes(db, bytes);
        dialogs->shown.clear();
        dialogs->undoNewest = true;
        Child<QAction>(*form, "historyAction")->trigger();
        QCOMPARE(dialogs->shown, QStringList{"History: changed"});
        QCOMPARE(test::ReadBytes(db), bytes);
        dialogs->undoNewest = false;
    }

    // The window itself: a row per entry, and "Undo newest" only while one can be undone now.
    void historyWindowShowsTheRowsAndOffersUndoOnlyWhenItCan() {
        UndoHistoryRow row;
        row.entry.start.time = "2026-12-22T14:03:05+01:00";
        row.entry.start.list = "/srv/lists/areas.txt";
        row.entry.end.emplace();
        row.entry.end->directories = {"/srv/c/FILES/A"};
        row.areas = 12;
        row.state = UndoState::Now;
        // The older entry differs in three ways: without an end it is shown as interrupted,
        // without a number of areas it shows "?", and its state forbids the undo.
        UndoHistoryRow older = row;
        older.entry.end.reset();
        older.areas.reset();
        older.state = UndoState::Changed;
        struct Case {
            std::vector<UndoHistoryRow> rows;
            bool undoEnabled;
        };
        // The same entry that disables the button alone does not disable it next to one that can
        // be undone now.
        const Case cases[] = {{{row, older}, true}, {{older}, false}};
        for (const Case& c : cases) {
            THistoryForm window(c.rows);
            const auto* table = Child<QTableWidget>(window, "historyTable");
            QCOMPARE(table->rowCount(), static_cast<int>(c.rows.size()));
            QCOMPARE(Child<QPushButton>(window, "undoNewestButton")->isEnabled(), c.undoEnabled);
        }
        THistoryForm window({row, older});
        const auto* table = Child<QTableWidget>(window, "historyTable");
        QStringList first;
        QStringList second;
        for (int column = 0; column < table->columnCount(); ++column) {
            first << table->item(0, column)->text();
            second << table->item(1, column)->text();
        }
        // The time is cut to the minute and loses its offset, and the fourth column shows
        // "semicolon" though the row sets no format. The directories come from the entry's end, so
        // the older row, which has none, shows 0.
        QCOMPARE(first, (QStringList{"2026-12-22 14:03", "12", "1", "semicolon", "yes",
                                     "/srv/lists/areas.txt"}));
        QCOMPARE(second, (QStringList{"2026-12-22 14:03", "?", "0", "semicolon",
                                      "no: the area file has changed since this import "
                                      "(interrupted)",
                                      "/srv/lists/areas.txt"}));
    }

    // Takes one import through No and Yes to the undo question, then checks the hint in the menu,
    // and then removes the busy flag. The parts build on each other: the hint needs the journal
    // kept from the first, and the flag is written by the test itself.
    void undoAndFlagRemovalThroughTheDialogs() {
        const std::string db = dir->str() + "/FAREAS.KBN";
        test::WriteBytes(db, {});
        Child<QLineEdit>(*form, "E_ImportFile")
            ->setText(Q(ListFile("pcutil;;;\r\npcgames;;;\r\n")));
        dialogs->answers = {true};
        Child<QAction>(*form, "Datenimportieren1")->trigger();
        QCOMPARE(test::ReadBytes(db).size(), std::size_t{2 * 2535});
        // Kept in memory for later: the undo leaves nothing to undo, and writing this text back
        // gives the menu an entry again.
        const std::string journal = test::ReadText(dir->str() + "/KBLUNDO.DAT");
        const auto at = journal.find("time=") + 5;
        // The time follows "time=", five characters long. Its first 10 characters are the date,
        // the one after them is a separator and is skipped, and the next 5 are hours and minutes.
        const QString when = Q(journal.substr(at, 10) + " " + journal.substr(at + 11, 5));
        const QString question =
            "Question: Remove the 2 areas added on " + when + " from areas.txt (PCUTIL, PCGAMES)?";

        QCOMPARE(Child<QAction>(*form, "undoAction")->text(), QString("&Undo last import…"));
        dialogs->shown.clear();
        dialogs->details.clear();
        dialogs->answers = {false};
        Child<QAction>(*form, "undoAction")->trigger();
        QCOMPARE(dialogs->shown, QStringList{question});
        QCOMPARE(dialogs->details, QStringList{Q(db) + ": 2 areas → 0 areas"});
        QCOMPARE(dialogs->presets.back(), DefaultAnswer::No); // Enter removes nothing
        QCOMPARE(test::ReadBytes(db).size(), std::size_t{2 * 2535});

        dialogs->shown.clear();
        dialogs->answers = {true};
        Child<QAction>(*form, "undoAction")->trigger();
        QCOMPARE(dialogs->shown,
                 (QStringList{question, "Information: Undo complete. Removed areas: 2"}));
        QVERIFY(test::ReadBytes(db).empty());
        QCOMPARE(Child<QLabel>(*form, "Panel1")->text(),
                 "Kobranpath: " + Q(dir->hostPath()) + " — FAREAS.KBN: 0 areas");
        dialogs->shown.clear();
        Child<QAction>(*form, "undoAction")->trigger();
        QCOMPARE(dialogs->shown, QStringList{"Information: Nothing to undo."});
        // The menu says so as it opens, before the item is chosen; and not while there is one.
        auto* menu = form->findChild<QMenu*>("Datei1");
        // Emitting the signal stands for the user opening the menu, which is when the hint is
        // brought up to date. Without it the text would be that of the last opening.
        emit menu->aboutToShow();
        QCOMPARE(Child<QAction>(*form, "undoAction")->statusTip(), QString("Nothing to undo."));
        test::WriteText(dir->str() + "/KBLUNDO.DAT", journal);
        emit menu->aboutToShow();
        QCOMPARE(Child<QAction>(*form, "undoAction")->statusTip(), QString());
        std::filesystem::remove(dir->str() + "/KBLUNDO.DAT");

        // The flag: a host program's goes only after a second question, one of this system's
        // after the first; Enter answers No to each.
        const std::string flag = dir->str() + "/KOBRAN.BSY";
        QCOMPARE(Child<QAction>(*form, "removeBusyFlagAction")->text(),
                 QString("&Remove busy flag…"));
        // The name in the flag decides how often the window asks: KOBCON counts as a host program
        // and brings the second question, KOBLDR further down counts as this system's own and does
        // not.
        test::WriteText(flag, "Written by KOBCON\r\n");
        const QStringList both = {"Question: Remove KOBRAN.BSY?",
                                  "Question: KOBRAN.BSY was not written by KBL. Remove it anyway?"};
        dialogs->shown.clear();
        dialogs->presets.clear();
        // The answers are used up in order. No to the second question keeps the flag although the
        // first was answered with Yes.
        dialogs->answers = {true, false};
        Child<QAction>(*form, "removeBusyFlagAction")->trigger();
        QCOMPARE(dialogs->shown, both);
        QCOMPARE(dialogs->presets, (std::vector{DefaultAnswer::No, DefaultAnswer::No}));
        QVERIFY(test::Exists(flag));
        dialogs->shown.clear();
        dialogs->answers = {true, true};
        Child<QAction>(*form, "removeBusyFlagAction")->trigger();
        QCOMPARE(dialogs->shown, both + QStringList{"Information: KOBRAN.BSY removed."});
        QVERIFY(!test::Exists(flag));
        test::WriteText(flag, "Written by KOBLDR\r\n");
        dialogs->shown.clear();
        dialogs->answers = {true};
        Child<QAction>(*form, "removeBusyFlagAction")->trigger();
        QCOMPARE(dialogs->shown,
                 (QStringList{"Question: Remove KOBRAN.BSY?", "Information: KOBRAN.BSY removed."}));
        QVERIFY(!test::Exists(flag));
    }

    // The window's user has no terminal: the busy message names the menu item instead.
    void aFlagLeftOverIsRemovedThroughTheMenu() {
        test::WriteBytes(dir->str() + "/FAREAS.KBN", {});
        const std::string flag = dir->str() + "/KOBRAN.BSY";
        test::WriteText(flag, "Written by KOBLDR\r\n");
        // Makes the flag three hours old. It still stops the import with the busy error: age alone
        // does not remove it, but the message tells the user how to.
        std::filesystem::last_write_time(flag, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::hours(3));
        Child<QLineEdit>(*form, "E_ImportFile")->setText(Q(ListFile("new;;;\r\n")));
        dialogs->answers = {true};
        Child<QAction>(*form, "Datenimportieren1")->trigger();
        QCOMPARE(dialogs->shown.back(),
                 QString("Error: KOBRAN/KOBCON/KOBLDR is busy in another task!"));
        QVERIFY2(dialogs->details.back().endsWith(
                     "If no host program is running, remove it with File \u203A Remove busy "
                     "flag\u2026"),
                 qPrintable(dialogs->details.back()));
        QVERIFY(!dialogs->details.back().contains("kbl-import"));
    }

    // A published list holds tags and descriptions but no destinations, so the first two tries
    // stop with an error before any question. The third sets a destination for all areas, and its
    // %dosname% gives each area a directory of its own.
    void publishedListThroughTheWindow() {
        test::WriteBytes(dir->str() + "/FAREAS.KBN", {});
        Child<QLineEdit>(*form, "E_ImportFile")
            ->setText(
                Q(ListFile("; echoes\r\nFIDONEWS_ARCHIVE FidoNews\r\nNODELIST\tNodelists\r\n")));
        // Without a destination it says so before it asks anything, naming what it found.
        Child<QComboBox>(*form, "formatList")->setCurrentIndex(3);
        // With "Detect from the file" the error also says which format was found. Below, with item
        // 2 chosen by hand, nothing was detected and the detail stays empty.
        QTest::mouseClick(Child<QToolButton>(*form, "ExplorerButton2"), Qt::LeftButton);
        QCOMPARE(dialogs->shown, QStringList{"Error: " + Q(FormatNeedsDestText("echolist"))});
        QCOMPARE(dialogs->details, QStringList{"List format: echolist"});
        Child<QComboBox>(*form, "formatList")->setCurrentIndex(2);
        QTest::mouseClick(Child<QToolButton>(*form, "ExplorerButton2"), Qt::LeftButton);
        QCOMPARE(dialogs->shown.back(), "Error: " + Q(FormatNeedsDestText("arealist")));
        QCOMPARE(dialogs->details.back(), QString());
        QCOMPARE(test::ReadBytes(dir->str() + "/FAREAS.KBN"), std::vector<std::uint8_t>{});

        dialogs->shown.clear();
        dialogs->details.clear();
        Child<QComboBox>(*form, "formatList")->setCurrentIndex(3);
        Child<QTabWidget>(*form, "TabbedNotebook1")->setCurrentIndex(1);
        QTest::mouseClick(Child<QCheckBox>(*form, "CB_OverwriteDest"), Qt::LeftButton, {},
                          QPoint(5, 8));
        Child<QLineEdit>(*form, "E_Dest")->setText("c:\\files\\%dosname%");
        QTest::mouseClick(Child<QCheckBox>(*form, "createDirectoriesBox"), Qt::LeftButton, {},
                          QPoint(5, 8));
        dialogs->answers = {true};
        QTest::mouseClick(Child<QToolButton>(*form, "ExplorerButton2"), Qt::LeftButton);
        QCOMPARE(dialogs->shown,
                 (QStringList{"Question: Start import?",
                              "Information: Import complete. New areas: 2, existing areas: 0"}));
        QVERIFY2(dialogs->details.front().endsWith("\nList format: echolist"),
                 qPrintable(dialogs->details.front()));
        // The three are FILES itself and one directory below it for each of the two areas.
        QCOMPARE(dialogs->details.back(), QString("Directories created: 3, not created: 0"));
        test::ExpectedRecord e;
        e.tag = "NODELIST";
        e.desc = "Nodelists";
        e.dest = "C:\\FILES\\NODELIST\\";
        const auto all = test::ReadBytes(dir->str() + "/FAREAS.KBN");
        QCOMPARE(all.size(), std::size_t(2 * 2535));
        // Records are 2535 bytes long and follow each other without a header, so the second area
        // starts at byte 2535.
        QCOMPARE(std::vector<std::uint8_t>(all.begin() + 2535, all.end()), e.Bytes());
        // FIDONEWS_ARCHIVE is too long for a DOS name and is shortened to the eight characters
        // FIDONE~1; NODELIST has exactly eight and stays as it is.
        for (const char* made : {"/FILES/FIDONE~1", "/FILES/NODELIST"}) {
            QVERIFY2(QFileInfo(Q(dir->str() + made)).isDir(), made);
        }
        // Shown again, the window starts with the host's own format and makes nothing.
        form->hide();
        // Hiding and showing the window from the program resets its controls, so neither the
        // detection nor the directory creation carries over to the next session.
        form->show();
        QCOMPARE(Child<QComboBox>(*form, "formatList")->currentIndex(), 0);
        QVERIFY(!Child<QCheckBox>(*form, "createDirectoriesBox")->isChecked());
    }

    // The window's start-up reads the settings file the batch command reads: here its host
    // directory, given through a drive of its own.
    void startsFromTheSettingsFile() {
        test::TempDir host;
        test::WriteBytes(host.str() + "/FAREAS.KBN", {});
        test::WriteText(host.str() + "/areas.txt", "a;;;\r\n");
        // Drive K exists only in this file. The fixture's resolver knows just C, so the import can
        // reach the database only if the drive from the settings is used.
        test::WriteText(dir->str() + "/kbl.ini",
                        "host-dir = \"K:\\\"\ndrive = K=" + host.str() + "\n");
        const StartupCommandLine line = ParseStartupCommandLine(
            "kbl", {"--config", dir->str() + "/kbl.ini"}, Environment(), SystemFileSystem());
        QCOMPARE(line.startup.hostPath, std::string("K:\\"));
        // Declared before the window built with it, so it is also destroyed after it.
        PathResolver fromFile(SystemFileSystem(), line.startup.drives);
        TImpForm window(*charset, fromFile, line.startup.hostPath, *dialogs, stop);
        Child<QLineEdit>(window, "E_ImportFile")
            ->setText(QString::fromStdString(host.str() + "/areas.txt"));
        dialogs->answers = {true};
        Child<QAction>(window, "Datenimportieren1")->trigger();
        QCOMPARE(dialogs->shown.back(),
                 QString("Information: Import complete. New areas: 1, existing areas: 0"));
        QCOMPARE(test::ReadBytes(host.str() + "/FAREAS.KBN").size(), std::size_t{2535});
    }

    // Runs one import that succeeds and one that fails, and looks for KOBRAN.BSY at the moment
    // each closing box is shown. The flag must be gone by then, because a box can stay open for
    // hours.
    void boxesWaitForTheFlagsRelease() {
        // A summary or an error left open must never keep the host out.
        test::WriteBytes(dir->str() + "/FAREAS.KBN", {});
        QStringList flagWhenShown;
        dialogs->onMessage = [&] {
            flagWhenShown << (test::Exists(dir->str() + "/KOBRAN.BSY") ? "flag" : "none");
        };
        for (const char* list : {"a;;;\r\n", "a;;\r\n"}) {
            test::WriteText(dir->str() + "/areas.txt", list);
            Child<QLineEdit>(*form, "E_ImportFile")
                ->setText(QString::fromStdString(dir->str() + "/areas.txt"));
            dialogs->answers = {true};
            Child<QAction>(*form, "Datenimportieren1")->trigger();
        }
        QCOMPARE(dialogs->shown,
                 (QStringList{"Question: Start import?",
                              "Information: Import complete. New areas: 1, existing areas: 0",
                              "Question: Start import?", "Error: Line 1 not correct!"}));
        // Four boxes were shown but two entries are expected: the hook runs for the summary and
        // the error, not for the start questions.
        QCOMPARE(flagWhenShown, (QStringList{"none", "none"}));
    }

    // A close request that arrives while the start question is open must not tear the window down
    // under the running import. It is remembered, the import finishes with its summary, and only
    // then does the window close.
    void closeRequestDuringARunWaitsForItsEnd() {
        test::WriteBytes(dir->str() + "/FAREAS.KBN", {});
        test::WriteText(dir->str() + "/areas.txt", "a;;;\r\n");
        Child<QLineEdit>(*form, "E_ImportFile")
            ->setText(QString::fromStdString(dir->str() + "/areas.txt"));
        bool visibleAfterClose = false;
        // The hook runs inside the trigger() call below, with the run already begun, so close()
        // must return with the window still visible.
        dialogs->onQuestion = [&] {
            form->close();
            visibleAfterClose = form->isVisible();
        };
        dialogs->answers = {true};
        Child<QAction>(*form, "Datenimportieren1")->trigger();
        QVERIFY(visibleAfterClose);
        QVERIFY(!form->running());
        QCOMPARE(dialogs->shown.back(),
                 QString("Information: Import complete. New areas: 1, existing areas: 0"));
        // The close comes through the event loop after trigger() has returned, so the test has to
        // wait for it instead of checking at once.
        QTRY_VERIFY(!form->isVisible()); // closed once the run had ended
    }

    // Calls for 5000 repaints in a tight loop. Most are skipped so that painting does not slow the
    // import, yet Close() must leave the final state as the last picture drawn.
    void progressWindowShowsTheLastState() {
        QtProgressDisplay progress(form.get());
        progress.Open();
        progress.SetHeadline("Importing new fileareas. Do not interrupt!");
        progress.SetBarVisible(true);
        progress.Show();
        TFlowForm* flow = progress.form();
        PaintSpy spy(Child<QLabel>(*flow, "Label2"), Child<QProgressBar>(*flow, "LMDProgress1"));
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
        // Destroys the window, so flow and the widgets the spy points to must not be used from
        // here on. What they last painted is read from the spy's own copies.
        progress.Close();
        QVERIFY(!progress.form());
        // Whatever was skipped on the way, the window's last picture was the last line.
        QCOMPARE(spy.labelPainted, QString("Line: 5000"));
        QCOMPARE(spy.barPainted, 99);
    }

    // Both ways end in a show event, but with different results. Restoring a minimized window
    // comes from the desktop and keeps the user's entries; a show called by the program resets the
    // page and the fields.
    void restoreAfterMinimizeKeepsWhatTheUserSet() {
        Child<QLineEdit>(*form, "E_ImportFile")->setText("areas.txt");
        Child<QTabWidget>(*form, "TabbedNotebook1")->setCurrentIndex(1);
        Child<QLineEdit>(*form, "E_MaxDays")->setText("77");
        form->showMinimized();
        QTRY_VERIFY(form->isMinimized());
        form->showNormal(); // Qt tells the window as the desktop would: a spontaneous show
        QTRY_VERIFY(!form->isMinimized());
        QCOMPARE(Child<QLineEdit>(*form, "E_ImportFile")->text(), QString("areas.txt"));
        QCOMPARE(Child<QTabWidget>(*form, "TabbedNotebook1")->currentIndex(), 1);
        QCOMPARE(Child<QLineEdit>(*form, "E_MaxDays")->text(), QString("77"));
        // Shown again by the program, the window starts afresh.
        form->hide();
        form->show();
        QCOMPARE(Child<QLineEdit>(*form, "E_MaxDays")->text(), QString("0"));
        QCOMPARE(Child<QTabWidget>(*form, "TabbedNotebook1")->currentIndex(), 0);
    }

    void altXAndAltIReachTheMenu() {
        // Qt reports two owners of one shortcut with a warning only and triggers neither of them;
        // this turns the warning into a failure.
        QTest::failOnWarning(QRegularExpression("Ambiguous shortcut"));
        Activate();
        dialogs->answers = {false};
        QTest::keyClick(form.get(), Qt::Key_X, Qt::AltModifier);
        QCOMPARE(dialogs->shown, QStringList{"Question: Exit module?"});
        QVERIFY(form->isVisible());
        QTest::keyClick(form.get(), Qt::Key_I, Qt::AltModifier);
        QCOMPARE(dialogs->abouts, 1);
        // The toolbar keeps its underlined letters but no keys.
        QCOMPARE(Child<QToolButton>(*form, "ExplorerButton1")->text(), QString("E&xit"));
        // Setting a button's text with "&" also gives it the matching Alt shortcut. It has to be
        // cleared after the text is set, or Alt+X would belong to both the toolbar button and the
        // menu item.
        QVERIFY(Child<QToolButton>(*form, "ExplorerButton1")->shortcut().isEmpty());
        QVERIFY(Child<QToolButton>(*form, "ExplorerButton2")->shortcut().isEmpty());
    }

    // Compares the place a widget asks for with the place the fixed layout gives it, so a longer
    // text or another font shows up as a named widget with both sizes. The positions at the end
    // guard what must not move while room is made.
    void everyTextFitsItsPlace() {
        int checked = 0;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (!qobject_cast<QLabel*>(w) && !qobject_cast<QCheckBox*>(w) &&
                !qobject_cast<QComboBox*>(w)) {
                continue;
            }
            const QString what = w->objectName() + " " + w->metaObject()->className() + " " +
                                 w->property("text").toString();
            const QSize hint = w->sizeHint();
            QVERIFY2(hint.width() <= w->width() && hint.height() <= w->height(),
                     qPrintable(what + QString(" needs %1x%2, has %3x%4")
                                           .arg(hint.width())
                                           .arg(hint.height())
                                           .arg(w->width())
                                           .arg(w->height())));
            // Inside what holds it; the pages not shown are only sized when shown.
            const QWidget* holder = w->parentWidget();
            // The pages share one parent. If the holder is such a page, the current page's size
            // stands for it, because a page not yet shown has no proper size of its own; otherwise
            // the holder's own area counts.
            const QRect room =
                holder->parentWidget() ==
                        Child<QTabWidget>(*form, "TabbedNotebook1")->currentWidget()->parentWidget()
                    ? Child<QTabWidget>(*form, "TabbedNotebook1")->currentWidget()->rect()
                    : holder->rect();
            QVERIFY2(room.contains(w->geometry()), qPrintable(what));
            // A label with a buddy belongs to the field on its right and must end before that
            // field begins.
            if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) {
                QVERIFY2(label->geometry().right() < label->buddy()->x(),
                         qPrintable(what + " reaches " + label->buddy()->objectName()));
            }
            ++checked;
        }
        // Guards the loop itself: if the widgets were no longer found or had other types, it would
        // pass without having checked anything.
        QVERIFY(checked >= 55); // the three pages' labels, boxes and lists, and the status bar
        // Every item of every list fits its list (a list's size hint is its widest item).
        for (QComboBox* list : form->findChildren<QComboBox*>()) {
            for (int i = 0; i < list->count(); ++i) {
                const int text = list->fontMetrics().horizontalAdvance(list->itemText(i));
                // Keeps 20 pixels of the list's width free beside the text, since the drop-down
                // arrow and the frame take their share.
                QVERIFY2(text < list->width() - 20, qPrintable(list->itemText(i)));
            }
        }
        // What fitted keeps its place; the column of lists on the Advanced page stays straight.
        QCOMPARE(Child<QLineEdit>(*form, "E_ImportFile")->geometry(), QRect(88, 24, 417, 24));
        // The Importfile box grew downwards for the format and the directories; nothing moved.
        const auto* importBox = form->findChild<QWidget*>("GroupBox1");
        QCOMPARE(importBox->pos(), QPoint(8, 8));
        QCOMPARE(importBox->width(), 609);
        QCOMPARE(Child<QComboBox>(*form, "C_FileTyp")->pos(), QPoint(88, 56));
        QCOMPARE(Child<QComboBox>(*form, "formatList")->pos(), QPoint(88, 88));
        QVERIFY(Child<QCheckBox>(*form, "createDirectoriesBox")->y() >
                Child<QComboBox>(*form, "formatList")->geometry().bottom());
        QCOMPARE(Child<QComboBox>(*form, "C_Keep")->pos(), QPoint(80, 24));
        QCOMPARE(Child<QComboBox>(*form, "C_UseAKA")->pos(), QPoint(345, 24));
        QCOMPARE(Child<QLineEdit>(*form, "E_MaxFile")->geometry(), QRect(480, 120, 121, 24));
        // The row starts at 59 and is 17 high. In whole numbers 17 / 2 is 8, so the middle of the
        // box must be at 67.
        QCOMPARE(Child<QCheckBox>(*form, "CB_OverwriteDesc")->geometry().center().y(),
                 59 + 17 / 2); // on its row
        for (QComboBox* list : YesNoLists(*form)) {
            // The yes/no lists stand in two columns: one at the x of C_Convert, the other at 442.
            QVERIFY(list->x() == Child<QComboBox>(*form, "C_Convert")->x() || list->x() == 442);
        }
    }

    // Tries to disturb the window while the summary is open: clicks, keys, a second start and a
    // close request. The input must vanish instead of being replayed when the run ends, while the
    // close request must be kept.
    void closeRequestDuringARunSurvivesTheSummaryAndInputIsDropped() {
        test::WriteBytes(dir->str() + "/FAREAS.KBN", {});
        Child<QLineEdit>(*form, "E_ImportFile")->setText(Q(ListFile("a;;;\r\n")));
        Activate();
        dialogs->answers = {true};
        const QString typed = Child<QLineEdit>(*form, "E_ImportFile")->text();
        dialogs->onInformation = [&] {
            // While the run has control, clicks and keys change nothing, now or later; a
            // close request from the desktop waits for the run's end.
            QTest::mouseClick(Child<QCheckBox>(*form, "CB_OverwriteDesc"), Qt::LeftButton, {},
                              QPoint(5, 8));
            QTest::keyClicks(Child<QLineEdit>(*form, "E_ImportFile"), "more");
            QTest::mouseClick(Child<QToolButton>(*form, "ExplorerButton2"), Qt::LeftButton);
            // Goes through the platform's window and not through the widget's close(), so it takes
            // the path of a close button on the desktop's title bar.
            form->windowHandle()->close(); // as the desktop asks
            QVERIFY(form->isVisible());
        };
        Child<QAction>(*form, "Datenimportieren1")->trigger();
        QCOMPARE(dialogs->shown,
                 (QStringList{"Question: Start import?",
                              "Information: Import complete. New areas: 1, existing areas: 0"}));
        QVERIFY(!Child<QCheckBox>(*form, "CB_OverwriteDesc")->isChecked());
        QCOMPARE(Child<QLineEdit>(*form, "E_ImportFile")->text(), typed);
        QTRY_VERIFY(!form->isVisible()); // closed once the run had ended
        // Still the same two boxes: the dropped click started no second import, and the delayed
        // close asked no "Exit module?".
        QCOMPARE(dialogs->shown.size(), 2);
    }

    // Pins where typing goes at the start and in which order Tab walks through the second page.
    // The order runs from a box to the field it enables, then to the next box, so a checked option
    // can be filled in at once.
    void focusStartsInTheFileFieldAndTabFollowsTheBoxes() {
        Activate();
        QCOMPARE(QApplication::focusWidget(), Child<QLineEdit>(*form, "E_ImportFile"));
        QTest::keyClicks(QApplication::focusWidget(), "a b");
        QCOMPARE(Child<QLineEdit>(*form, "E_ImportFile")->text(), QString("a b"));
        QVERIFY(form->isVisible()); // Space reached the field, not Exit
        QCOMPARE(Child<QToolButton>(*form, "ExplorerButton1")->focusPolicy(), Qt::NoFocus);
        QCOMPARE(Child<QToolButton>(*form, "ExplorerButton2")->focusPolicy(), Qt::NoFocus);

        Child<QTabWidget>(*form, "TabbedNotebook1")->setCurrentIndex(1);
        for (QCheckBox* box : {Child<QCheckBox>(*form, "CB_OverwriteDesc"),
                               Child<QCheckBox>(*form, "CB_OverwriteDest"),
                               Child<QCheckBox>(*form, "CB_OverwriteGroup")}) {
            box->click();
        }
        // The tab chain as a desktop that tabs through all controls follows it (the offscreen
        // platform tabs through text fields only).
        const QWidget* expected[] = {Child<QCheckBox>(*form, "CB_OverwriteDesc"),
                                     Child<QLineEdit>(*form, "E_Desc"),
                                     Child<QCheckBox>(*form, "CB_OverwriteDest"),
                                     Child<QLineEdit>(*form, "E_Dest"),
                                     Child<QCheckBox>(*form, "CB_OverwriteGroup"),
                                     Child<QLineEdit>(*form, "E_Group"),
                                     Child<QComboBox>(*form, "C_Keep"),
                                     Child<QLineEdit>(*form, "E_Template")};
        const QWidget* w = Child<QLineEdit>(*form, "E_Tag");
        for (const QWidget* next : expected) {
            // Takes at least one step, then skips labels, frames and other widgets that Tab does
            // not stop at. The chain is a ring, so the search comes round again if a widget was
            // moved to an earlier place.
            do {
                w = w->nextInFocusChain();
            } while (!(w->focusPolicy() & Qt::TabFocus));
            QCOMPARE(w->objectName(), next->objectName());
        }
    }

    void typedNameFindsTheDefaultExtensionInAnyCase_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        // The name set by the program, or typed into the dialog's name field (which keeps the
        // focus) and Enter.
        QTest::addColumn<bool>("keys");
        struct Case {
            const char* row;
            const char* typed;
            const char* found; // empty: not found, the dialog stays open
        };
        // The rows show how far the search is forgiving. A missing ".txt" is added and may differ
        // in case on disk, but the name itself must match exactly, so "AREAS" does not find
        // areas.txt.
        const Case cases[] = {
            {"lower case on disk", "areas", "areas.txt"},
            {"mixed case on disk", "other", "other.Txt"},
            {"extension typed in another case", "areas.TXT", "areas.txt"},
            {"name in another case", "AREAS", ""},
            {"another extension", "areas.asc", ""},
            {"nothing of that name", "none", ""},
        };
        // Runs the six cases twice, giving 12 rows, because a name set by the program and one
        // typed by the user reach the dialog by different ways.
        for (const bool keys : {false, true}) {
            for (const Case& c : cases) {
                const QString row = QString(c.row) + (keys ? ", typed" : ", set");
                QTest::newRow(qPrintable(row)) << QString(c.typed) << QString(c.found) << keys;
            }
        }
    }
    void typedNameFindsTheDefaultExtensionInAnyCase() {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        QFETCH(bool, keys);
        test::WriteText(dir->str() + "/areas.txt", "");
        test::WriteText(dir->str() + "/other.Txt", "");
        // A trap for "areas.asc": that name has an extension of its own, so ".txt" must not be
        // added to it even though areas.asc.txt exists.
        test::WriteText(dir->str() + "/areas.asc.txt", "");
        const QString folder = Q(dir->str());
        ImportFileDialog dialog(form.get());
        dialog.setDirectory(folder);
        dialog.selectNameFilter("Alle Dateien (*)");
        // Returns at once, unlike exec(), so the test can go on working with the open dialog.
        dialog.open();
        // Where nothing is found the dialog says so in a box of its own: close it.
        QTimer::singleShot(500, [] {
            // Closes nothing but a message box, so where the file was found and no box appeared,
            // the dialog under test is left alone.
            if (QWidget* box = QApplication::activeModalWidget();
                box && box->inherits("QMessageBox")) {
                box->close();
            }
        });
        if (keys) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name != nullptr);
            name->setFocus();
            QTRY_VERIFY(name->hasFocus());
            QTest::keyClicks(name, typed);
            QTest::keyClick(name, Qt::Key_Return);
        } else {
            dialog.selectFile(typed);
            dialog.accept();
        }
        if (found.isEmpty()) {
            // Rejected is also the result of a dialog nobody has answered yet. The visibility
            // tells the two apart: the dialog is still open for another try.
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(dialog.isVisible());
        } else {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.selectedFiles(), QStringList{folder + "/" + found});
        }
    }

    // Clicks Browse five times and compares the folders the dialog was told to start in: none for
    // an empty field, sub for a name in it, sub again through drive C and in capitals, none for a
    // missing folder, and at last the folder of the file picked before.
    void browseOpensWhereTheNameInTheFieldIs() {
        std::filesystem::create_directories(dir->path() / "sub");
        std::filesystem::create_directories(dir->path() / "lists");
        QTest::mouseClick(Child<QPushButton>(*form, "Button2"),
                          Qt::LeftButton); // empty field, nothing picked yet
        Child<QLineEdit>(*form, "E_ImportFile")
            ->setText(Q(dir->str()) + "/sub/areas.txt"); // need not exist
        QTest::mouseClick(Child<QPushButton>(*form, "Button2"), Qt::LeftButton);
        Child<QLineEdit>(*form, "E_ImportFile")
            ->setText("c:\\SUB\\AREAS.TXT"); // found as the import finds it
        QTest::mouseClick(Child<QPushButton>(*form, "Button2"), Qt::LeftButton);
        // From here on the dialog picks a file. The fourth click still starts without a folder,
        // because missing does not exist, but its pick makes lists the folder remembered for the
        // fifth.
        dialogs->pick = Q(dir->str()) + "/lists/new.txt";
        Child<QLineEdit>(*form, "E_ImportFile")->setText(Q(dir->str()) + "/missing/areas.txt");
        QTest::mouseClick(Child<QPushButton>(*form, "Button2"), Qt::LeftButton);
        Child<QLineEdit>(*form, "E_ImportFile")->clear();
        QTest::mouseClick(Child<QPushButton>(*form, "Button2"),
                          Qt::LeftButton); // the last folder of this run
        QCOMPARE(dialogs->startFolders,
                 (QStringList{"", Q(dir->str()) + "/sub", Q(dir->str()) + "/sub", "",
                              Q(dir->str()) + "/lists"}));
    }

    // Browse asks which file of an archive of several is the list; the import takes that one.
    // Cancelling the question picks nothing, and a name typed over forgets the choice.
    void browseAsksWhichFileOfAnArchiveIsTheList() {
        test::WriteBytes(dir->str() + "/FAREAS.KBN", {});
        const std::string zip = dir->str() + "/FILEBONE.ZIP";
        test::WritePacked(zip, test::Packing::Zip,
                          {{"A.TXT", "AAA;;;\r\n"}, {"B.TXT", "BBB;;;\r\n"}});
        dialogs->pick = Q(zip);
        // An empty member stands for Cancel at the question about the archive. The name of the
        // archive must then not reach the field either.
        dialogs->pickMember.reset();
        QTest::mouseClick(Child<QPushButton>(*form, "Button2"), Qt::LeftButton);
        QCOMPARE(Child<QLineEdit>(*form, "E_ImportFile")->text(), QString());
        dialogs->pickMember = "B.TXT";
        QTest::mouseClick(Child<QPushButton>(*form, "Button2"), Qt::LeftButton);
        // Two clicks, two questions: the cancelled one left nothing behind that would answer the
        // second.
        QCOMPARE(dialogs->memberChoices.size(), std::size_t{2});
        QCOMPARE(dialogs->memberChoices.back(), (std::vector<std::string>{"A.TXT", "B.TXT"}));
        QCOMPARE(Child<QLineEdit>(*form, "E_ImportFile")->text(), Q(zip));
        dialogs->answers = {true};
        Child<QToolButton>(*form, "ExplorerButton2")->click();
        const auto db = test::ReadBytes(dir->str() + "/FAREAS.KBN");
        QCOMPARE(db.size(), std::size_t{2535});
        // The characters of the tag start one byte into the record, so bytes 1 to 3 hold the three
        // letters.
        QCOMPARE(std::string(db.begin() + 1, db.begin() + 4), std::string("BBB"));

        // Typed over: the archive's several files are said, not guessed.
        QTest::keyClick(Child<QLineEdit>(*form, "E_ImportFile"), Qt::Key_End);
        // The added space changes the text and with it drops the member chosen before. The archive
        // itself is still found, as the message naming its two files shows.
        QTest::keyClicks(Child<QLineEdit>(*form, "E_ImportFile"), " ");
        dialogs->answers = {true};
        Child<QToolButton>(*form, "ExplorerButton2")->click();
        QVERIFY(dialogs->shown.back().startsWith("Error: "));
        QVERIFY(dialogs->shown.back().contains("name the list with --member: A.TXT, B.TXT"));
        QCOMPARE(test::ReadBytes(dir->str() + "/FAREAS.KBN").size(), std::size_t{2535});
    }

    // Things that exist under the name but are not regular files are reported as not found, with
    // the path in capitals. Neither may leave the flag or a record behind.
    void directoryIsNoImportFile() {
        test::WriteBytes(dir->str() + "/FAREAS.KBN", {});
        std::filesystem::create_directories(dir->path() / "adir");
        Child<QLineEdit>(*form, "E_ImportFile")->setText(Q(dir->str()) + "/adir");
        dialogs->answers = {true};
        Child<QToolButton>(*form, "ExplorerButton2")->click();
        QCOMPARE(dialogs->shown.back(),
                 "Error: Importfile: " + Q(dir->str()).toUpper() + "/ADIR not found!");
        QVERIFY(!test::Exists(dir->str() + "/KOBRAN.BSY"));

        // Nor a named pipe: the window would freeze until its writer ends. This writer waits
        // for a reader, and once the run is over the test is one, so it never hangs.
        const std::string fifo = dir->str() + "/pipe";
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        std::thread writer([fifo] { test::WriteText(fifo, "A;;;\r\n"); });
        Child<QLineEdit>(*form, "E_ImportFile")->setText(Q(fifo));
        dialogs->answers = {true};
        Child<QToolButton>(*form, "ExplorerButton2")->click();
        // Opening without blocking succeeds even if no writer has come yet, and it releases a
        // writer waiting for a reader. The pipe stays open until the thread has been joined, since
        // writing to a pipe without a reader would end the process with SIGPIPE.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        writer.join();
        ::close(reader);
        QCOMPARE(dialogs->shown.back(),
                 "Error: Importfile: " + Q(dir->str()).toUpper() + "/PIPE not found!");
        QVERIFY(test::ReadBytes(dir->str() + "/FAREAS.KBN").empty());
    }

    // Changes the host directory four times: cancelled, chosen and saved, chosen but not saved,
    // and refused. The path in use, the status line and the list of saved directories show which
    // of them took effect.
    void hostDirectoryIsChosenShownAndSaved() {
        QCOMPARE(Child<QLabel>(*form, "Panel1")->text(),
                 "Kobranpath: " + Q(dir->hostPath()) + " — FAREAS.KBN not found");
        test::TempDir other;
        test::WriteBytes(other.str() + "/FAREAS.KBN", test::Database({"A", "B"}));

        dialogs->pickDir.reset(); // cancel changes nothing
        Child<QAction>(*form, "hostDirectoryAction")->trigger();
        QCOMPARE(form->hostPath(), dir->hostPath());

        dialogs->pickDir = Q(other.str());
        Child<QAction>(*form, "hostDirectoryAction")->trigger();
        QCOMPARE(form->hostPath(), other.hostPath());
        QCOMPARE(Child<QLabel>(*form, "Panel1")->text(),
                 "Kobranpath: " + Q(other.hostPath()) + " — FAREAS.KBN: 2 areas");
        // The saver gets the directory as this system names it, while hostPath() gives the form
        // the host uses.
        QCOMPARE(saved, std::vector<std::string>{other.str()});
        QVERIFY(dialogs->shown.isEmpty());
        // The dialog starts in the current host directory. The cancelled call changed nothing, so
        // both calls started in the same place.
        QCOMPARE(dialogs->startFolders, (QStringList{Q(dir->str()) + "/", Q(dir->str()) + "/"}));

        // An import now goes into the chosen directory, and the count follows it.
        Child<QLineEdit>(*form, "E_ImportFile")->setText(Q(ListFile("new;;;\r\n")));
        dialogs->answers = {true};
        Child<QToolButton>(*form, "ExplorerButton2")->click();
        // Two areas were there and one is added. The temp directory of the fixture is no longer
        // written to.
        QCOMPARE(test::ReadBytes(other.str() + "/FAREAS.KBN").size(), 3u * 2535);
        QCOMPARE(Child<QLabel>(*form, "Panel1")->text(),
                 "Kobranpath: " + Q(other.hostPath()) + " — FAREAS.KBN: 3 areas");

        // A value the settings file refuses is still used, and the user is told.
        dialogs->shown.clear();
        dialogs->details.clear();
        saveFails = "cannot write /home/sysop/.config/kbl/kbl.ini";
        dialogs->pickDir = Q(dir->str());
        Child<QAction>(*form, "hostDirectoryAction")->trigger();
        // The save failed, yet the directory is used for this session; the error speaks of saving
        // and gives the saver's reason as its detail.
        QCOMPARE(form->hostPath(), dir->hostPath());
        QCOMPARE(dialogs->shown, QStringList{"Error: Kobranpath not saved!"});
        QCOMPARE(dialogs->details, QStringList{Q(*saveFails)});

        // One too long for the host's path is refused and changes nothing.
        dialogs->shown.clear();
        dialogs->details.clear();
        // The slash and 240 letters make 241 characters, one more than allowed.
        dialogs->pickDir = "/" + QString(240, 'd');
        Child<QAction>(*form, "hostDirectoryAction")->trigger();
        QCOMPARE(form->hostPath(), dir->hostPath());
        QCOMPARE(dialogs->shown, QStringList{"Error: Kobranpath not changed!"});
        QCOMPARE(dialogs->details,
                 QStringList{"Kobran directory takes a directory of at most 240 characters, "
                             "not one of 241"});
        // Two and not three: the saver was asked for the two accepted directories, the failed save
        // included, but not for the one that was too long.
        QCOMPARE(saved.size(), 2u);
    }

    // Uses the real saver in place of the fixture's recorder and then parses the file as a start
    // would. A round trip like this finds a value that is written in a form the reader does not
    // understand.
    void chosenHostDirectoryIsSavedInTheSettingsFile() {
        // The settings file's own writer, as the program wires it; read back as a start reads it.
        const std::string ini = dir->str() + "/kbl.ini";
        // The remark and the code page must still be there afterwards: saving changes the host
        // directory and leaves the user's other lines alone.
        test::WriteText(ini, "# mine\noem-codepage = 850\n");
        const SettingsLocation location{SettingsSource::CommandLine, ini};
        test::TempDir chosen;
        form = std::make_unique<TImpForm>(*charset, *resolver, dir->hostPath(), *dialogs, stop,
                                          SettingsFileSaver(location));
        dialogs->pickDir = Q(chosen.str());
        Child<QAction>(*form, "hostDirectoryAction")->trigger();
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(test::ReadText(ini).starts_with("# mine\n"));
        const StartupCommandLine line =
            ParseStartupCommandLine("kbl", {"--config", ini}, Environment(), SystemFileSystem());
        QCOMPARE(line.startup.hostPath, chosen.hostPath());
        QCOMPARE(line.startup.codePages.oem, 850);

        // Under --no-config nothing is written, and nothing is said.
        QVERIFY(!SettingsFileSaver(SettingsLocation{SettingsSource::None, ""}));
    }

    // An empty path and a path to a missing directory are told apart, and both differ from a
    // directory that lacks FAREAS.KBN. In each case the window opens all the same.
    void statusSaysWhenNoHostDirectoryIsSet() {
        Open("");
        QCOMPARE(Child<QLabel>(*form, "Panel1")->text(), QString("Kobranpath: not set"));
        Open(dir->str() + "/gone/");
        QCOMPARE(Child<QLabel>(*form, "Panel1")->text(),
                 "Kobranpath: " + Q(dir->str()) + "/gone/ not found");
    }

    // Starts the real program as a process of its own, since the exit status and stderr are what
    // is tested. The whole of stderr is compared, so a further message printed at the start would
    // fail here.
    void startupErrorsEndWithStatus2() {
        // The offscreen platform shows no box (nobody could answer it): stderr and status 2.
        const auto r = test::RunProgram(KBL_PROGRAM, {"--oem-codepage", "9999"});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(Q(r.err), QString("kbl: --oem-codepage takes a single-byte code page that keeps "
                                   "ASCII; code page 9999 is unknown\n"));
        const auto unknown = test::RunProgram(KBL_PROGRAM, {"--bogus"});
        QCOMPARE(unknown.exitCode, 2);
        QCOMPARE(Q(unknown.err), QString("kbl: unknown option '--bogus'\nTry 'kbl --help'.\n"));
    }

    // Pages count from 0 to 2 and wrap around: Ctrl+Tab on page 2 leads to 0, and Ctrl+PgUp on
    // page 0 leads to 2. Drop-downs are among the controls because they normally handle the page
    // keys themselves to move through their items.
    void pageKeysWorkFromEveryControl_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expected");
        const int ctrl = Qt::ControlModifier;
        const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("Ctrl+Tab in a drop-down")
            << 2 << "C_Convert" << int(Qt::Key_Tab) << ctrl << 0;
        // Qt reports Tab with Shift as a key of its own, Key_Backtab, so Key_Tab with a Shift
        // modifier would not be what a keyboard sends.
        QTest::newRow("Ctrl+Shift+Tab in a drop-down")
            << 2 << "C_Convert" << int(Qt::Key_Backtab) << ctrlShift << 1;
        QTest::newRow("Ctrl+PgDown in a drop-down")
            << 1 << "C_Keep" << int(Qt::Key_PageDown) << ctrl << 2;
        QTest::newRow("Ctrl+PgUp in a field")
            << 1 << "E_Template" << int(Qt::Key_PageUp) << ctrl << 0;
        QTest::newRow("Ctrl+Tab in the file field")
            << 0 << "E_ImportFile" << int(Qt::Key_Tab) << ctrl << 1;
        QTest::newRow("Ctrl+PgUp on the first page wraps")
            << 0 << "C_FileTyp" << int(Qt::Key_PageUp) << ctrl << 2;
    }
    void pageKeysWorkFromEveryControl() {
        QFETCH(int, page);
        QFETCH(QString, control);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expected);
        Activate();
        auto* notebook = Child<QTabWidget>(*form, "TabbedNotebook1");
        // The page is shown before the focus is set, since a control on a hidden page would not
        // take it and the key would test nothing.
        notebook->setCurrentIndex(page);
        auto* focused = Child<QWidget>(*form, control.toLatin1().constData());
        focused->setFocus();
        QVERIFY(focused->hasFocus());
        QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(notebook->currentIndex(), expected);
        // The keyboard is on the new page, not left behind on a hidden one.
        QVERIFY(notebook->currentWidget()->isAncestorOf(QApplication::focusWidget()));
    }

    // Changes the database behind the window's back in five ways and waits for the status line to
    // follow. The news arrives through the event loop, so each change is waited for before the
    // next is made.
    void statusFollowsTheDatabase() {
        const std::string database = dir->str() + "/FAREAS.KBN";
        auto* status = Child<QLabel>(*form, "Panel1");
        const auto shows = [status](const char* text) {
            return status->text().contains(QString::fromUtf8(text));
        };
        // The file does not exist when the window opens, so its creation must be noticed too, and
        // not just changes to a known file.
        test::WriteBytes(database, test::Database({"ONE"}));
        QTRY_VERIFY(shows("FAREAS.KBN: 1 area"));
        test::WriteBytes(database, test::Database({"ONE", "TWO"})); // written in place
        QTRY_VERIFY(shows("FAREAS.KBN: 2 areas"));
        // Replaced, as a program writing a new file and renaming it over the old one does: the
        // new file is watched as well.
        test::WriteBytes(database + ".new", test::Database({"A", "B", "C"}));
        // Renaming puts another file under the same name. A watch on the old file ends with it, so
        // it has to be set again for the new one.
        std::filesystem::rename(database + ".new", database);
        QTRY_VERIFY(shows("FAREAS.KBN: 3 areas"));
        // This write shows that the new file really is watched; the count of 3 alone could have
        // come from noticing the rename.
        test::WriteBytes(database, test::Database({"A", "B", "C", "D"}));
        QTRY_VERIFY(shows("FAREAS.KBN: 4 areas"));
        std::filesystem::remove(database);
        QTRY_VERIFY(shows("FAREAS.KBN not found"));
    }

    // Covers changes that no watch reports. The label is overwritten by hand, and the focus goes
    // to another window and back; the text must then have been read afresh.
    void statusIsReadAgainWhenTheWindowIsActivated() {
        auto* status = Child<QLabel>(*form, "Panel1");
        status->setText("stale");
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        Activate();
        QVERIFY(status->text().startsWith("Kobranpath: "));
    }

    // Ties the tips to the behaviour tested elsewhere: the ranges named here are those of
    // rangeChecks_data(), and a limit changed in the window has to be changed in its tip as well.
    void everyControlExplainsItself() {
        // Every field, list and check box has a tooltip.
        QList<QWidget*> controls;
        for (QLineEdit* w : form->findChildren<QLineEdit*>()) {
            controls << w;
        }
        for (QComboBox* w : form->findChildren<QComboBox*>()) {
            controls << w;
        }
        for (QCheckBox* w : form->findChildren<QCheckBox*>()) {
            controls << w;
        }
        for (const QWidget* control : controls) {
            QVERIFY2(!control->toolTip().isEmpty(), qPrintable(control->objectName()));
        }
        // What the tips say agrees with what the controls take.
        const std::pair<const char*, QStringList> says[] = {
            {"E_Dest", {"%TAG%", "%DOSNAME%", "at most 8", "At most 60 characters"}},
            {"E_Desc", {"At most 55 characters"}},
            {"E_Group", {"0 to 255"}},
            {"E_MaxDays", {"0 to 1825"}},
            {"E_MaxSize", {"0 to 65535"}},
            {"E_MaxFile", {"0 to 16383"}},
            {"C_UseAKA", {"-1", "1 to 40"}},
            {"C_Convert", {"packer 1 to 10"}},
            {"E_Template", {"12 characters"}},
            {"E_Banner", {"8 characters"}},
            {"C_Security", {"Yes at start", "--security"}},
            {"C_Announce", {"No at start", "--announce"}},
        };
        for (const auto& [name, texts] : says) {
            const QString tip = Child<QWidget>(*form, name)->toolTip();
            for (const QString& text : texts) {
                QVERIFY2(tip.contains(text), qPrintable(QString(name) + ": " + tip));
            }
        }
        // A yes/no list's tip names the value it starts with.
        for (QComboBox* list : YesNoLists(*form)) {
            // Works because no list has been touched yet, so the current text is the value the
            // window starts with.
            QVERIFY2(list->toolTip().contains(list->currentText() + " at start"),
                     qPrintable(list->objectName()));
        }
        auto* field = Child<QLineEdit>(*form, "E_ImportFile");
        QCOMPARE(field->maxLength(), 255);
        QVERIFY(field->toolTip().contains("At most 255 characters"));
    }

    // F1 must work from a text field and from a drop-down on another page, and must count once for
    // each press.
    void f1OpensTheManualPage() {
        Activate();
        QTest::keyClick(Child<QWidget>(*form, "E_ImportFile"), Qt::Key_F1);
        QCOMPARE(dialogs->helps, 1);
        Child<QTabWidget>(*form, "TabbedNotebook1")->setCurrentIndex(2);
        Child<QWidget>(*form, "C_Convert")->setFocus();
        QTest::keyClick(Child<QWidget>(*form, "C_Convert"), Qt::Key_F1);
        QCOMPARE(dialogs->helps, 2);
    }

    void manualPageIsRenderedAsPlainText() {
        if (QStandardPaths::findExecutable("man").isEmpty()) {
            QSKIP("man is not installed (scripts/install-deps installs it)");
        }
        QString problem;
        const auto page = RenderedManualPage({"-l", KBL_MAN_PAGE}, problem);
        QVERIFY2(page.has_value(), qPrintable(problem));
        QVERIFY(page->contains("kbl - add file areas to a KOBRAN area database"));
        QVERIFY(page->contains("Ctrl+Tab"));
        // man can print bold letters by striking them twice with a backspace between; none of
        // these may reach the text field.
        QVERIFY(!page->contains('\b'));
        // A page that does not exist gives no text and must fill problem, which is what the window
        // can then tell the user.
        QVERIFY(!RenderedManualPage({"-l", Q(dir->str()) + "/none.1"}, problem));
        QVERIFY(!problem.isEmpty());
        // The window F1 opens: the page of the build beside the test, read-only.
        QtDialogs real(*charset, stop);
        QString shown;
        bool readOnly = false;
        // ShowHelp() returns when its window is closed, so the timer has to look at it and close
        // it from inside. If no window opens, shown stays empty and the checks below fail.
        QTimer::singleShot(0, [&] {
            if (auto* help = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                auto* text = help->findChild<QPlainTextEdit*>("helpText");
                shown = text ? text->toPlainText() : QString();
                readOnly = text && text->isReadOnly();
                QDir().mkpath(KBL_SCREENSHOT_DIR);
                help->grab().save(QString(KBL_SCREENSHOT_DIR) + "/help.png");
                help->reject();
            }
        });
        real.ShowHelp(form.get());
        QVERIFY(shown.contains("kbl - add file areas"));
        QVERIFY(readOnly);
    }

    void listNamedAtStartIsInFilename() {
        // The window is already open here, with its field empty. The new show resets the fields,
        // and the name given for the start has to be put in after that reset or it would be lost.
        form->SetStartFile("/lists/areas.txt");
        form->hide();
        form->show(); // shown again, as at start
        QCOMPARE(Child<QLineEdit>(*form, "E_ImportFile")->text(), QString("/lists/areas.txt"));
        QCOMPARE(Child<QTabWidget>(*form, "TabbedNotebook1")->currentIndex(), 0);
    }

    // Runs the program with its own and Qt's options mixed in different orders. An unknown option
    // of its own serves as a probe: it ends the start with status 2 and shows in its message which
    // option was left over.
    void qtTakesItsOwnOptionsFirst() {
        test::WriteText(dir->str() + "/look.qss", "QWidget { color: black; }\n");
        const std::string qss = dir->str() + "/look.qss";
        // Qt's options go to Qt, wherever they stand; what is left is kbl's own line, so an
        // unknown option of kbl's is still refused by name, and only that one. (Qt may say a
        // word of its own about the machine first.)
        const std::vector<std::string> lines[] = {
            {"-stylesheet", qss, "--bogus"},
            {"--bogus", "-reverse"},
            {"-style", "fusion", "--no-config", "--bogus"},
        };
        for (const auto& args : lines) {
            const auto r = test::RunProgram(KBL_PROGRAM, args);
            QCOMPARE(r.exitCode, 2);
            QVERIFY2(Q(r.err).endsWith("kbl: unknown option '--bogus'\nTry 'kbl --help'.\n"),
                     r.err.c_str());
            // Counts the prefix with its colon, which "Try 'kbl --help'" lacks. One means that no
            // second complaint, say about an option meant for Qt, came with it.
            QCOMPARE(Q(r.err).count("kbl: "), 1);
        }
        const auto help = test::RunProgram(KBL_PROGRAM, {"-stylesheet", qss, "--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(Q(help.out).startsWith("Usage: kbl [START-UP SETTINGS] [FILE]\n"));
        // After "--" nothing is Qt's: -reverse there is a second list, one too many.
        const auto two = test::RunProgram(KBL_PROGRAM, {"--no-config", "a.txt", "--", "-reverse"});
        // The end of the message is enough here: "--no-config" is valid and "a.txt" is the one
        // list allowed, so the refusal comes from the word after "--".
        QCOMPARE(two.exitCode, 2);
        QVERIFY2(Q(two.err).endsWith("\nTry 'kbl --help'.\n"), two.err.c_str());
    }

    void fileDialogKeepsItsStateOutOfTheSettingsFolder() {
        const QString user = Q(dir->str()) + "/config";
        const QString ours = Q(dir->str()) + "/qt";
        QDir().mkpath(user);
        // Qt's dialog on its own writes its history into the folder it takes for the user's
        // settings; once the program has moved Qt's settings, that folder stays as it was.
        const auto browse = [this] {
            QtDialogs real(*charset, stop);
            // PickImportFile() waits for its dialog, so rejecting it is queued beforehand. The
            // cancelled dialog gives no name, which is why both calls are expected to return
            // nothing.
            QTimer::singleShot(0, [] {
                if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    open->reject();
                }
            });
            return real.PickImportFile(nullptr, {});
        };
        const auto entries = [](const QString& folder) {
            return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        };
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, user);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, user);
        QVERIFY(!browse());
        // Shows first that the dialog does write into the folder when left alone. Without this the
        // empty listing at the end would prove nothing.
        QCOMPARE(entries(user), QStringList{"QtProject.conf"});
        QFile::remove(user + "/QtProject.conf");
        KeepQtSettingsIn(ours);
        QVERIFY(!browse());
        QCOMPARE(entries(user), QStringList());
    }

    // Without a display the window says what to use instead, where Qt would abort; --version
    // needs none.
    void withoutADisplayItSaysSoAndVersionStillWorks() {
        // An entry ending in "=" sets the variable to nothing. The platform choice is cleared as
        // well, because the test's own offscreen platform would otherwise be inherited and the
        // program would need no display.
        const test::EnvChanges noDisplay{"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="};
        const auto r = test::RunProgram(KBL_PROGRAM, {}, noDisplay);
        // Status 1 here, against 2 for a command line the program refuses: the line was fine, but
        // the machine has no display.
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(Q(r.err), QString("kbl: no display to open a window on; use kbl-import on a "
                                   "machine without a desktop\n"));
        const auto version = test::RunProgram(KBL_PROGRAM, {"--version"}, noDisplay);
        QCOMPARE(version.exitCode, 0);
        QVERIFY2(version.out.starts_with("kbl " KBL_VERSION " (KOBRAN Advanced Import, Version "
                                         "0.5a Build 1000)\ncommit "),
                 version.out.c_str());
        QVERIFY2(version.out.find("\nQt 6.") != std::string::npos, version.out.c_str());
        QVERIFY2(version.out.find(", ICU ") != std::string::npos, version.out.c_str());
        QVERIFY2(version.out.find(", CLI11 ") != std::string::npos, version.out.c_str());
    }

    // Writes the pictures into the build's screenshot folder. Besides saving them successfully
    // nothing is compared, so a change in looks does not fail here.
    void screenshots() {
        QDir().mkpath(KBL_SCREENSHOT_DIR);
        const char* const pages[] = {"main-import.png", "main-options.png", "main-advanced.png"};
        for (int i = 0; i < 3; ++i) {
            Child<QTabWidget>(*form, "TabbedNotebook1")->setCurrentIndex(i);
            QVERIFY(form->grab().save(QString(KBL_SCREENSHOT_DIR) + "/" + pages[i]));
        }
        QtProgressDisplay progress(form.get());
        progress.Open();
        progress.SetHeadline("Importing new fileareas. Do not interrupt!");
        progress.SetBarVisible(true);
        progress.Show();
        progress.SetBarPosition(50);
        progress.SetLine("Line: 2");
        progress.Close();
        // Opened a second time, now with the texts and the bar set before Show(). The picture is
        // therefore taken of a window that has been reused, and it must not depend on the order of
        // these calls.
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

// Supplies main() with an application object for widgets and runs the slots. The .moc file
// included after it is needed because the class with Q_OBJECT is defined in a source file and not
// in a header.
QTEST_MAIN(TImpFormTest)
#include "TImpFormTest.moc"
