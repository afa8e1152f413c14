/*
 * Checks the preview dialog of a list import by comparing what its widgets show with what a small
 * list must give. Before each test, init() writes a database and a list through the host fixture,
 * has the import previewed and keeps the result in a shared member. A test builds a form from that
 * result, or from a preview of a list of its own, then works the widgets by object name and reads
 * back texts, rows, sizes and dialog results. Rows are read through the table's model, so they
 * come in the order shown, after filter, search and sorting.
 */
#include "TPreviewForm.h"

#include "PreviewPass.h"
#include "PreviewTableModel.h"
#include "support/HostFixture.h"
#include "support/Widgets.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QtTest>

using namespace kbl;
using namespace kbl::ui;
using kbl::test::Child;

// QtTest runs the private slots in the order they are declared, with init() before each run,
// including each row of a test that has a _data slot. The helpers above the slots are not run as
// tests themselves.
class TPreviewFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::HostFixture> f;
    // Made afresh by init() from areas.txt. Tests that need another list make a local
    // PreviewResult, so the line numbers expected from this one hold in every test that uses it.
    PreviewResult preview;

    QString Cell(TPreviewForm& form, int row, int column, int role = Qt::DisplayRole) {
        return Child<QTableView>(form, "rowsTable")
            ->model()
            ->data(Child<QTableView>(form, "rowsTable")->model()->index(row, column), role)
            .toString();
    }
    // Collects one column from top to bottom, so a single comparison checks both which rows are
    // left and their order. A table without rows gives an empty list.
    QStringList Column(TPreviewForm& form, int column) {
        QStringList shown;
        for (int row = 0; row < Child<QTableView>(form, "rowsTable")->model()->rowCount(); ++row) {
            shown << Cell(form, row, column);
        }
        return shown;
    }
    // Previews a list given as bytes, with the starting options and the same database, in which
    // OLD is already an area. It writes other.txt, which leaves areas.txt and the shared preview
    // alone; a second call in one test overwrites the file, but not the result already returned.
    PreviewResult PreviewOf(const std::string& list) {
        test::WriteText(f->Path("other.txt"), list);
        const auto result = f->PreviewList("other.txt", "DOS ASCII", ImportOptions::StartValues());
        return result.preview;
    }
    // QVERIFY returns only from the function it stands in, so a picture that can't be saved marks
    // the test as failed while the calling test goes on with its next line.
    static void Screenshot(QWidget& window, const char* name) {
        QDir().mkpath(KBL_SCREENSHOT_DIR);
        QVERIFY(window.grab().save(QString(KBL_SCREENSHOT_DIR) + "/" + name));
    }

private slots:
    void init() {
        // The new fixture is built before the assignment destroys the one of the previous test, so
        // for a moment both exist.
        f = std::make_unique<test::HostFixture>();
        f->WriteDatabase({"OLD"});
        test::WriteText(f->Path("areas.txt"), "new;PC utilities;c:\\files\\pcutil;300\r\n"
                                              "old;Old;c:\\old;1\r\n"
                                              "\r\n"
                                              "NEW;Again;c:\\x;2\r\n"
                                              "bad line\r\n"
                                              "games;Games;c:\\verylongname;7\r\n");
        ImportOptions options = ImportOptions::StartValues();
        // Thirteen characters, of which eight are kept as TOOLONGB. This gives the warning that
        // belongs to the whole run and not to a line of the list.
        options.E_Banner = "TOOLONGBANNER";
        const auto result = f->PreviewList("areas.txt", "DOS ASCII", options);
        // If this fails, QtTest skips the test function, so no test goes on with a preview that
        // was not made.
        QVERIFY(!result.failure);
        preview = result.preview;
    }

    // The window has to be shown first, because isVisible() is true for a child only when its
    // window is visible too. isHidden() asks whether the widget itself was hidden.
    void countsRunWarningsAndRows() {
        TPreviewForm form(preview, f->charset);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QString("Preview"));
        QCOMPARE(Child<QLabel>(form, "formatLabel")->text(),
                 QString("List format: semicolon    File type: dos"));
        QVERIFY(
            Child<QPlainTextEdit>(form, "directoriesText")->isHidden()); // no directories asked for
        // The six lines add up: 1 and 6 are new, 2 exists, 4 is a duplicate, 3 is blank and 5 is
        // bad. The two lines with warnings are 1, for its group, and 6, for its destination; the
        // bad line is counted as bad only, although its Warnings cell has text.
        QCOMPARE(Child<QLabel>(form, "countsLabel")->text(),
                 QString("New: 2    Existing: 1    Duplicates: 1    Blank: 1    Comments: 0"
                         "    Bad: 1    Lines with warnings: 2"));
        QVERIFY(Child<QLabel>(form, "runWarningsLabel")->isVisible());
        QCOMPARE(Child<QLabel>(form, "runWarningsLabel")->text(),
                 QString("For every new area:\n    banner-cut: banner cut to 8 characters: "
                         "\"TOOLONGB\""));
        QCOMPARE(Child<QTableView>(form, "rowsTable")->model()->rowCount(),
                 5); // the blank line has no row
        QCOMPARE(Child<QTableView>(form, "rowsTable")->model()->columnCount(), 7);
        // The order here is the order of the model's columns, and the loop over the first row
        // below relies on it through plain column numbers.
        const QStringList headers{"Line",        "Tag",   "Status",  "Description",
                                  "Destination", "Group", "Warnings"};
        for (int column = 0; column < 7; ++column) {
            QCOMPARE(Child<QTableView>(form, "rowsTable")
                         ->model()
                         ->headerData(column, Qt::Horizontal)
                         .toString(),
                     headers[column]);
        }
        // Shows how a line changes on its way into the table: the tag and destination are put in
        // capitals, the destination gets a closing backslash, and group 300 becomes 300 - 256 =
        // 44. The banner warning is not repeated here, since it stands above the table.
        const QStringList first{"1",
                                "NEW",
                                "new",
                                "PC utilities",
                                "C:\\FILES\\PCUTIL\\",
                                "44",
                                "group-wrapped: group 300 is stored as 44"};
        for (int column = 0; column < 7; ++column) {
            QCOMPARE(Cell(form, 0, column), first[column]);
        }
        // An existing or duplicate line stores nothing: only its tag shows.
        for (const int row : {1, 2}) {
            QCOMPARE(Cell(form, row, PreviewTableModel::Tag), row == 1 ? QString("OLD") : "NEW");
            for (const int column :
                 {PreviewTableModel::Desc, PreviewTableModel::Dest, PreviewTableModel::Group}) {
                QCOMPARE(Cell(form, row, column), QString());
            }
        }
        // The duplicate names the line of the list, 1, and not the table row, 0.
        QCOMPARE(Cell(form, 2, PreviewTableModel::Status), QString("duplicate of line 1"));
        QCOMPARE(Cell(form, 3, PreviewTableModel::Status), QString("bad"));
        QCOMPARE(Cell(form, 3, PreviewTableModel::Group), QString());
        // A bad row shows the tag it starts with (cut as a tag is), the line as read, and why
        // the import stops there.
        QCOMPARE(Cell(form, 3, PreviewTableModel::Tag), QString("BADLINE"));
        QCOMPARE(Cell(form, 3, PreviewTableModel::Desc), QString("bad line"));
        QCOMPARE(Cell(form, 3, PreviewTableModel::Warnings),
                 QString("0 semicolons, not 3: tag;description;destination;group"));
        // A tag already there keeps its own destination: none is shown for it.
        QCOMPARE(Cell(form, 1, PreviewTableModel::Dest), QString());
        QCOMPARE(Cell(form, 2, PreviewTableModel::Dest), QString());
        QCOMPARE(Cell(form, 4, PreviewTableModel::Warnings, Qt::ToolTipRole),
                 QString("dest-not-dos: \"VERYLONGNAME\" in the destination is not a DOS name"));
    }

    void formatAndDirectoriesToBeMadeAreShown() {
        test::WriteText(f->Path("fido.na"), "PCUTIL PC utilities\r\nGAMES Games\r\n");
        ImportOptions options = ImportOptions::StartValues();
        options.CB_OverwriteDest = true;
        // The lines of this list hold only a tag and a description, so the destinations come from
        // this pattern: the tags PCUTIL and GAMES give FILES\PCUTIL and FILES\GAMES.
        options.E_Dest = "FILES\\%DOSNAME%";
        const auto result =
            f->PreviewList("fido.na", {"DOS ASCII", options, true, ListFormat::EchoList, true});
        QVERIFY(!result.failure);
        TPreviewForm form(result.preview, f->charset);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(Child<QLabel>(form, "formatLabel")->text(),
                 QString("List format: echolist    File type: dos"));
        QVERIFY(Child<QPlainTextEdit>(form, "directoriesText")->isVisible());
        const QString directories = Child<QPlainTextEdit>(form, "directoriesText")->toPlainText();
        // Two areas, yet three directories, which fits FILES being counted once as the parent of
        // both. Only the start of the text and the ends of the paths are checked, so whatever
        // stands before FILES doesn't matter.
        QVERIFY2(directories.startsWith("Directories that would be created: 3, not created: 0"),
                 qPrintable(directories));
        QVERIFY(directories.contains("FILES\\PCUTIL"));
        QVERIFY(directories.contains("FILES\\GAMES"));
    }

    // What the list looks like is no value every new area gets: it has a caption of its own.
    void warningsOfTheWholeListStandApart() {
        // The bytes C3 BC are one letter, u with two dots, in UTF-8, but the list is previewed as
        // DOS ASCII. That mismatch brings the list-utf8 warning, and the long banner adds the
        // second one, so that both captions appear together and their order is checked.
        test::WriteText(f->Path("utf8.txt"), "m\xC3\xBCsik;;;\r\n");
        ImportOptions options = ImportOptions::StartValues();
        options.E_Banner = "TOOLONGBANNER";
        const auto result = f->PreviewList("utf8.txt", "DOS ASCII", options);
        QVERIFY(!result.failure);
        // The form is never shown here: the label already has its text once the constructor is
        // done.
        TPreviewForm form(result.preview, f->charset);
        QCOMPARE(Child<QLabel>(form, "runWarningsLabel")->text(),
                 QString("Of the list as a whole:\n    list-utf8: the list looks like UTF-8; is it "
                         "--filetype utf-8?\nFor every new area:\n    banner-cut: banner cut to 8 "
                         "characters: \"TOOLONGB\""));
    }

    void filterNarrowsTheTable_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("all") << 0 << QStringList{"1", "2", "4", "5", "6"};
        QTest::newRow("new") << 1 << QStringList{"1", "6"};
        QTest::newRow("existing") << 2 << QStringList{"2"};
        QTest::newRow("duplicates") << 3 << QStringList{"4"};
        QTest::newRow("with warnings") << 4 << QStringList{"1", "6"};
        QTest::newRow("bad lines") << 5 << QStringList{"5"};
    }
    void filterNarrowsTheTable() {
        QFETCH(int, filter);
        QFETCH(QStringList, lines);
        TPreviewForm form(preview, f->charset);
        // The tests choose filters by index, so a new entry in the middle of the list would shift
        // the meaning of the numbers used here and in the tests below.
        QCOMPARE(Child<QComboBox>(form, "filterList")->count(), 6);
        Child<QComboBox>(form, "filterList")->setCurrentIndex(filter);
        QStringList shown;
        for (int row = 0; row < Child<QTableView>(form, "rowsTable")->model()->rowCount(); ++row) {
            shown << Cell(form, row, PreviewTableModel::Line);
        }
        QCOMPARE(shown, lines);
    }

    // The cases cover the tag, the description, the destination and the text of a bad line. What
    // is expected is the full set of lines found, so a match in a column not meant would show up
    // as an extra number.
    void searchNarrowsTheTable_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("a tag, any case") << "gam" << QStringList{"6"};
        QTest::newRow("a description") << "utilities" << QStringList{"1"};
        // A duplicate stores nothing, so its description is neither shown nor found.
        QTest::newRow("a duplicate's description") << "again" << QStringList{};
        QTest::newRow("a destination") << "PCUTIL" << QStringList{"1"};
        QTest::newRow("a bad line's text") << "bad l" << QStringList{"5"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
        QTest::newRow("emptied") << "" << QStringList{"1", "2", "4", "5", "6"};
    }
    void searchNarrowsTheTable() {
        QFETCH(QString, search);
        QFETCH(QStringList, lines);
        TPreviewForm form(preview, f->charset);
        // A line edit reports a change only when its text differs. Without this first text the
        // "emptied" case would set an empty field to empty, and nothing would be searched anew.
        Child<QLineEdit>(form, "searchField")->setText("x");
        Child<QLineEdit>(form, "searchField")->setText(search);
        QCOMPARE(Column(form, PreviewTableModel::Line), lines);
        // The filter of statuses and the search narrow together.
        Child<QComboBox>(form, "filterList")->setCurrentIndex(1); // new
        QStringList newOnes;
        for (const QString& line : lines) {
            if (line == "1" || line == "6") {
                newOnes << line;
            }
        }
        QCOMPARE(Column(form, PreviewTableModel::Line), newOnes);
    }

    // Letters beyond ASCII are found as shown, in any case.
    void searchFindsLettersOfTheCodePage() {
        // Byte 84 hex is a with two dots in the DOS code pages 437 and 850. The tag is written
        // with a plain a, so only the decoded description can match the searches below.
        const PreviewResult letters = PreviewOf("kase;K\x84se;;\r\nother;Other;;\r\n");
        TPreviewForm form(letters, f->charset);
        auto* search = Child<QLineEdit>(form, "searchField");
        for (const QString& text : {QString("\u00e4"), QString("\u00c4S"), QString("K\u00c4")}) {
            search->setText(text);
            QCOMPARE(Column(form, PreviewTableModel::Line), QStringList{"1"});
        }
        // Another letter beyond ASCII, which the list doesn't hold: it must not match just because
        // it is not ASCII.
        search->setText("\u00f6");
        QCOMPARE(Column(form, PreviewTableModel::Line), QStringList{});
    }

    void headersSort_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("line, descending")
            << int(PreviewTableModel::Line) << int(Qt::DescendingOrder)
            << QStringList{"6", "5", "4", "2", "1"};
        QTest::newRow("tag") << int(PreviewTableModel::Tag) << int(Qt::AscendingOrder)
                             << QStringList{"5", "6", "1", "4", "2"};
        QTest::newRow("group as a number")
            << int(PreviewTableModel::Group) << int(Qt::DescendingOrder)
            << QStringList{"1", "6", "2", "4", "5"};
        QTest::newRow("status") << int(PreviewTableModel::Status) << int(Qt::AscendingOrder)
                                << QStringList{"1", "6", "2", "4", "5"};
    }
    void headersSort() {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, lines);
        TPreviewForm form(preview, f->charset);
        QCOMPARE(Column(form, PreviewTableModel::Line), (QStringList{"1", "2", "4", "5", "6"}));
        // Setting the indicator makes the header send the signal that sorts the table, so no click
        // at a computed position is needed.
        Child<QTableView>(form, "rowsTable")
            ->horizontalHeader()
            ->setSortIndicator(column, Qt::SortOrder(order));
        QCOMPARE(Column(form, PreviewTableModel::Line), lines);
        // The order stays through a search and a change of the filter.
        Child<QLineEdit>(form, "searchField")->setText("zzz");
        Child<QLineEdit>(form, "searchField")->clear();
        Child<QComboBox>(form, "filterList")->setCurrentIndex(1);
        Child<QComboBox>(form, "filterList")->setCurrentIndex(0);
        QCOMPARE(Column(form, PreviewTableModel::Line), lines);
    }

    // While the list has a bad line, the import would stop there: Start Import waits and says
    // why, and the first bad line is a click away whatever the filter and search hide.
    void aBadLineHoldsTheImportAndIsFound() {
        TPreviewForm form(preview, f->charset);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* start = Child<QPushButton>(form, "startImportButton");
        QVERIFY(!start->isEnabled());
        QCOMPARE(start->toolTip(), QString("The import would stop at line 5: 0 semicolons, not 3: "
                                           "tag;description;destination;group. Correct the list "
                                           "first."));
        auto* table = Child<QTableView>(form, "rowsTable");
        Child<QComboBox>(form, "filterList")->setCurrentIndex(1); // new: hides it
        Child<QLineEdit>(form, "searchField")->setText("games");
        Child<QLineEdit>(form, "searchField")->setText("bad");
        QTest::mouseClick(Child<QPushButton>(form, "firstBadButton"), Qt::LeftButton);
        // The filter on new lines hid the bad one, so the button has to move it to entry 5, the
        // bad lines.
        QCOMPARE(Child<QComboBox>(form, "filterList")->currentIndex(), 5);
        // The current cell may be in any column, so the line number is read from the Line column
        // of its row.
        QCOMPARE(table->currentIndex().siblingAtColumn(PreviewTableModel::Line).data().toString(),
                 QString("5"));
        QVERIFY(table->hasFocus());
        // Hidden by the search alone, the search is emptied.
        Child<QComboBox>(form, "filterList")->setCurrentIndex(0);
        Child<QLineEdit>(form, "searchField")->setText("games");
        table->clearSelection();
        QTest::mouseDClick(Child<QLabel>(form, "countsLabel"), Qt::LeftButton);
        QCOMPARE(Child<QLineEdit>(form, "searchField")->text(), QString());
        QCOMPARE(Child<QComboBox>(form, "filterList")->currentIndex(), 0);
        QCOMPARE(table->currentIndex().siblingAtColumn(PreviewTableModel::Line).data().toString(),
                 QString("5"));
        Child<QComboBox>(form, "filterList")->setCurrentIndex(5);
        Screenshot(form, "preview-bad-lines.png");

        // Three semicolons are enough for a good line, even with nothing but a tag. With no bad
        // line the import can start, the tooltip is empty and there is nothing for the other
        // button to go to.
        const PreviewResult good = PreviewOf("a;;;\r\nb;;;\r\n");
        TPreviewForm clean(good, f->charset);
        QVERIFY(Child<QPushButton>(clean, "startImportButton")->isEnabled());
        QVERIFY(Child<QPushButton>(clean, "startImportButton")->toolTip().isEmpty());
        QVERIFY(!Child<QPushButton>(clean, "firstBadButton")->isEnabled());
    }

    // A line number of six digits and the status that names it are shown whole.
    void columnsFitWhatTheyHold() {
        std::string list(100000, '\n');
        list += "one;;;\nONE;;;\n";
        const PreviewResult big = PreviewOf(list);
        TPreviewForm form(big, f->charset);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* table = Child<QTableView>(form, "rowsTable");
        const QFontMetrics metrics = table->fontMetrics();
        QCOMPARE(Cell(form, 1, PreviewTableModel::Status), QString("duplicate of line 100001"));
        // Widths are measured in the table's own font, so the check holds for any font or scale.
        // The column must be wider than the bare text.
        QVERIFY(table->columnWidth(PreviewTableModel::Line) > metrics.horizontalAdvance("100002"));
        QVERIFY(table->columnWidth(PreviewTableModel::Status) >
                metrics.horizontalAdvance("duplicate of line 100001"));
        Screenshot(form, "preview-wide-columns.png");
    }

    // Most of a small screen, wholly on it; moved and sized by the user, it opens there again
    // while the program runs.
    void fitsTheScreenAndKeepsItsPlace() {
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        QRect left;
        {
            TPreviewForm form(preview, f->charset);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            // The frame is included, since a title bar beyond the edge would leave the window only
            // partly on the screen.
            QVERIFY2(room.contains(form.frameGeometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                         .arg(form.x())
                                                                         .arg(form.y())
                                                                         .arg(form.width())
                                                                         .arg(form.height())));
            QVERIFY(form.width() >= room.width() / 2);
            // Its least size leaves room for a frame on 1280x800 at scale factor 2.
            QVERIFY2(form.minimumSizeHint().width() <= 620 &&
                         form.minimumSizeHint().height() <= 360,
                     qPrintable(QString("%1x%2")
                                    .arg(form.minimumSizeHint().width())
                                    .arg(form.minimumSizeHint().height())));
            // A place and size set on purpose, so that the second form can match them only by
            // having kept them. Both geometries are taken without the frame.
            form.setGeometry(room.x() + 20, room.y() + 30, 700, 450);
            left = form.geometry();
            QTest::mouseClick(Child<QPushButton>(form, "closeButton"), Qt::LeftButton);
        }
        TPreviewForm again(preview, f->charset);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.geometry(), left);
        again.reject();
    }

    void buttonsCloseItOneWayOrTheOther() {
        // Start Import needs a list the import takes whole.
        const PreviewResult clean = PreviewOf("a;;;\r\nold;;;\r\n");
        TPreviewForm start(clean, f->charset);
        start.show();
        QTest::mouseClick(Child<QPushButton>(start, "startImportButton"), Qt::LeftButton);
        QCOMPARE(start.result(), int(QDialog::Accepted));
        QCOMPARE(Child<QPushButton>(start, "startImportButton")->text(), QString("Start &Import"));

        TPreviewForm close(preview, f->charset);
        close.show();
        QVERIFY(QTest::qWaitForWindowExposed(&close));
        // Enter closes: starting an import takes its own button.
        QTest::keyClick(&close, Qt::Key_Return);
        QCOMPARE(close.result(), int(QDialog::Rejected));
        QCOMPARE(Child<QPushButton>(close, "closeButton")->text(), QString("Close"));
    }

    // Takes two pictures of one form, the first before the search and sorting change what the
    // table shows.
    void screenshot() {
        TPreviewForm form(preview, f->charset);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QDir().mkpath(KBL_SCREENSHOT_DIR);
        QVERIFY(form.grab().save(QString(KBL_SCREENSHOT_DIR) + "/preview.png"));
        Child<QLineEdit>(form, "searchField")->setText("e");
        Child<QTableView>(form, "rowsTable")
            ->horizontalHeader()
            ->setSortIndicator(PreviewTableModel::Tag, Qt::DescendingOrder);
        Screenshot(form, "preview-searched-sorted.png");
    }
};

// Supplies main(), which creates the application object that widgets need and runs the tests. The
// moc file is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TPreviewFormTest)
#include "TPreviewFormTest.moc"
