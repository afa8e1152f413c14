#include "PreviewProxyModel.h"

#include "PreviewTableModel.h"

namespace kbl::ui {

PreviewProxyModel::PreviewProxyModel(PreviewTableModel* model, QObject* parent)
    : QSortFilterProxyModel(parent), model_(model) {
    setSortRole(PreviewTableModel::kSortRole);
    // A million rows are sorted once a column is clicked, not again on every change.
    setDynamicSortFilter(false);
    setSourceModel(model);
}

void PreviewProxyModel::SetSearch(const QString& text) {
    if (text == search_) {
        return;
    }
    search_ = text;
    invalidateFilter();
}

bool PreviewProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return search_.isEmpty() || model_->Contains(sourceRow, search_);
}

bool PreviewProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    return model_->Less(left.row(), right.row(), left.column());
}

} // namespace kbl::ui
