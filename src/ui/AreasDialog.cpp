/*
 * Shows the area database in a filtered table and reads it again only when needed. Follow compares
 * the directory and a stamp of the file with those of the last reading, and calls Read when they
 * differ. Read runs ListAreas, whose callbacks fill the model and whose messages end up in
 * problem_. ShowCounts joins the counts and problem_ in one label; the two filter fields change
 * only the proxy and then call it again.
 */
#include "AreasDialog.h"

#include "AreaDatabase.h"
#include "AreaProxyModel.h"
#include "AreaTableModel.h"
#include "FromUtf8.h"
#include "HostDirectory.h"
#include "ListedAreas.h"
#include "Messages.h"
#include "RowsTable.h"
#include "WindowStyle.h"
#include "WindowTexts.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <sys/stat.h>

namespace kbl::ui {

namespace {

// What the listing says, kept for the dialog's own line instead of a box: the table follows
// the file, and a box at each change would be in the way.
class KeptBoxes : public MessageBoxes {
public:
    void Error(const std::string& text, const std::string& detail) override { Keep(text, detail); }
    void Information(const std::string& text, const std::string& detail) override {
        Keep(text, detail);
    }
    // Nobody is asked here, so the answer is No and the question is kept like any other message.
    bool Question(const std::string& text, const std::string& detail, DefaultAnswer) override {
        Keep(text, detail);
        return false;
    }
    void Remark(const std::string& text) override { Keep(text, {}); }
    void ProgramError(const std::string& text, const std::string& hint) override {
        Keep(text, hint);
    }
    Speaker Who() const override { return Speaker::Window; }
    QString said;

private:
    void Keep(const std::string& text, const std::string& detail) {
        QString line = FromUtf8(text);
        if (!detail.empty()) {
            line += QStringLiteral(" ") + FromUtf8(detail);
        }
        // Messages stack one to a line: "A", then "B" with the detail "c", gives "A" and below it
        // "B c".
        said += (said.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    }
};

// The columns as wide as their usual contents; the description takes the rest.
void SizeColumns(QTableView* table) {
    QHeaderView* header = table->horizontalHeader();
    // Widths are counted in digits of the table's own font, so they grow with it: at 8 pixels a
    // digit, Index gets 64 and Tag 160.
    const int digit = table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    header->resizeSection(AreaTableModel::Index, digit * 8);
    header->resizeSection(AreaTableModel::Tag, digit * 20);
    header->resizeSection(AreaTableModel::Group, digit * 7);
    header->resizeSection(AreaTableModel::Dest, digit * 24);
}

QLineEdit* Field(const char* name, std::string_view hint, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setPlaceholderText(FromUtf8(hint));
    field->setClearButtonEnabled(true);
    return field;
}

} // namespace

// Both arguments are kept as references and must outlive the dialog. Nothing is read here, so the
// table stays empty until the first Follow.
AreasDialog::AreasDialog(const Charset& charset, const PathResolver& resolver, QWidget* parent)
    : QDialog(parent), charset_(charset), resolver_(resolver) {
    setObjectName(QStringLiteral("AreasDialog"));
    setWindowTitle(FromUtf8(kAreasTitle));
    ApplyWindowFont(this);
    setSizeGripEnabled(true);

    model_ = new AreaTableModel(this);
    proxy_ = new AreaProxyModel(model_, charset_, this);
    searchField = Field("searchField", kPreviewSearchHint, this);
    auto* searchLabel = new QLabel(FromUtf8(kPreviewSearchLabel), this);
    searchLabel->setBuddy(searchField);
    tagPatternField = Field("tagPatternField", kTagPatternHint, this);
    tagPatternField->setToolTip(FromUtf8(kTagPatternTip));
    auto* patternLabel = new QLabel(FromUtf8(kTagPatternLabel), this);
    patternLabel->setBuddy(tagPatternField);
    areasTable = RowsTable(proxy_, QStringLiteral("areasTable"), this);
    SizeColumns(areasTable);
    countsLabel = new QLabel(this);
    countsLabel->setObjectName(QStringLiteral("countsLabel"));
    countsLabel->setWordWrap(true);
    closeButton = new QPushButton(FromUtf8(kCloseButton), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    // Enter in a field only narrows the table; Escape closes, as does the button.
    closeButton->setAutoDefault(false);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(searchLabel);
    filterRow->addWidget(searchField, 2);
    filterRow->addWidget(patternLabel);
    filterRow->addWidget(tagPatternField, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(countsLabel, 1);
    bottom->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(areasTable, 1);
    layout->addLayout(bottom);
    resize(760, 480);

    // Filtering works on the rows already read and never touches the file; only the proxy's row
    // count changes, so the label is renewed.
    connect(searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        proxy_->SetSearch(text);
        ShowCounts();
    });
    connect(tagPatternField, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Blanks around a pattern are dropped, while the search text above goes to the proxy as
        // typed.
        proxy_->SetTagPattern(text.trimmed());
        ShowCounts();
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

// Gives nothing for an empty path, a directory that does not open, or one without the area file.
// Follow treats all three as the same state.
std::optional<AreasDialog::FileStamp> AreasDialog::StampOf(const std::string& hostPath) const {
    const auto files = hostPath.empty() ? std::nullopt : HostDirectory(resolver_, hostPath).Open();
    if (!files) {
        return std::nullopt;
    }
    const auto name = files->Find(kAreaFileName);
    if (!name) {
        return std::nullopt;
    }
    FileStamp stamp;
    stamp.path = files->PathOf(*name);
    struct stat st {};
    // If stat fails, the stamp keeps its path and the default size of -1. That differs from the
    // stamp of a file stat can reach, so the file counts as changed once it can be reached.
    if (::stat(stamp.path.c_str(), &st) == 0) {
        stamp.device = st.st_dev;
        stamp.inode = st.st_ino;
        stamp.size = st.st_size;
        // Seconds and nanoseconds become one number, 2 s and 5 ns giving 2000000005, so two
        // changes within one second can still be told apart.
        stamp.changedNs = std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    }
    return stamp;
}

void AreasDialog::Follow(const std::string& hostPath) {
    const auto stamp = StampOf(hostPath);
    // Without read_, a first Follow with an empty path would match the untouched members and
    // return with no counts shown. Two missing stamps are equal, so a file that is still absent is
    // not tried again at each refresh.
    if (read_ && hostPath == hostPath_ && stamp == stamp_) {
        return;
    }
    hostPath_ = hostPath;
    // The stamp was taken before the reading, so a change made during it shows as a difference at
    // the next Follow.
    stamp_ = stamp;
    Read(hostPath);
}

void AreasDialog::Read(const std::string& hostPath) {
    KeptBoxes boxes;
    model_->Begin();
    ListingSteps steps;
    // The callbacks refer to boxes and to this dialog, so steps must not be used after this call.
    steps.opened = [&boxes](bool busy) {
        if (busy) {
            boxes.Remark(std::string(kAreasWhileBusy));
        }
    };
    steps.row = [this](std::int64_t index, const AreaRecord& record) {
        model_->Add(index, record, charset_);
    };
    // A file that cannot be read shows no areas rather than part of them.
    if (!ListAreas(HostDirectory(resolver_, hostPath), charset_, std::nullopt, boxes, steps)) {
        // This second Begin drops the rows gathered before the failure. End runs in either case,
        // so the views get exactly one reset.
        model_->Begin();
    }
    model_->End();
    read_ = true;
    // A problem of an earlier reading goes away here, because boxes starts out empty each time.
    problem_ = boxes.said;
    ShowCounts();
}

void AreasDialog::ShowCounts() {
    // The proxy counts the rows that pass the filters, the model all that were read.
    const QString counts =
        FromUtf8(AreasCountText(proxy_->rowCount(), model_->rowCount(), hostPath_));
    countsLabel->setText(problem_.isEmpty() ? counts : counts + QStringLiteral("\n") + problem_);
}

} // namespace kbl::ui
