/*
 * Sends drag events by hand to the main window and checks what it makes of a drop. DroppedEntryOf
 * is tested directly with a table of URLs, while the other tests go through DropOn and a real
 * TImpForm, so that acceptance, questions and the resulting field or directory are seen together.
 * Each test gets a new WindowFixture from init; its dialogs are given their answers before the
 * drop and record what was asked. The form's reaction is waited for with the QTRY macros, since it
 * need not be finished when the drop event returns.
 */
#include "ListDrop.h"

#include "TImpForm.h"
#include "support/PackedList.h"
#include "support/Widgets.h"
#include "support/WindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QtTest>

using namespace kbl;
using namespace kbl::ui;
using kbl::test::Child;

namespace {

// The caller owns the result. Drag events only borrow their mime data, so each test holds it in a
// unique_ptr that outlives the calls to DropOn.
QMimeData* UrlsOf(const QList<QUrl>& urls) {
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

QUrl Local(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path));
}

// A drag from outside that enters `target` at its middle, moves there and is dropped; answers
// whether the window took it.
bool DropOn(QWidget* target, QMimeData* data) {
    // The events carry positions in the target's own coordinates. Enter, move and drop have to
    // come in this order, and a refusal at one step ends the drag as it would for a user.
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

class ListDropTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> window;
    // The directories handed to the callback given to Show, in order. The callback answers with an
    // empty optional, and the window then goes on to use the folder.
    std::vector<std::string> saved;
    test::TempDir& Dir() const { return *window->dir; }
    TImpForm& Form() const { return *window->form; }

private slots:
    // Runs before every test function and again before each data row. The list of saved
    // directories belongs to the test object and not to the fixture, so it has to be emptied by
    // hand.
    void init() {
        window = std::make_unique<test::WindowFixture>();
        saved.clear();
        window->Show(Dir().hostPath(), [this](const std::string& directory) {
            saved.push_back(directory);
            return std::optional<std::string>();
        });
    }
    void cleanup() { window.reset(); }

    void whatADropMeans_data() {
        QTest::addColumn<QString>("entries"); // names under the folder, ',' between them
        QTest::addColumn<bool>("onStatusBar");
        QTest::addColumn<int>("kind"); // -1 not taken
        // The kinds travel as ints so that -1 can stand beside them in the same column.
        const int list = static_cast<int>(DroppedEntry::Kind::List);
        const int host = static_cast<int>(DroppedEntry::Kind::HostDirectory);
        QTest::newRow("a file anywhere") << "areas.txt" << false << list;
        QTest::newRow("a file on the status bar") << "areas.txt" << true << list;
        QTest::newRow("a folder on the status bar") << "kobran" << true << host;
        QTest::newRow("a folder elsewhere") << "kobran" << false << -1;
        // Both files exist, so it is their number alone that gets the drop refused.
        QTest::newRow("two files") << "areas.txt,more.txt" << false << -1;
        // No test writes this name: the URL is local and well formed but leads to nothing.
        QTest::newRow("a file gone meanwhile") << "gone.txt" << false << -1;
        QTest::newRow("a web page") << "http://example.org/areas.txt" << false << -1;
    }
    void whatADropMeans() {
        QFETCH(QString, entries);
        QFETCH(bool, onStatusBar);
        QFETCH(int, kind);
        // Every row finds the same two files and one folder, so rows differ only in what is
        // dropped and where.
        test::WriteText(Dir() / "areas.txt", "A;a;c:\\a;1\n");
        test::WriteText(Dir() / "more.txt", "B;b;c:\\b;1\n");
        std::filesystem::create_directory(Dir() / "kobran");
        QList<QUrl> urls;
        for (const QString& entry : entries.split(',')) {
            // An entry with a web scheme is kept as a remote URL; any other is joined to the test
            // folder and made a file URL.
            urls << (entry.startsWith("http") ? QUrl(entry) : Local(Dir() / entry.toStdString()));
        }
        const std::unique_ptr<QMimeData> data(UrlsOf(urls));
        const auto entry = DroppedEntryOf(data.get(), onStatusBar);
        QCOMPARE(entry ? static_cast<int>(entry->kind) : -1, kind);
        if (entry) {
            QCOMPARE(entry->path, urls.front().toLocalFile());
        }
    }

    // Dropped on Filename itself, the list's name goes in, not its URL as text.
    void aDroppedListGoesIntoFilename() {
        // The space matters: a URL can write it as %20, so a field filled from the URL's text
        // would not match the path.
        const std::string list = Dir() / "fido areas.txt";
        test::WriteText(list, "A;a;c:\\a;1\n");
        auto* field = Child<QLineEdit>(Form(), "E_ImportFile");
        const std::unique_ptr<QMimeData> data(UrlsOf({Local(list)}));
        QVERIFY(DropOn(field, data.get()));
        QTRY_COMPARE(field->text(), QString::fromStdString(list));
        QVERIFY(window->dialogs.shown.isEmpty());
    }

    // The same checks as Browse: an archive of several files asks which one is the list, and
    // a cancel leaves Filename as it was.
    void aDroppedArchiveAsksForItsList() {
        const std::string zip = Dir() / "lists.zip";
        // Two members leave the choice open, which is what brings up the question.
        test::WritePacked(zip, test::Packing::Zip, {{"A.TXT", "A;a;c:\\a;1\n"}, {"B.TXT", "B\n"}});
        auto* field = Child<QLineEdit>(Form(), "E_ImportFile");
        field->setText("before.txt");
        const std::unique_ptr<QMimeData> data(UrlsOf({Local(zip)}));
        QVERIFY(DropOn(Child<QWidget>(Form(), "TabbedNotebook1"), data.get()));
        // Waiting for the question comes first. The field already holds "before.txt", so checking
        // it at once would pass before the drop had been dealt with.
        QTRY_COMPARE(window->dialogs.memberChoices.size(), std::size_t{1});
        QCOMPARE(field->text(), QString("before.txt"));
        window->dialogs.pickMember = "B.TXT";
        QVERIFY(DropOn(Child<QWidget>(Form(), "TabbedNotebook1"), data.get()));
        // Filename receives the path of the archive, not the name of the member picked.
        QTRY_COMPARE(field->text(), QString::fromStdString(zip));
        // The count runs over both drops, one question each: the earlier choice is not reused.
        QCOMPARE(window->dialogs.memberChoices.size(), std::size_t{2});
    }

    void aFolderOnTheStatusBarIsAskedForFirst_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void aFolderOnTheStatusBarIsAskedForFirst() {
        QFETCH(bool, answer);
        const std::string other = Dir() / "other";
        std::filesystem::create_directory(other);
        window->dialogs.answers = {answer};
        const std::unique_ptr<QMimeData> data(UrlsOf({Local(other)}));
        auto* status = Child<QLabel>(Form(), "Panel1");
        QVERIFY(DropOn(status, data.get()));
        QTRY_COMPARE(window->dialogs.shown.size(), 1);
        QCOMPARE(window->dialogs.shown.front(),
                 QString("Question: Use %1 as the Kobran directory? The window then works on "
                         "the FAREAS.KBN there.")
                     .arg(QString::fromStdString(other)));
        // The question is preset to No, so a stray Enter does not switch directories.
        QCOMPARE(window->dialogs.presets, std::vector<DefaultAnswer>{DefaultAnswer::No});
        // The form keeps its path with a closing slash, while the callback gets the folder without
        // one: "other/" against "other".
        const std::string expected = answer ? other + "/" : Dir().hostPath();
        QCOMPARE(Form().hostPath(), expected);
        QCOMPARE(saved, answer ? std::vector<std::string>{other} : std::vector<std::string>{});
        QVERIFY(status->toolTip().contains(QString::fromStdString(expected)));
    }

    // A folder dropped anywhere but on the status bar is no list and not taken.
    void aFolderElsewhereIsRefused() {
        const std::unique_ptr<QMimeData> data(UrlsOf({Local(Dir().str())}));
        QVERIFY(!DropOn(Child<QLineEdit>(Form(), "E_ImportFile"), data.get()));
        // There is no event to wait for when nothing should happen, so the event loop runs for 20
        // ms to let a late dialog show itself.
        QTest::qWait(20);
        QVERIFY(window->dialogs.shown.isEmpty());
        QCOMPARE(Child<QLineEdit>(Form(), "E_ImportFile")->text(), QString());
    }
};

QTEST_MAIN(ListDropTest)
#include "ListDropTest.moc"
