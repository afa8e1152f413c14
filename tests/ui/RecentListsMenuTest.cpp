#include "RecentListsMenu.h"

#include "RecentLists.h"
#include "TImpForm.h"
#include "support/Widgets.h"
#include "support/WindowFixture.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <filesystem>

using namespace kbl;
using namespace kbl::ui;
using kbl::test::Child;

class RecentListsMenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> window;
    test::TempDir& Dir() const { return *window->dir; }
    TImpForm& Form() const { return *window->form; }

    std::string Ini() const { return Dir() / "kbl.ini"; }
    QMenu* Menu() const { return Child<QMenu>(Form(), "recentListsMenu"); }
    // What the menu offers as it opens: each item's text, and a mark for one shown disabled.
    QStringList Offered() const {
        emit Menu()->aboutToShow();
        QStringList items;
        for (const QAction* action : Menu()->actions()) {
            items << action->text() + (action->isEnabled() ? "" : " (disabled)");
        }
        return items;
    }
    std::string List(const std::string& name) const {
        test::WriteText(Dir() / name, "NEW;new;c:\\new;1\r\n");
        return Dir() / name;
    }
    void Preview(const std::string& typed) {
        Child<QLineEdit>(Form(), "E_ImportFile")->setText(QString::fromStdString(typed));
        Child<QAction>(Form(), "previewAction")->trigger();
    }

private slots:
    void init() {
        window = std::make_unique<test::WindowFixture>();
        std::filesystem::create_directory(Dir() / "host");
        test::WriteBytes(Dir() / "host/FAREAS.KBN", {});
        window->Show(Dir() / "host/");
        Form().SetRecentLists(SettingsFileRecentLists({SettingsSource::CommandLine, Ini()}));
    }
    void cleanup() { window.reset(); }

    // Previews and imports put their lists first, each once, as the file system spells them
    // and with the whole path; a list that is gone shows disabled, and one chosen goes into
    // Filename.
    void listsReadComeFirstAndAGoneOneIsDisabled() {
        QCOMPARE(Offered(), QStringList{"(none) (disabled)"});
        const std::string a = List("a&b.txt");
        const std::string b = List("Fido.txt");
        Preview(a);
        Preview(Dir() / "FIDO.TXT"); // found as "Fido.txt"
        window->dialogs.answers = {true};
        Child<QLineEdit>(Form(), "E_ImportFile")->setText(QString::fromStdString(a));
        Child<QAction>(Form(), "Datenimportieren1")->trigger();
        QVERIFY2(window->dialogs.shown.last().startsWith("Information: Import complete."),
                 qPrintable(window->dialogs.shown.join('\n')));
        QCOMPARE(ReadRecentLists(SystemFileSystem(), Ini()), (std::vector<std::string>{a, b}));
        const QString qa = QString::fromStdString(a).replace("&", "&&");
        QCOMPARE(Offered(), (QStringList{"&1 " + qa, "&2 " + QString::fromStdString(b)}));

        std::filesystem::remove(b);
        QCOMPARE(Offered(),
                 (QStringList{"&1 " + qa, "&2 " + QString::fromStdString(b) + " (disabled)"}));
        Child<QLineEdit>(Form(), "E_ImportFile")->clear();
        Menu()->actions().front()->trigger();
        QCOMPARE(Child<QLineEdit>(Form(), "E_ImportFile")->text(), QString::fromStdString(a));
    }

    // Only a list that was read counts: not one that is missing, nor an import declined.
    void aListNotReadIsNotKept() {
        Preview(Dir() / "missing.txt");
        const std::string list = List("areas.txt");
        window->dialogs.answers = {false};
        Child<QLineEdit>(Form(), "E_ImportFile")->setText(QString::fromStdString(list));
        Child<QAction>(Form(), "Datenimportieren1")->trigger();
        QVERIFY(!test::Exists(Ini()));
        QCOMPARE(Offered(), QStringList{"(none) (disabled)"});
    }

    // A relative name is kept as the whole path it had when it was read.
    void aRelativeNameIsKeptWhole() {
        const std::string list = List("rel.txt");
        const QString before = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(Dir().str()));
        Preview("rel.txt");
        QDir::setCurrent(before);
        QCOMPARE(ReadRecentLists(SystemFileSystem(), Ini()), std::vector<std::string>{list});
    }

    // Under --no-config nothing is read or written.
    void withoutASettingsFileNothingIsKept() {
        test::WriteText(Ini(), "[recent]\nlist = /l/a.txt\n");
        Form().SetRecentLists(SettingsFileRecentLists({SettingsSource::None, ""}));
        Preview(List("areas.txt"));
        QCOMPARE(Offered(), QStringList{"(none) (disabled)"});
        QCOMPARE(test::ReadText(Ini()), std::string("[recent]\nlist = /l/a.txt\n"));
    }

    void screenshot() {
        QDir().mkpath(KBL_SCREENSHOT_DIR);
        Preview(List("other.txt"));
        Preview(List("fido areas.txt"));
        Menu()->popup(Form().mapToGlobal(QPoint(40, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(Menu()));
        QVERIFY(Menu()->grab().save(QString(KBL_SCREENSHOT_DIR) + "/recent-lists.png"));
        Menu()->hide();
    }
};

QTEST_MAIN(RecentListsMenuTest)
#include "RecentListsMenuTest.moc"
