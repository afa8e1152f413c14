#include "TPreviewForm.h"

#include "FileType.h"
#include "FromUtf8.h"
#include "ListFormat.h"
#include "Messages.h"
#include "PreviewTableModel.h"
#include "WindowStyle.h"
#include "WindowTexts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kbl::ui {

namespace {

static_assert(std::size(kPreviewFilterItems) == kPreviewFilters);

QString CountsText(const PreviewCounts& c) {
    return FromUtf8(PreviewCountsText(c.newAreas, c.existing, c.duplicates, c.blank, c.bad,
                                      c.linesWithWarnings));
}

// Those of the list as a whole, then those of the options, each under its caption.
QString RunWarningsText(const PreviewResult& preview, const Charset& charset) {
    QString text;
    for (const bool wholeList : {true, false}) {
        QString part;
        for (const Warning& warning : preview.runWarnings) {
            if (OfTheWholeList(warning) == wholeList) {
                part += QStringLiteral("\n    ") +
                        FromUtf8(preview.Describe(warning, nullptr, charset));
            }
        }
        if (!part.isEmpty()) {
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) +
                    FromUtf8(wholeList ? kListWarningsCaption : kRunWarningsCaption) + part;
        }
    }
    return text;
}

// Widths that fit what the columns usually hold; the warnings take the rest.
constexpr int kColumnWidths[] = {50, 130, 130, 170, 150, 45};

QTableView* Table(PreviewTableModel* model, QWidget* parent) {
    auto* table = new QTableView(parent);
    table->setObjectName(QStringLiteral("rowsTable"));
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->hide();
    // One height for every row, so that a million of them need no measuring.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    for (int column = 0; column < static_cast<int>(std::size(kColumnWidths)); ++column) {
        header->resizeSection(column, kColumnWidths[column]);
    }
    return table;
}

} // namespace

TPreviewForm::TPreviewForm(const PreviewResult& preview, const Charset& charset, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(FromUtf8(kPreviewTitle));
    ApplyWindowFont(this);
    resize(920, 520);

    // How the list was read, what "Detect from the file" found included.
    formatLabel = new QLabel(FromUtf8(ListFormatText(ListFormatName(preview.format)) + "    " +
                                      FileTypeText(FileTypeName(FileTypeFor(preview.fileSet())))),
                             this);
    formatLabel->setObjectName(QStringLiteral("formatLabel"));
    countsLabel = new QLabel(CountsText(preview.counts), this);
    countsLabel->setObjectName(QStringLiteral("countsLabel"));
    runWarningsLabel = new QLabel(RunWarningsText(preview, charset), this);
    runWarningsLabel->setObjectName(QStringLiteral("runWarningsLabel"));
    runWarningsLabel->setVisible(!preview.runWarnings.empty());
    runWarningsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The directories can be many: a few lines high, and scrolled.
    directoriesText = new QPlainTextEdit(FromUtf8(preview.directories), this);
    directoriesText->setObjectName(QStringLiteral("directoriesText"));
    directoriesText->setReadOnly(true);
    directoriesText->setLineWrapMode(QPlainTextEdit::NoWrap);
    directoriesText->setMaximumHeight(directoriesText->fontMetrics().lineSpacing() * 5 + 12);
    directoriesText->setVisible(!preview.directories.empty());

    filterList = new QComboBox(this);
    filterList->setObjectName(QStringLiteral("filterList"));
    for (const std::string_view item : kPreviewFilterItems) {
        filterList->addItem(FromUtf8(item));
    }
    auto* filterLabel = new QLabel(FromUtf8(kPreviewFilterLabel), this);
    filterLabel->setBuddy(filterList);

    model_ = new PreviewTableModel(preview, charset, this);
    rowsTable = Table(model_, this);

    startImportButton = new QPushButton(FromUtf8(kStartImportButton), this);
    startImportButton->setObjectName(QStringLiteral("startImportButton"));
    startImportButton->setAutoDefault(false);
    closeButton = new QPushButton(FromUtf8(kCloseButton), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setDefault(true); // Enter closes; starting an import takes its own button

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filterList);
    filterRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(startImportButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(formatLabel);
    layout->addWidget(countsLabel);
    layout->addWidget(runWarningsLabel);
    layout->addWidget(directoriesText);
    layout->addLayout(filterRow);
    layout->addWidget(rowsTable, 1);
    layout->addLayout(buttons);

    connect(filterList, &QComboBox::currentIndexChanged, this, &TPreviewForm::filterChanged);
    connect(startImportButton, &QPushButton::clicked, this, &TPreviewForm::startImportClicked);
    connect(closeButton, &QPushButton::clicked, this, &TPreviewForm::closeClicked);
    setTabOrder(filterList, rowsTable);
    setTabOrder(rowsTable, startImportButton);
    setTabOrder(startImportButton, closeButton);
}

void TPreviewForm::filterChanged() {
    model_->SetFilter(static_cast<PreviewFilter>(filterList->currentIndex()));
}

void TPreviewForm::startImportClicked() {
    accept();
}

void TPreviewForm::closeClicked() {
    reject();
}

} // namespace kbl::ui
