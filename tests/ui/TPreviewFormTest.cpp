#include "TPreviewForm.h"

#include "PreviewPass.h"
#include "PreviewTableModel.h"
#include "support/HostFixture.h"
#include "support/Widgets.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace kbl;
using namespace kbl::ui;
using kbl::test::Child;

class TPreviewFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::HostFixture> f;
    PreviewResult preview;

    QString Cell(TPreviewForm& form, int row, int column, int role = Qt::DisplayRole) {
        return Child<QTableView>(form, "rowsTable")
            ->model()
            ->data(Child<QTableView>(form, "rowsTable")->model()->index(row, column), role)
            .toString();
    }

private slots:
    void init() {
        f = std::make_unique<test::HostFixture>();
        f->WriteDatabase({"OLD"});
        test::WriteText(f->Path("areas.txt"), "new;PC utilities;c:\\files\\pcutil;300\r\n"
                                              "old;Old;c:\\old;1\r\n"
                                              "\r\n"
                                              "NEW;Again;c:\\x;2\r\n"
                                              "bad line\r\n"
                                              "games;Games;c:\\verylongname;7\r\n");
        ImportOptions options = ImportOptions::StartValues();
        options.E_Banner = "TOOLONGBANNER";
        const auto result = f->PreviewList("areas.txt", "DOS ASCII", options);
        QVERIFY(!result.failure);
        preview = result.preview;
    }

    void countsRunWarningsAndRows() {
        TPreviewForm form(preview, f->charset);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QString("Preview"));
        QCOMPARE(Child<QLabel>(form, "formatLabel")->text(),
                 QString("List format: semicolon    File type: dos"));
        QVERIFY(
            Child<QPlainTextEdit>(form, "directoriesText")->isHidden()); // no directories asked for
        QCOMPARE(Child<QLabel>(form, "countsLabel")->text(),
                 QString("New: 2    Existing: 1    Duplicates: 1    Blank: 1"
                         "    Bad: 1    Lines with warnings: 2"));
        QVERIFY(Child<QLabel>(form, "runWarningsLabel")->isVisible());
        QCOMPARE(Child<QLabel>(form, "runWarningsLabel")->text(),
                 QString("For every new area:\n    banner-cut: banner cut to 8 characters: "
                         "\"TOOLONGB\""));
        QCOMPARE(Child<QTableView>(form, "rowsTable")->model()->rowCount(),
                 5); // the blank line has no row
        QCOMPARE(Child<QTableView>(form, "rowsTable")->model()->columnCount(), 7);
        const QStringList headers{"Line",        "Tag",   "Status",  "Description",
                                  "Destination", "Group", "Warnings"};
        for (int column = 0; column < 7; ++column) {
            QCOMPARE(Child<QTableView>(form, "rowsTable")
                         ->model()
                         ->headerData(column, Qt::Horizontal)
                         .toString(),
                     headers[column]);
        }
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
        QCOMPARE(Cell(form, 2, PreviewTableModel::Status), QString("duplicate of line 1"));
        QCOMPARE(Cell(form, 3, PreviewTableModel::Status), QString("bad"));
        QCOMPARE(Cell(form, 3, PreviewTableModel::Group), QString());
        QCOMPARE(Cell(form, 4, PreviewTableModel::Warnings, Qt::ToolTipRole),
                 QString("dest-not-dos: \"VERYLONGNAME\" in the destination is not a DOS name"));
    }

    void formatAndDirectoriesToBeMadeAreShown() {
        test::WriteText(f->Path("fido.na"), "PCUTIL PC utilities\r\nGAMES Games\r\n");
        ImportOptions options = ImportOptions::StartValues();
        options.CB_OverwriteDest = true;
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
        QVERIFY2(directories.startsWith("Directories that would be created: 3, not created: 0"),
                 qPrintable(directories));
        QVERIFY(directories.contains("FILES\\PCUTIL"));
        QVERIFY(directories.contains("FILES\\GAMES"));
    }

    // What the list looks like is no value every new area gets: it has a caption of its own.
    void warningsOfTheWholeListStandApart() {
        test::WriteText(f->Path("utf8.txt"), "m\xC3\xBCsik;;;\r\n");
        ImportOptions options = ImportOptions::StartValues();
        options.E_Banner = "TOOLONGBANNER";
        const auto result = f->PreviewList("utf8.txt", "DOS ASCII", options);
        QVERIFY(!result.failure);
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
    }
    void filterNarrowsTheTable() {
        QFETCH(int, filter);
        QFETCH(QStringList, lines);
        TPreviewForm form(preview, f->charset);
        QCOMPARE(Child<QComboBox>(form, "filterList")->count(), 5);
        Child<QComboBox>(form, "filterList")->setCurrentIndex(filter);
        QStringList shown;
        for (int row = 0; row < Child<QTableView>(form, "rowsTable")->model()->rowCount(); ++row) {
            shown << Cell(form, row, PreviewTableModel::Line);
        }
        QCOMPARE(shown, lines);
    }

    void buttonsCloseItOneWayOrTheOther() {
        TPreviewForm start(preview, f->charset);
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

    void screenshot() {
        TPreviewForm form(preview, f->charset);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QDir().mkpath(KBL_SCREENSHOT_DIR);
        QVERIFY(form.grab().save(QString(KBL_SCREENSHOT_DIR) + "/preview.png"));
    }
};

QTEST_MAIN(TPreviewFormTest)
#include "TPreviewFormTest.moc"
