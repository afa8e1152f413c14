#include "PreviewTableModel.h"

#include "FromUtf8.h"
#include "Messages.h"
#include "WindowTexts.h"

#include <algorithm>
#include <climits>

namespace kbl::ui {

static_assert(std::size(kPreviewColumns) == PreviewTableModel::kColumns);

PreviewTableModel::PreviewTableModel(const PreviewResult& preview, const Charset& charset,
                                     QObject* parent)
    : QAbstractTableModel(parent), preview_(preview), charset_(charset) {
    SetFilter(PreviewFilter::All);
}

void PreviewTableModel::SetFilter(PreviewFilter filter) {
    beginResetModel();
    filter_ = filter;
    shown_.clear();
    // A view counts its rows in an int; rows past that could not be reached anyway.
    const std::size_t most = std::min<std::size_t>(preview_.rows.size(), INT_MAX);
    for (std::size_t i = 0; i < most; ++i) {
        if (RowMatches(preview_.rows[i], filter)) {
            shown_.push_back(static_cast<std::uint32_t>(i));
        }
    }
    endResetModel();
}

int PreviewTableModel::RowOfLine(std::int64_t line) const {
    // The rows are in the order of their lines.
    const auto found = std::lower_bound(
        shown_.begin(), shown_.end(), line,
        [this](std::uint32_t i, std::int64_t wanted) { return preview_.rows[i].line < wanted; });
    if (found == shown_.end() || preview_.rows[*found].line != line) {
        return -1;
    }
    return static_cast<int>(found - shown_.begin());
}

int PreviewTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int PreviewTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QString PreviewTableModel::WarningTexts(const PreviewRow& row, const char* separator) const {
    // A bad line's reason comes first: it is what stops the import.
    QString text = FromUtf8(preview_.BadReason(row));
    for (const Warning& warning : preview_.Warnings(row)) {
        if (!text.isEmpty()) {
            text += QString::fromLatin1(separator);
        }
        text += FromUtf8(preview_.Describe(warning, &row, charset_));
    }
    return text;
}

QString PreviewTableModel::Text(const PreviewRow& row, int column) const {
    switch (column) {
    case Line:
        return QString::number(row.line);
    case Tag:
        return FromUtf8(charset_.DisplayFromOem(preview_.Tag(row)));
    case Status:
        return FromUtf8(PreviewResult::StatusText(row));
    case Desc:
        // A bad line has no fields: its text as read stands where the description would.
        return row.status == LineStatus::Bad
                   ? FromUtf8(preview_.LineText(row, charset_))
                   : FromUtf8(charset_.DisplayFromOem(preview_.Desc(row)));
    case Dest:
        return FromUtf8(charset_.DisplayFromOem(preview_.Dest(row)));
    case Group:
        return row.IsArea() ? QString::number(row.group) : QString();
    case Warnings:
        return WarningTexts(row, "; ");
    default:
        return {};
    }
}

QVariant PreviewTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const PreviewRow& row = preview_.rows[shown_[static_cast<std::size_t>(index.row())]];
    switch (role) {
    case Qt::DisplayRole:
        return Text(row, index.column());
    case kSortRole:
        if (index.column() == Line) {
            return QVariant::fromValue<qlonglong>(row.line);
        }
        if (index.column() == Group) {
            return row.IsArea() ? QVariant(int(row.group)) : QVariant(-1);
        }
        if (index.column() == Status) {
            // By status, a duplicate by the line it repeats.
            return QVariant::fromValue<qlonglong>(static_cast<qlonglong>(row.status) << 40 |
                                                  row.duplicateOf);
        }
        return Text(row, index.column());
    case Qt::ToolTipRole:
        // The whole of a long text, warnings one a line.
        return index.column() == Warnings ? WarningTexts(row, "\n") : Text(row, index.column());
    case Qt::TextAlignmentRole:
        return index.column() == Line || index.column() == Group
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant PreviewTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumns) {
        return {};
    }
    return FromUtf8(kPreviewColumns[section]);
}

} // namespace kbl::ui
