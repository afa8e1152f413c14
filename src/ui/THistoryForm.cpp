/*
 * Builds the dialog that lists past imports, one table row per entry in the order given. The
 * constructor does all the work: it fills and sizes the table, then wires the buttons to accept
 * and reject. The rows are read only while it runs, so the window shows a snapshot. Nothing is
 * undone here; an accepted dialog tells the caller to go on with the undo.
 */
#include "THistoryForm.h"

#include "FromUtf8.h"
#include "WindowTexts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace kbl::ui {

namespace {

void FillRow(QTableWidget& table, int at, const UndoHistoryRow& row) {
    const UndoHistoryCells c = CellsOf(row);
    // The order must match the header labels set in the constructor, and the number of cells its
    // column count of 6.
    const std::string cells[] = {c.time, c.areas, c.dirs, c.format, c.undo, c.list};
    for (int column = 0; column < static_cast<int>(std::size(cells)); ++column) {
        auto* item = new QTableWidgetItem(FromUtf8(cells[column]));
        // Columns 1 and 2 hold the areas and directories, set to the right so that their digits
        // line up.
        if (column == 1 || column == 2) {
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        // The table takes ownership of the item.
        table.setItem(at, column, item);
    }
}

} // namespace

bool CanUndoNewest(const std::vector<UndoHistoryRow>& rows) {
    // One row in state Now is enough, wherever it stands; an empty history answers false.
    return std::any_of(rows.begin(), rows.end(),
                       [](const UndoHistoryRow& row) { return row.state == UndoState::Now; });
}

THistoryForm::THistoryForm(const std::vector<UndoHistoryRow>& rows, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("HistoryForm"));
    setWindowTitle(FromUtf8(kHistoryTitle));
    historyTable = new QTableWidget(static_cast<int>(rows.size()), 6, this);
    historyTable->setObjectName(QStringLiteral("historyTable"));
    historyTable->setHorizontalHeaderLabels(
        {FromUtf8(kHistoryWhenColumn), FromUtf8(kHistoryAreasColumn), FromUtf8(kHistoryDirsColumn),
         FromUtf8(kHistoryFormatColumn), FromUtf8(kHistoryUndoColumn),
         FromUtf8(kHistoryListColumn)});
    historyTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    historyTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    historyTable->verticalHeader()->hide();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        FillRow(*historyTable, static_cast<int>(i), rows[i]);
    }
    // After the filling, since the widths come from the cells' texts; the last column then takes
    // the room left over.
    historyTable->resizeColumnsToContents();
    historyTable->horizontalHeader()->setStretchLastSection(true);

    undoNewestButton = new QPushButton(FromUtf8(kUndoNewestButton), this);
    undoNewestButton->setObjectName(QStringLiteral("undoNewestButton"));
    undoNewestButton->setEnabled(CanUndoNewest(rows));
    closeButton = new QPushButton(FromUtf8(kCloseButton), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    // Enter closes the window without an undo, unless the undo button has the focus.
    closeButton->setDefault(true);
    connect(undoNewestButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(undoNewestButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(historyTable);
    layout->addLayout(buttons);
    resize(760, 320);
}

} // namespace kbl::ui
