#pragma once

// The preview's table as the user orders and searches it: sorted by a clicked column, and
// narrowed to the rows whose tag, description or destination holds the search text (any case).
// The filter of statuses stays in the table model, which answers it without making texts.

#include <QSortFilterProxyModel>

namespace kbl::ui {

class PreviewTableModel;

class PreviewProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    // Over that model, which must outlive it.
    explicit PreviewProxyModel(PreviewTableModel* model, QObject* parent = nullptr);

    void SetSearch(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    PreviewTableModel* model_;
    QString search_;
};

} // namespace kbl::ui
