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
    // Where both code pages show the printable ASCII bytes as themselves (nearly all do), an
    // ASCII search can look at the stored bytes.
    for (char c = 0x20; c < 0x7F && asciiShownAsIs_; ++c) {
        const std::string byte(1, c);
        asciiShownAsIs_ =
            charset_.DisplayFromOem(byte) == byte && charset_.Utf8FromAnsi(byte) == byte;
    }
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

std::string_view PreviewTableModel::Stored(const PreviewRow& row, int column) const {
    switch (column) {
    case Tag:
        return preview_.Tag(row);
    case Desc:
        return preview_.Desc(row); // a bad row's text
    case Dest:
        return preview_.Dest(row);
    default:
        return {};
    }
}

namespace {

// A key that orders rows as the sort role's values do.
std::int64_t NumberKey(const PreviewRow& row, int column) {
    switch (column) {
    case PreviewTableModel::Line:
        return row.line;
    case PreviewTableModel::Group:
        return row.Stores() ? row.group : -1;
    case PreviewTableModel::Status:
        return static_cast<std::int64_t>(row.status) << 40 | row.duplicateOf;
    default:
        return 0;
    }
}

bool IsNumberColumn(int column) {
    return column == PreviewTableModel::Line || column == PreviewTableModel::Group ||
           column == PreviewTableModel::Status;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// An ASCII needle, lower-cased, in the bytes of a DOS text: a printable ASCII byte shows as
// itself, and no other byte shows as an ASCII character.
bool HoldsAscii(std::string_view text, std::string_view lowerNeedle) {
    const auto found =
        std::search(text.begin(), text.end(), lowerNeedle.begin(), lowerNeedle.end(),
                    [](char a, char b) { return AsciiLower(a) == b && a >= 0x20 && a < 0x7F; });
    return found != text.end();
}

} // namespace

bool PreviewTableModel::Less(int left, int right, int column) const {
    const PreviewRow& a = RowAt(left);
    const PreviewRow& b = RowAt(right);
    if (IsNumberColumn(column)) {
        return NumberKey(a, column) < NumberKey(b, column);
    }
    if (column == Warnings) {
        return Text(a, column) < Text(b, column);
    }
    return Stored(a, column) < Stored(b, column);
}

bool PreviewTableModel::Contains(int row, const QString& needle) const {
    const PreviewRow& r = RowAt(row);
    bool ascii = true;
    for (const QChar c : needle) {
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    }
    if (ascii && asciiShownAsIs_) {
        const std::string lower = needle.toLower().toStdString();
        for (const int column : {Tag, Desc, Dest}) {
            if (HoldsAscii(Stored(r, column), lower)) {
                return true;
            }
        }
        return false;
    }
    for (const int column : {Tag, Desc, Dest}) {
        if (Text(r, column).contains(needle, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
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
        return row.Stores() ? QString::number(row.group) : QString();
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
            return row.Stores() ? QVariant(int(row.group)) : QVariant(-1);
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
