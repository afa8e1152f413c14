/*
 * Keeps the listed areas as finished display texts and serves them to Qt's views. A new fill
 * gathers in filling_ and reaches rows_ only in End, so a view keeps the old rows until one model
 * reset brings in the new ones. Begin has to come first, then an Add for each record, then End; a
 * second Begin before End drops what was gathered.
 */
#include "AreaTableModel.h"

#include "AreaListing.h"
#include "FromUtf8.h"
#include "RecordFormat.h"

namespace kbl::ui {

// A valid parent is a cell, and cells have no children here, so the table stays flat.
int AreaTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int AreaTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant AreaTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = rows_[std::size_t(index.row())];
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        return row.texts[std::size_t(column)];
    }
    // Compared as texts, "10" would come before "9", so the two number columns give out their
    // numbers.
    if (role == kSortRole) {
        if (column == Index) {
            return QVariant::fromValue<qlonglong>(row.index);
        }
        if (column == Group) {
            return row.group;
        }
        return row.texts[std::size_t(column)];
    }
    if (role == Qt::TextAlignmentRole && (column == Index || column == Group)) {
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant AreaTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumns) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return FromUtf8(kListingColumns[std::size_t(section)]);
}

void AreaTableModel::Begin() {
    filling_.clear();
}

void AreaTableModel::Add(std::int64_t index, const AreaRecord& record, const Charset& charset) {
    const auto fields = ListingFields(index, record, charset);
    Row row;
    row.index = index;
    row.group = record.GetU8(record::kGroup);
    row.storedTag = std::string(record.Tag());
    // Fields go to columns by position, so ListingFields has to keep the order of Column and give
    // no more than kColumns texts.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        row.texts[i] = FromUtf8(fields[i]);
    }
    filling_.push_back(std::move(row));
}

void AreaTableModel::End() {
    beginResetModel();
    // The swap copies no rows; it leaves the old ones in filling_, which is why that is cleared
    // next.
    rows_.swap(filling_);
    filling_.clear();
    endResetModel();
}

// The row is not checked, so it must exist. An empty needle is found in any text and lets the row
// through.
bool AreaTableModel::Contains(int row, const QString& needle) const {
    const Row& r = rows_[std::size_t(row)];
    for (const int column : {Tag, Dest, Desc}) {
        if (r.texts[std::size_t(column)].contains(needle, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

} // namespace kbl::ui
