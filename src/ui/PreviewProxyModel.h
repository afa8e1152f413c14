#pragma once

// The preview's table as the user orders and searches it: sorted by a clicked column, and
// narrowed to the rows whose tag, description or destination holds the search text (any case).
// The filter of statuses stays in the table model, which answers it without making texts.

#include <QSortFilterProxyModel>

namespace kbl::ui {

class PreviewProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit PreviewProxyModel(QObject* parent = nullptr);

    void SetSearch(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString search_;
};

} // namespace kbl::ui
