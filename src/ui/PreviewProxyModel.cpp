#include "PreviewProxyModel.h"

#include "PreviewTableModel.h"

namespace kbl::ui {

PreviewProxyModel::PreviewProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(PreviewTableModel::kSortRole);
    // A million rows are sorted once a column is clicked, not again on every change.
    setDynamicSortFilter(false);
}

void PreviewProxyModel::SetSearch(const QString& text) {
    if (text == search_) {
        return;
    }
    search_ = text;
    invalidateFilter();
}

bool PreviewProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (search_.isEmpty()) {
        return true;
    }
    for (const int column :
         {PreviewTableModel::Tag, PreviewTableModel::Desc, PreviewTableModel::Dest}) {
        const QString text =
            sourceModel()->index(sourceRow, column, sourceParent).data().toString();
        if (text.contains(search_, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

} // namespace kbl::ui
