// The Options menu's start values: saved into the settings file's [start], a new window
// starting from them, reset and forgotten.

#include "OptionLists.h"
#include "StartValuesStore.h"
#include "TImpForm.h"
#include "support/Recorders.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QtTest>

using namespace kbl;
using namespace kbl::ui;
using kbl::test::Child;
using kbl::test::ScriptedDialogs;

// Windows made one after another share a single settings file, so what one saves the next one
// starts from. Tests act through the menu's actions and then look at three places: the file's
// text, the form's values and the recorded dialogs.
class StartValuesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> dir;
    // Every window is built on these objects, and init replaces them before each test. Windows are
    // therefore kept as locals of a test, gone before the next init.
    std::unique_ptr<Charset> charset;
    std::unique_ptr<PathResolver> resolver;
    std::unique_ptr<ScriptedDialogs> dialogs;
    // Unlike the other helpers this one is not renewed by init, so all tests share it.
    test::ScriptedStop stop;
    std::string ini;

    SettingsLocation Location() const { return {SettingsSource::CommandLine, ini}; }

    // A window as the program makes one, on the settings file of the test (none for an empty
    // store), shown.
    std::unique_ptr<TImpForm> Window(StartValuesStore store) {
        // The store is set before the window is shown. When this returns, the form has its start
        // values, and a complaint about the file is already among the recorded dialogs.
        auto form =
            std::make_unique<TImpForm>(*charset, *resolver, dir->hostPath(), *dialogs, stop);
        form->SetStartValuesStore(std::move(store));
        form->show();
        // On failure QVERIFY does a plain return, which does not compile in a function returning a
        // value. The lambda gives it a void function to leave; the failure is recorded, but the
        // form is still returned.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(form.get())); }();
        return form;
    }
    std::unique_ptr<TImpForm> Window() { return Window(SettingsFileStartValues(Location())); }

    static QString Status(const TImpForm& form) {
        return Child<QLabel>(form, "Panel1")->toolTip(); // the whole text, never elided
    }
    // Chooses by the item's text. An unknown text gives index -1, which would clear the selection,
    // so it is reported instead; the failed check leaves only Pick, and the caller carries on.
    static void Pick(const TImpForm& form, const char* list, const QString& item) {
        QComboBox* box = Child<QComboBox>(form, list);
        const int at = box->findText(item);
        QVERIFY2(at >= 0, qPrintable(item));
        box->setCurrentIndex(at);
    }
    // Values unlike the built-in ones in every kind of control, and the Overwrite boxes set.
    static void SetEverything(const TImpForm& form) {
        Pick(form, "C_FileTyp", "UTF-8");
        // Index 1 is the EchoList format, as the saved line and the second window confirm.
        Child<QComboBox>(form, "formatList")->setCurrentIndex(1);
        Pick(form, "C_Keep", "1 - Keep all files, no sort");
        Child<QLineEdit>(form, "E_Template")->setText("my tpl");
        // Double quotes inside the text force the file to put single quotes around it.
        Child<QLineEdit>(form, "E_Banner")->setText("say \"hi\"");
        // The leading zero and the empty Max size below are deliberate: they are saved as 365 and
        // 0, so the text in the field and the text in the file differ.
        Child<QLineEdit>(form, "E_MaxDays")->setText("0365");
        Pick(form, "C_UseAKA", "3 - AKA 3");
        Child<QComboBox>(form, "C_LongDesc")->setCurrentIndex(4);
        Child<QLineEdit>(form, "E_MaxSize")->setText("");
        Child<QLineEdit>(form, "E_MaxFile")->setText("16383");
        Child<QComboBox>(form, "C_Convert")->setCurrentIndex(10);
        Pick(form, "C_Announce", "Yes");
        Pick(form, "C_DupeCheck", "No");
        // click() acts as a user would and also emits clicked, which setChecked does not. The box
        // comes before its text because a field whose box is off holds a placeholder.
        Child<QCheckBox>(form, "CB_OverwriteDesc")->click();
        Child<QLineEdit>(form, "E_Desc")->setText("Fixed description");
        Child<QCheckBox>(form, "CB_OverwriteGroup")->click();
        Child<QLineEdit>(form, "E_Group")->setText("7");
    }
    // With the boxes off, the description and group must show their placeholders again, and the
    // description field must be disabled.
    static bool OverwriteOff(const TImpForm& form) {
        const ImportOptions o = form.ReadOptions();
        return !o.CB_OverwriteDesc && !o.CB_OverwriteDest && !o.CB_OverwriteGroup &&
               o.E_Desc == kOutOfImportFile && o.E_Group == kGroupOutOfImportFile &&
               !Child<QLineEdit>(form, "E_Desc")->isEnabled();
    }

private slots:
    void init() {
        dir = std::make_unique<test::TempDir>();
        charset = std::make_unique<Charset>(CodePagePair{1252, 437});
        resolver = std::make_unique<PathResolver>(SystemFileSystem(), DriveMap{});
        dialogs = std::make_unique<ScriptedDialogs>();
        ini = dir->str() + "/kbl.ini";
        // A comment and a setting from outside [start], there to show that saving and forgetting
        // leave the rest of the file as it was.
        test::WriteText(ini, "# mine\noem-codepage = 850\n");
    }

    // Three windows in turn: the first saves, the second starts from the saved values, resets and
    // forgets them, and the third finds nothing saved.
    void savedValuesStartTheNextWindowUntilForgotten() {
        auto first = Window();
        QVERIFY(!Status(*first).contains("saved start values"));
        QVERIFY(!Child<QAction>(*first, "forgetStartValuesAction")->isEnabled());
        SetEverything(*first);
        Child<QAction>(*first, "saveStartValuesAction")->trigger();
        QCOMPARE(dialogs->shown, QStringList());
        QVERIFY(Status(*first).endsWith(" — saved start values"));
        QVERIFY(Child<QAction>(*first, "forgetStartValuesAction")->isEnabled());

        const std::string text = test::ReadText(ini);
        // The old text stays in front, and the new section follows after one blank line.
        QVERIFY2(text.starts_with("# mine\noem-codepage = 850\n\n[start]\nfiletype = utf-8\n"),
                 text.c_str());
        // Shows how values are written: "my tpl" gets quotes for its space and "0365" loses its
        // zero. SetEverything never touches security, so its line shows that unchanged values are
        // saved too.
        for (const char* line :
             {"format = echolist\n", "keep = 1\n", "template = \"my tpl\"\n",
              "banner = 'say \"hi\"'\n", "max-days = 365\n", "use-aka = 3\n", "long-desc = 4\n",
              "max-size = 0\n", "max-file = 16383\n", "convert = 10\n", "announce = yes\n",
              "dupe-check = no\n", "security = yes\n"}) {
            QVERIFY2(text.find(line) != std::string::npos, line);
        }
        // One import's own values, and the placeholders, are never saved.
        for (const char* never : {"\ndesc", "\ndest", "\ngroup", "Fixed", "<Ou"}) {
            // The leading line break in the keys ties the match to the start of a line; a bare
            // "desc" would be found in "long-desc".
            QVERIFY2(text.find(never) == std::string::npos, never);
        }

        // The first window still shows what was typed, so its values need adjusting before they
        // can serve as the expectation: the two numbers as the file spells them, and the Overwrite
        // boxes with their texts back at the built-in state.
        StartValues expected = first->CurrentStartValues();
        expected.options.E_MaxDays = "365";
        expected.options.E_MaxSize = "0";
        const ImportOptions builtIn = ImportOptions::StartValues();
        expected.options.CB_OverwriteDesc = expected.options.CB_OverwriteGroup = false;
        expected.options.E_Desc = builtIn.E_Desc;
        expected.options.E_Group = builtIn.E_Group;
        auto second = Window();
        QCOMPARE(dialogs->shown, QStringList());
        QVERIFY(second->CurrentStartValues().options == expected.options);
        QCOMPARE(second->CurrentStartValues().fileType, expected.fileType);
        QVERIFY(second->CurrentStartValues().format == ListFormat::EchoList);
        QVERIFY(OverwriteOff(*second));
        QVERIFY(Status(*second).endsWith(" — saved start values"));

        // Reset brings the built-in values back and leaves the file alone.
        Child<QLineEdit>(*second, "E_ImportFile")->setText("areas.txt");
        // Filename was filled just before to show that a reset keeps it, since it is not a start
        // value.
        Child<QAction>(*second, "resetStartValuesAction")->trigger();
        QVERIFY(second->CurrentStartValues() == StartValues::BuiltIn());
        QVERIFY(second->ReadOptions() == ImportOptions::StartValues());
        QCOMPARE(Child<QLineEdit>(*second, "E_ImportFile")->text(), QString("areas.txt"));
        // The status mark follows the values in the window, not the file, which still has its
        // section at this point.
        QVERIFY(!Status(*second).contains("saved start values"));
        QCOMPARE(test::ReadText(ini), text);

        // A disabled action ignores trigger(), so this also relies on the reset having left the
        // action enabled.
        Child<QAction>(*second, "forgetStartValuesAction")->trigger();
        QCOMPARE(dialogs->shown, QStringList());
        // Equal to the text init wrote, so the blank line added by the save is gone along with the
        // section.
        QCOMPARE(test::ReadText(ini), std::string("# mine\noem-codepage = 850\n"));
        QVERIFY(!Child<QAction>(*second, "forgetStartValuesAction")->isEnabled());
        auto third = Window();
        QVERIFY(third->ReadOptions() == ImportOptions::StartValues());
        QVERIFY(!Status(*third).contains("saved start values"));
    }

    // What its option would not take, or the file could not give back, is not saved at all.
    void valuesTheOptionsWouldNotTakeAreNotSaved_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("detail");
        QTest::newRow("no number") << "E_MaxDays"
                                   << "36 5"
                                   << "Max days takes a number from 0 to 1825, not '36 5'; the "
                                      "start values are not saved.";
        QTest::newRow("negative") << "E_MaxSize"
                                  << "-1"
                                  << "Max size takes a number from 0 to 65535, not '-1'; the "
                                     "start values are not saved.";
        // One character over the limit of 255.
        QTest::newRow("too long") << "E_Template" << QString(256, 'x')
                                  << "Template takes a text of at most 255 characters, not one "
                                     "of 256; the start values are not saved.";
        // With both kinds of quote in the text, neither can enclose it. %INI% stands for the
        // file's path, which is not known yet: QtTest builds the rows before init runs.
        QTest::newRow("both quotes") << "E_Banner"
                                     << "it's \"x\""
                                     << "The start values would not read back the same from "
                                        "%INI%; the start values are not saved.";
    }
    void valuesTheOptionsWouldNotTakeAreNotSaved() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, detail);
        auto form = Window();
        Child<QLineEdit>(*form, field.toLatin1().constData())->setText(text);
        Child<QAction>(*form, "saveStartValuesAction")->trigger();
        QCOMPARE(dialogs->shown, QStringList{"Error: Start values not saved!"});
        QCOMPARE(dialogs->details,
                 QStringList{detail.replace("%INI%", QString::fromStdString(ini))});
        // One refused value stops the whole save; the valid ones are not written either.
        QCOMPARE(test::ReadText(ini), std::string("# mine\noem-codepage = 850\n"));
        QVERIFY(!Status(*form).contains("saved start values"));
    }

    // With nothing saved, or no settings file at all, the window starts as it always has.
    void withNothingSavedTheWindowStartsAsBefore() {
        std::filesystem::remove(ini);
        auto form = Window();
        QVERIFY(form->CurrentStartValues() == StartValues::BuiltIn());
        QVERIFY(form->ReadOptions() == ImportOptions::StartValues());
        QVERIFY(!std::filesystem::exists(ini)); // showing writes nothing
        QVERIFY(!Status(*form).contains("saved start values"));

        // An empty store means there is no file to save to or forget from, so those two actions
        // are disabled. Reset needs no file and stays available.
        auto unsaved = Window(StartValuesStore{});
        QVERIFY(unsaved->ReadOptions() == ImportOptions::StartValues());
        for (const char* action : {"saveStartValuesAction", "forgetStartValuesAction"}) {
            QVERIFY(!Child<QAction>(*unsaved, action)->isEnabled());
        }
        QVERIFY(Child<QAction>(*unsaved, "resetStartValuesAction")->isEnabled());
        // A settings location without a file yields just such an empty store, which tests as
        // false.
        QVERIFY(!SettingsFileStartValues(SettingsLocation{SettingsSource::None, ""}));
    }

    // A settings file edited by hand into something it cannot take since the program started.
    void aSectionItCannotTakeIsSaidAndTheBuiltInValuesServe() {
        test::WriteText(ini, "[start]\nkeep = 1\nmaxdays = 365\n");
        auto form = Window();
        QCOMPARE(dialogs->shown, QStringList{"Error: Saved start values not read!"});
        QVERIFY(dialogs->details.front().startsWith(QString::fromStdString(ini) +
                                                    " line 3: unknown start value 'maxdays'"));
        QVERIFY(form->ReadOptions() == ImportOptions::StartValues());
        QVERIFY(!Status(*form).contains("saved start values"));
    }

    void screenshot() {
        auto form = Window();
        Child<QAction>(*form, "saveStartValuesAction")->trigger(); // every item offered
        QMenu* menu = Child<QMenu>(*form, "optionsMenu");
        // The item's rectangle is in the menu bar's coordinates, and popup wants global ones.
        const QRect item = form->menuBar()->actionGeometry(menu->menuAction());
        menu->popup(form->menuBar()->mapToGlobal(item.bottomLeft()));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // The open menu is a window of its own and missing from the form's picture, so it is
        // grabbed separately and painted in at its place. The painter has to end before the image
        // is saved.
        QImage shot = form->grab().toImage();
        QPainter painter(&shot);
        painter.drawPixmap(form->mapFromGlobal(menu->pos()), menu->grab());
        painter.end();
        menu->close();
        QDir().mkpath(KBL_SCREENSHOT_DIR);
        QVERIFY(shot.save(QString(KBL_SCREENSHOT_DIR) + "/options-menu.png"));
    }
};

QTEST_MAIN(StartValuesTest)
#include "StartValuesTest.moc"
