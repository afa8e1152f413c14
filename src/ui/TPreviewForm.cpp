/*
 * Shows what an import would do, and closes accepted or rejected for the caller to act on. The
 * constructor fills the labels once from the PreviewResult and puts its rows behind two layers:
 * the table model, which takes the filter, and the proxy above it, which takes the search. The
 * slots change only those layers, so a line can be hidden by either one, and firstBadClicked opens
 * them in turn. Both closing buttons end in done, which keeps the geometry that PlaceOnScreen
 * reads when the next preview opens.
 */
#include "TPreviewForm.h"

#include "FileType.h"
#include "FromUtf8.h"
#include "ListFormat.h"
#include "Messages.h"
#include "PreviewProxyModel.h"
#include "PreviewTableModel.h"
#include "RowsTable.h"
#include "WindowStyle.h"
#include "WindowTexts.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace kbl::ui {

namespace {

// An item's index is cast to PreviewFilter in filterChanged, and PreviewFilter::Bad back to an
// index in firstBadClicked, so the items must stand in the order of the enum. This checks their
// number only.
static_assert(std::size(kPreviewFilterItems) == kPreviewFilters);

QString CountsText(const PreviewCounts& c) {
    return FromUtf8(PreviewCountsText(c.newAreas, c.existing, c.duplicates, c.blank, c.comments,
                                      c.bad, c.linesWithWarnings));
}

// Those of the list as a whole, then those of the options, each under its caption.
QString RunWarningsText(const PreviewResult& preview, const Charset& charset) {
    QString text;
    // Two passes over the same warnings put those of the whole list first, whatever their order in
    // runWarnings; within each group that order stays.
    for (const bool wholeList : {true, false}) {
        QString part;
        for (const Warning& warning : preview.runWarnings) {
            if (OfTheWholeList(warning) == wholeList) {
                part += QStringLiteral("\n    ") +
                        FromUtf8(preview.Describe(warning, nullptr, charset));
            }
        }
        // A group without warnings gets no caption. With two warnings of the list and one of the
        // options the text has five lines: caption, two indented lines, caption, one indented
        // line.
        if (!part.isEmpty()) {
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) +
                    FromUtf8(wholeList ? kListWarningsCaption : kRunWarningsCaption) + part;
        }
    }
    return text;
}

// The window's place and size while the program runs: only the host directory is saved for
// the next start.
QRect& KeptGeometry() {
    // One rectangle for all preview windows of the process, written by done and read by
    // PlaceOnScreen. It starts empty, which PlaceOnScreen takes as "never closed yet".
    static QRect geometry;
    return geometry;
}

// A text column is as wide as what its first rows hold, within these bounds; the warnings
// take the rest.
constexpr int kTextColumnMin = 60;
constexpr int kTextColumnMax = 320;

// The first bad row's line and reason, or nothing.
const PreviewRow* FirstBadRow(const PreviewResult& preview) {
    // The result points into preview.rows, so it holds only as long as the preview does.
    for (const PreviewRow& row : preview.rows) {
        if (row.status == LineStatus::Bad) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

// Takes every row of the preview, whatever the table's filter and search show. The lines are
// joined, so the last has no line break after it, and a preview without warnings gives an empty
// text.
QString WarningListText(const PreviewResult& preview, const Charset& charset) {
    QStringList lines;
    for (const Warning& warning : preview.runWarnings) {
        lines << FromUtf8(kRunWarningsCaption) + QStringLiteral(" ") +
                     FromUtf8(preview.Describe(warning, nullptr, charset));
    }
    for (const PreviewRow& row : preview.rows) {
        const std::string tag = charset.DisplayFromOem(preview.Tag(row));
        for (const Warning& warning : preview.Warnings(row)) {
            lines << FromUtf8(
                WarningListLine(row.line, tag, preview.Describe(warning, &row, charset)));
        }
    }
    return lines.join(u'\n');
}

TPreviewForm::TPreviewForm(const PreviewResult& preview, const Charset& charset, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(FromUtf8(kPreviewTitle));
    ApplyWindowFont(this);

    // How the list was read, what "Detect from the file" found included.
    formatLabel = new QLabel(FromUtf8(ListFormatText(ListFormatName(preview.format)) + "    " +
                                      FileTypeText(FileTypeName(FileTypeFor(preview.fileSet())))),
                             this);
    formatLabel->setObjectName(QStringLiteral("formatLabel"));
    countsLabel = new QLabel(CountsText(preview.counts), this);
    countsLabel->setObjectName(QStringLiteral("countsLabel"));
    // The long lines wrap, so that the window fits a narrow (or scaled) screen.
    countsLabel->setWordWrap(true);
    runWarningsLabel = new QLabel(RunWarningsText(preview, charset), this);
    runWarningsLabel->setObjectName(QStringLiteral("runWarningsLabel"));
    // A hidden widget takes no room in the layout, so without warnings the rows below move up.
    runWarningsLabel->setVisible(!preview.runWarnings.empty());
    runWarningsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    runWarningsLabel->setWordWrap(true);
    // The directories can be many: a few lines high, and scrolled.
    directoriesText = new QPlainTextEdit(FromUtf8(preview.directories), this);
    directoriesText->setObjectName(QStringLiteral("directoriesText"));
    directoriesText->setReadOnly(true);
    directoriesText->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Five lines of text and 12 pixels for the edges: with a line spacing of 16 that is 92 pixels.
    directoriesText->setMaximumHeight(directoriesText->fontMetrics().lineSpacing() * 5 + 12);
    directoriesText->setVisible(!preview.directories.empty());

    filterList = new QComboBox(this);
    filterList->setObjectName(QStringLiteral("filterList"));
    for (const std::string_view item : kPreviewFilterItems) {
        filterList->addItem(FromUtf8(item));
    }
    auto* filterLabel = new QLabel(FromUtf8(kPreviewFilterLabel), this);
    filterLabel->setBuddy(filterList);

    searchField = new QLineEdit(this);
    searchField->setObjectName(QStringLiteral("searchField"));
    searchField->setPlaceholderText(FromUtf8(kPreviewSearchHint));
    searchField->setClearButtonEnabled(true);
    auto* searchLabel = new QLabel(FromUtf8(kPreviewSearchLabel), this);
    searchLabel->setBuddy(searchField);
    firstBadButton = new QPushButton(FromUtf8(kFirstBadButton), this);
    firstBadButton->setObjectName(QStringLiteral("firstBadButton"));
    // A push button in a dialog is auto-default unless told otherwise and would take over Enter
    // while it has the focus. Switched off here and on the import button, Enter stays with Close.
    firstBadButton->setAutoDefault(false);
    firstBadButton->setEnabled(preview.counts.bad > 0);
    // Kept as a line number, not a table row, since the row changes with filter and search; 0
    // means there is no bad line.
    firstBad_ = preview.counts.firstBad;

    model_ = new PreviewTableModel(preview, charset, this);
    proxy_ = new PreviewProxyModel(model_, this);
    rowsTable = RowsTable(proxy_, QStringLiteral("rowsTable"), this);

    startImportButton = new QPushButton(FromUtf8(kStartImportButton), this);
    startImportButton->setObjectName(QStringLiteral("startImportButton"));
    startImportButton->setAutoDefault(false);
    // The import would stop at a bad line: it waits until the list is corrected.
    if (preview.counts.bad > 0) {
        startImportButton->setEnabled(false);
        // The count and the rows are separate data, so the row is checked for null too; without
        // one the tooltip has an empty reason.
        const PreviewRow* bad = FirstBadRow(preview);
        startImportButton->setToolTip(FromUtf8(StartImportBlockedText(
            preview.counts.firstBad, bad != nullptr ? preview.BadReason(*bad) : std::string())));
    }
    closeButton = new QPushButton(FromUtf8(kCloseButton), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setDefault(true); // Enter closes; starting an import takes its own button

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filterList);
    filterRow->addWidget(searchLabel);
    filterRow->addWidget(searchField, 1);
    filterRow->addWidget(firstBadButton);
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

    // Connected only now: the first addItem moves the index from -1 to 0, and filterChanged would
    // have run while model_ was still null.
    connect(filterList, &QComboBox::currentIndexChanged, this, &TPreviewForm::filterChanged);
    connect(searchField, &QLineEdit::textChanged, this, &TPreviewForm::searchChanged);
    connect(firstBadButton, &QPushButton::clicked, this, &TPreviewForm::firstBadClicked);
    // A double click on the counts goes to the first bad line too.
    countsLabel->installEventFilter(this);
    connect(startImportButton, &QPushButton::clicked, this, &TPreviewForm::startImportClicked);
    connect(closeButton, &QPushButton::clicked, this, &TPreviewForm::closeClicked);
    // Each call puts its second widget right after its first, so the pairs must follow one another
    // as a chain; in another order a later call would break up an earlier pair.
    setTabOrder(filterList, searchField);
    setTabOrder(searchField, firstBadButton);
    setTabOrder(firstBadButton, rowsTable);
    setTabOrder(rowsTable, startImportButton);
    setTabOrder(startImportButton, closeButton);
    SizeColumns(preview);
    PlaceOnScreen();
}

// Where it was last closed, or most of the screen it opens on, and always wholly on it.
void TPreviewForm::PlaceOnScreen() {
    // The window is not shown yet, so the parent's screen tells where it is going to open.
    QScreen* shown = parentWidget() != nullptr ? parentWidget()->screen() : screen();
    if (shown == nullptr) {
        return;
    }
    const QRect room = shown->availableGeometry();
    QRect place = KeptGeometry();
    // First opening: nine tenths of the free area up to a limit, centred. An area of 1920 by 1040
    // gives 1728 by 936, cut to 1200 by 760; one of 800 by 600 gives 720 by 540.
    if (place.isEmpty()) {
        place.setSize(
            QSize(std::min(room.width() * 9 / 10, 1200), std::min(room.height() * 9 / 10, 760)));
        place.moveCenter(room.center());
    }
    // Kept from another screen, it may not fit this one.
    place.setSize(place.size().boundedTo(room.size()));
    // The size was bounded first, so the upper limit is not below the lower one, as std::clamp
    // requires. QRect::right() is the last pixel inside, hence the + 1: in a room from 0 to 1919 a
    // width of 1200 may start at 720 at most.
    place.moveLeft(std::clamp(place.left(), room.left(), room.right() - place.width() + 1));
    place.moveTop(std::clamp(place.top(), room.top(), room.bottom() - place.height() + 1));
    setGeometry(place);
}

void TPreviewForm::SizeColumns(const PreviewResult& preview) {
    QHeaderView* header = rowsTable->horizontalHeader();
    const QFontMetrics metrics = rowsTable->fontMetrics();
    const int margin = 2 * rowsTable->style()->pixelMetric(QStyle::PM_HeaderMargin) + 12;
    // Starts from the width the header's own caption needs, so a column can only get wider than
    // that, not cut its caption off.
    const auto fit = [&](int column, const QStringList& widest) {
        int width = header->sectionSizeHint(column);
        for (const QString& text : widest) {
            width = std::max(width, metrics.horizontalAdvance(text) + margin);
        }
        header->resizeSection(column, width);
    };
    // The widest the number and status columns can hold, whichever rows are shown.
    const QString last = QString::number(std::max<std::int64_t>(preview.counts.lines, 1));
    // The last line number has the most digits: 12345 lines fit the column to "12345", an empty
    // list to "1".
    fit(PreviewTableModel::Line, {last});
    QStringList statuses{FromUtf8(kStatusExisting)};
    // The longer text counts only when the list has duplicates; otherwise the column stays narrow
    // and leaves more to the others.
    if (preview.counts.duplicates > 0) {
        statuses << FromUtf8(DuplicateOfText(preview.counts.lines));
    }
    fit(PreviewTableModel::Status, statuses);
    fit(PreviewTableModel::Group, {QStringLiteral("255")});
    for (const int column :
         {PreviewTableModel::Tag, PreviewTableModel::Desc, PreviewTableModel::Dest}) {
        // Fitted to the contents first, then held within the bounds: 500 pixels become 320, and 20
        // become 60.
        rowsTable->resizeColumnToContents(column);
        header->resizeSection(
            column, std::clamp(header->sectionSize(column), kTextColumnMin, kTextColumnMax));
    }
}

void TPreviewForm::done(int result) {
    // Read before the base class closes the window. geometry() and setGeometry() both leave out
    // the frame, so the window does not creep by a title bar's height from one opening to the
    // next.
    KeptGeometry() = geometry();
    QDialog::done(result);
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    // A QLabel has no signal for a double click, so its events are watched. The button's enabled
    // state decides here too, so both ways to the bad line are open or shut together.
    if (watched == countsLabel && event->type() == QEvent::MouseButtonDblClick &&
        firstBadButton->isEnabled()) {
        firstBadClicked();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TPreviewForm::filterChanged() {
    model_->SetFilter(static_cast<PreviewFilter>(filterList->currentIndex()));
}

void TPreviewForm::searchChanged() {
    proxy_->SetSearch(searchField->text());
}

// Shows the first bad line, selected: the filter and the search give way where they hide it.
void TPreviewForm::firstBadClicked() {
    if (firstBad_ == 0) {
        return;
    }
    // A negative row means the filter hides the line. Setting the list's index runs filterChanged
    // at once, so the model has the new rows by the next lookup.
    if (model_->RowOfLine(firstBad_) < 0) {
        filterList->setCurrentIndex(static_cast<int>(PreviewFilter::Bad));
    }
    // The proxy gives an invalid index for a row the search hides. Clearing the field runs
    // searchChanged at once, and the index has to be mapped again, as the first one was taken
    // under the old search.
    QModelIndex index = proxy_->mapFromSource(model_->index(model_->RowOfLine(firstBad_), 0));
    if (!index.isValid()) {
        searchField->clear();
        index = proxy_->mapFromSource(model_->index(model_->RowOfLine(firstBad_), 0));
    }
    rowsTable->setCurrentIndex(index);
    rowsTable->scrollTo(index, QAbstractItemView::PositionAtCenter);
    rowsTable->setFocus();
}

// Starts nothing itself: the accepted result tells the caller to go on with the import.
void TPreviewForm::startImportClicked() {
    accept();
}

void TPreviewForm::closeClicked() {
    reject();
}

} // namespace kbl::ui
