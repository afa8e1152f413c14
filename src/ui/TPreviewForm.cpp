#include "TPreviewForm.h"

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

QString RunWarningsText(const PreviewResult& preview, const Charset& charset) {
    QString text = FromUtf8(kRunWarningsCaption);
    for (const Warning& warning : preview.runWarnings) {
        text += QStringLiteral("\n    ") + FromUtf8(preview.Describe(warning, nullptr, charset));
    }
    return text;
}

// Widths that fit what the columns usually hold; the warnings take the rest.
constexpr int kColumnWidths[] = {50, 130, 130, 170, 150, 45};

QTableView* Table(PreviewTableModel* model, QWidget* parent) {
    auto* table = new QTableView(parent);
    table->setObjectName(QStringLiteral("Grid1"));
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

    Label3 = new QLabel(FromUtf8(ListFormatText(ListFormatName(preview.format))), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label1 = new QLabel(CountsText(preview.counts), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(RunWarningsText(preview, charset), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setVisible(!preview.runWarnings.empty());
    Label2->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The directories can be many: a few lines high, and scrolled.
    Memo1 = new QPlainTextEdit(FromUtf8(preview.directories), this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setMaximumHeight(Memo1->fontMetrics().lineSpacing() * 5 + 12);
    Memo1->setVisible(!preview.directories.empty());

    C_Filter = new QComboBox(this);
    C_Filter->setObjectName(QStringLiteral("C_Filter"));
    for (const std::string_view item : kPreviewFilterItems) {
        C_Filter->addItem(FromUtf8(item));
    }
    auto* filterLabel = new QLabel(FromUtf8(kPreviewFilterLabel), this);
    filterLabel->setBuddy(C_Filter);

    model = new PreviewTableModel(preview, charset, this);
    Grid1 = Table(model, this);

    Button1 = new QPushButton(FromUtf8(kStartImportButton), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(FromUtf8(kCloseButton), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true); // Enter closes; starting an import takes its own button

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(C_Filter);
    filterRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label3);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Memo1);
    layout->addLayout(filterRow);
    layout->addWidget(Grid1, 1);
    layout->addLayout(buttons);

    connect(C_Filter, &QComboBox::currentIndexChanged, this, &TPreviewForm::C_FilterChange);
    connect(Button1, &QPushButton::clicked, this, &TPreviewForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TPreviewForm::Button2Click);
    setTabOrder(C_Filter, Grid1);
    setTabOrder(Grid1, Button1);
    setTabOrder(Button1, Button2);
}

void TPreviewForm::C_FilterChange() {
    model->SetFilter(static_cast<PreviewFilter>(C_Filter->currentIndex()));
}

void TPreviewForm::Button1Click() {
    accept();
}

void TPreviewForm::Button2Click() {
    reject();
}

} // namespace kbl::ui
