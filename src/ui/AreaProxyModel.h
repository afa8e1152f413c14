#pragma once

// The areas table as the user orders and narrows it: sorted by a clicked column, narrowed to
// the areas whose tag matches the tag pattern (as kbl-import --list --tag matches it) and
// whose tag, description or destination holds the search text, in any case.

#include "CodePage.h"
#include "TagPattern.h"

#include <QSortFilterProxyModel>
#include <optional>

namespace kbl::ui {

class AreaTableModel;

class AreaProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    // Over that model, which must outlive it, as the charset must.
    AreaProxyModel(AreaTableModel* model, const Charset& charset, QObject* parent = nullptr);

    void SetSearch(const QString& text);
    // An empty pattern lets every tag through.
    void SetTagPattern(const QString& pattern);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    AreaTableModel* model_;
    const Charset& charset_;
    QString search_;
    std::optional<TagPattern> pattern_;
};

} // namespace kbl::ui
