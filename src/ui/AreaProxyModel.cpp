/*
 * Filters and orders the rows of the areas model without changing them. The setters store a
 * criterion and invalidate the filter, upon which Qt asks filterAcceptsRow about the rows again;
 * sorting compares the values the model gives under its sort role.
 */
#include "AreaProxyModel.h"

#include "AreaTableModel.h"

namespace kbl::ui {

AreaProxyModel::AreaProxyModel(AreaTableModel* model, const Charset& charset, QObject* parent)
    : QSortFilterProxyModel(parent), model_(model), charset_(charset) {
    setSourceModel(model);
    setSortRole(AreaTableModel::kSortRole);
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

void AreaProxyModel::SetSearch(const QString& text) {
    search_ = text;
    invalidateFilter();
}

void AreaProxyModel::SetTagPattern(const QString& pattern) {
    if (pattern.isEmpty()) {
        pattern_.reset();
    } else {
        // Built once here and reused for every row; replacing it discards the earlier pattern.
        pattern_.emplace(pattern.toStdString(), charset_);
    }
    invalidateFilter();
}

bool AreaProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    // Both criteria must hold, and an unset one passes every row.
    if (pattern_ && !pattern_->Matches(model_->StoredTag(sourceRow))) {
        return false;
    }
    return search_.isEmpty() || model_->Contains(sourceRow, search_);
}

bool AreaProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(AreaTableModel::kSortRole);
    const QVariant b = right.data(AreaTableModel::kSortRole);
    if (a.typeId() == QMetaType::QString) {
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive) < 0;
    }
    // Values that cannot be ordered against each other count as not less.
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

} // namespace kbl::ui
