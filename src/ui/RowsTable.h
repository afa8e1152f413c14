#pragma once

// The read-only tables of the preview and the areas: whole rows selected, sorted by a click
// on a column's header, in the model's own order until then.

#include <QString>

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace kbl::ui {

QTableView* RowsTable(QAbstractItemModel* model, const QString& name, QWidget* parent);

} // namespace kbl::ui
