/*
 * Drives the areas dialog through the main window, against a real database file in a temporary
 * host directory. Database builds the file's bytes, init puts them in place and shows the window,
 * and Open triggers the menu action. The tests then read the table back through Rows and the line
 * under it through Counts, so they check what the user sees rather than the dialog's internals.
 * Helpers that look up the table or label are used after Open.
 */
#include "AreasDialog.h"

#include "TImpForm.h"
#include "support/ExpectedRecord.h"
#include "support/Widgets.h"
#include "support/WindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>
#include <filesystem>
#include <fstream>

using namespace kbl;
using namespace kbl::ui;
using kbl::test::Child;

namespace {

struct Area {
    std::string tag, desc, dest; // DOS bytes
    std::uint8_t group = 0;
};

// Joins the records with nothing before or between them, so an area's place in the vector is its
// index in the file. The same bytes can therefore make a whole file or be appended to one.
std::vector<std::uint8_t> Database(const std::vector<Area>& areas) {
    std::vector<std::uint8_t> bytes;
    for (const Area& area : areas) {
        test::ExpectedRecord e;
        e.tag = area.tag;
        e.desc = area.desc;
        e.dest = area.dest;
        e.group = area.group;
        const auto record = e.Bytes();
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// The table's rows as the user sees them, one "cell|cell|…" a row, in the shown order.
QStringList Rows(const QTableView* table) {
    QStringList rows;
    // The view's own model is asked, so sorting and filtering are already applied to the row
    // numbers. Tests split the rows at '|' again, so test data must not contain that character.
    const QAbstractItemModel* model = table->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) {
            cells << model->index(r, c).data().toString();
        }
        rows << cells.join('|');
    }
    return rows;
}

} // namespace

// Qt Test calls init before and cleanup after each test function and each of its data rows, so a
// test may damage or extend the database without affecting the next one.
class AreasDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::WindowFixture> window;
    test::TempDir& Dir() const { return *window->dir; }
    TImpForm& Form() const { return *window->form; }

    // Ends in a slash, so file names can be appended directly.
    std::string Host() const { return Dir() / "host/"; }
    // The action has to return while the dialog is still open, since the lookup and the test's
    // remaining steps come after trigger.
    AreasDialog* Open() {
        Child<QAction>(Form(), "areasAction")->trigger();
        auto* dialog = Child<AreasDialog>(Form(), "AreasDialog");
        return dialog;
    }
    const QTableView* Table() const { return Child<QTableView>(Form(), "areasTable"); }
    QString Counts() const { return Child<QLabel>(Form(), "countsLabel")->text(); }

private slots:
    void init() {
        window = std::make_unique<test::WindowFixture>();
        std::filesystem::create_directory(Dir() / "host");
        // \x84 is ä in the DOS code page, so the table must decode it to show "Käse". The groups
        // 10, 9 and 200 tell number order from text order, which would put 10 and 200 before 9.
        test::WriteBytes(Dir() / "host/FAREAS.KBN",
                         Database({{"PC-UTIL", "K\x84se utilities", "C:\\PC\\", 10},
                                   {"FIDONEWS", "The news", "C:\\FN\\", 9},
                                   {"pcgames", "Games", "C:\\GAMES\\", 200}}));
        window->Show(Host());
    }
    void cleanup() { window.reset(); }

    // The columns of kbl-import --list, in the file's order, with the characters themselves.
    void showsTheDatabaseAsTheListingDoes() {
        Open();
        QCOMPARE(Rows(Table()), (QStringList{"0|PC-UTIL|10|C:\\PC\\|Käse utilities",
                                             "1|FIDONEWS|9|C:\\FN\\|The news",
                                             "2|pcgames|200|C:\\GAMES\\|Games"}));
        QStringList heads;
        for (int c = 0; c < Table()->model()->columnCount(); ++c) {
            heads << Table()->model()->headerData(c, Qt::Horizontal).toString();
        }
        QCOMPARE(heads, (QStringList{"Index", "Tag", "Group", "Destination", "Description"}));
        QCOMPARE(Counts(), QString::fromStdString("3 areas in " + Host() + "FAREAS.KBN"));
        QVERIFY(Table()->editTriggers() == QAbstractItemView::NoEditTriggers);
    }

    // Numbers sort as numbers (9 before 10), texts as texts.
    void sortsByTheClickedColumn_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("tags");
        QTest::newRow("group") << 2 << QStringList{"FIDONEWS", "PC-UTIL", "pcgames"};
        QTest::newRow("tag") << 1 << QStringList{"FIDONEWS", "PC-UTIL", "pcgames"};
        // Games, Käse utilities, The news: the reverse of the tag order, so a sort by the wrong
        // column is noticed.
        QTest::newRow("description") << 4 << QStringList{"pcgames", "PC-UTIL", "FIDONEWS"};
    }
    void sortsByTheClickedColumn() {
        QFETCH(int, column);
        QFETCH(QStringList, tags);
        Open();
        // Table() hands out a const pointer and sorting is not const; the widget itself is not a
        // const object, so the cast is allowed.
        const_cast<QTableView*>(Table())->sortByColumn(column, Qt::AscendingOrder);
        QStringList shown;
        for (const QString& row : Rows(Table())) {
            shown << row.section('|', 1, 1);
        }
        QCOMPARE(shown, tags);
    }

    // The tag pattern matches as --list --tag does (any case, * ? [...]); the search looks in
    // tag, description and destination; both narrow together.
    void aPatternAndASearchNarrowTheTable_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("indexes");
        QTest::newRow("all") << ""
                             << "" << QStringList{"0", "1", "2"};
        QTest::newRow("pc*") << "pc*"
                             << "" << QStringList{"0", "2"};
        QTest::newRow("exact, any case") << "fidonews"
                                         << "" << QStringList{"1"};
        QTest::newRow("a set") << "[A-F]*"
                               << "" << QStringList{"1"};
        QTest::newRow("one character") << "PC?UTIL"
                                       << "" << QStringList{"0"};
        QTest::newRow("no match") << "X*"
                                  << "" << QStringList{};
        // The capital Ä must find the small one, so ignoring case has to work beyond ASCII.
        QTest::newRow("search in a description") << ""
                                                 << "KÄSE" << QStringList{"0"};
        // The backslash limits the match to the destination C:\GAMES\; without it the tag and the
        // description would match too.
        QTest::newRow("search in a destination") << ""
                                                 << "games\\" << QStringList{"2"};
        // The pattern leaves areas 0 and 2, but "news" occurs only in area 1, so nothing remains.
        QTest::newRow("both") << "PC*"
                              << "news" << QStringList{};
    }
    void aPatternAndASearchNarrowTheTable() {
        QFETCH(QString, pattern);
        QFETCH(QString, search);
        QFETCH(QStringList, indexes);
        Open();
        // The rows are read straight after these calls without waiting, so the filter must take
        // effect at once.
        Child<QLineEdit>(Form(), "tagPatternField")->setText(pattern);
        Child<QLineEdit>(Form(), "searchField")->setText(search);
        QStringList shown;
        for (const QString& row : Rows(Table())) {
            shown << row.section('|', 0, 0);
        }
        QCOMPARE(shown, indexes);
        const QString all = QString::fromStdString(" in " + Host() + "FAREAS.KBN");
        // The count is filled in before the path is added, so a percent sign in the path cannot be
        // taken for a placeholder.
        QCOMPARE(Counts(), indexes.size() == 3
                               ? "3 areas" + all
                               : QString("%1 of 3 areas").arg(indexes.size()) + all);
    }

    // As the status bar does: an area another program appends shows, and so does the database
    // of another host directory.
    void followsTheFile() {
        Open();
        {
            // The inner block closes the stream, which flushes the record to disk before the wait
            // below. Append mode puts it after the three existing records, hence index 3.
            std::ofstream out(Dir() / "host/FAREAS.KBN", std::ios::binary | std::ios::app);
            const auto record = Database({{"NEWAREA", "New", "C:\\NEW\\", 1}});
            out.write(reinterpret_cast<const char*>(record.data()), std::streamsize(record.size()));
        }
        // The change is noticed in the event loop, so the row count is polled instead of compared
        // once.
        QTRY_COMPARE(Table()->model()->rowCount(), 4);
        QCOMPARE(Rows(Table()).last(), QString("3|NEWAREA|1|C:\\NEW\\|New"));

        std::filesystem::create_directory(Dir() / "other");
        test::WriteBytes(Dir() / "other/FAREAS.KBN", Database({{"OTHER", "", "", 0}}));
        // Answers the folder selection that the next action asks for.
        window->dialogs.pickDir = QString::fromStdString(Dir() / "other");
        Child<QAction>(Form(), "hostDirectoryAction")->trigger();
        QCOMPARE(Rows(Table()), QStringList{"0|OTHER|0||"});
    }

    // What keeps the table from showing the file is said under it, and no box comes up.
    void whatCannotBeReadIsSaidUnderTheTable_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("rows");
        QTest::newRow("no database") << "remove"
                                     << "FAREAS.KBN" << 0;
        QTest::newRow("a folder in its place") << "folder"
                                               << "FAREAS.KBN" << 0;
        // Unlike the other two cases the file stays readable, so the three rows remain beside the
        // message.
        QTest::newRow("the busy flag") << "busy"
                                       << "KOBRAN.BSY is present" << 3;
    }
    void whatCannotBeReadIsSaidUnderTheTable() {
        QFETCH(QString, damage);
        QFETCH(QString, said);
        QFETCH(int, rows);
        const std::string database = Dir() / "host/FAREAS.KBN";
        // The window has already been shown with a good file; the damage comes before the dialog
        // opens.
        if (damage == "remove") {
            std::filesystem::remove(database);
        } else if (damage == "folder") {
            std::filesystem::remove(database);
            std::filesystem::create_directory(database);
        } else {
            test::WriteText(Dir() / "host/KOBRAN.BSY", "");
        }
        Open();
        QCOMPARE(Table()->model()->rowCount(), rows);
        QVERIFY2(Counts().contains(said), qPrintable(Counts()));
        QVERIFY(window->dialogs.shown.isEmpty());
    }

    void screenshot() {
        // Saving a picture does not create missing folders.
        QDir().mkpath(KBL_SCREENSHOT_DIR);
        AreasDialog* dialog = Open();
        Child<QLineEdit>(Form(), "tagPatternField")->setText("PC*");
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(dialog->grab().save(QString(KBL_SCREENSHOT_DIR) + "/areas.png"));
    }
};

// The Q_OBJECT class lives in a .cpp file, so moc's output for it must be included below; without
// it the meta-object code would be missing at link time.
QTEST_MAIN(AreasDialogTest)
#include "AreasDialogTest.moc"
