#pragma once

// The preview's rows as a table, read from the core's compact rows as the view asks: no text
// is made for a row that is not shown, so a list of a million lines opens at once.

#include "CodePage.h"
#include "PreviewResult.h"

#include <QAbstractTableModel>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kbl::ui {

class PreviewTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Line, Tag, Status, Desc, Dest, Group, Warnings, kColumns };

    // The preview must outlive the model.
    PreviewTableModel(const PreviewResult& preview, const Charset& charset,
                      QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // What a proxy sorts by: numbers as numbers, texts as shown.
    static constexpr int kSortRole = Qt::UserRole;
    // The same order from the stored rows, without a text made: texts by their stored bytes.
    bool Less(int left, int right, int column) const;
    // Whether the row's tag, description or destination (a bad row: its text) holds `needle`,
    // in any case.
    bool Contains(int row, const QString& needle) const;
    // The row (in this model) of the list's line, or -1 where the filter hides it.
    int RowOfLine(std::int64_t line) const;

    void SetFilter(PreviewFilter filter);
    PreviewFilter filter() const { return filter_; }

private:
    const PreviewRow& RowAt(int row) const { return preview_.rows[shown_[std::size_t(row)]]; }
    std::string_view Stored(const PreviewRow& row, int column) const;
    QString Text(const PreviewRow& row, int column) const;
    QString WarningTexts(const PreviewRow& row, const char* separator) const;

    const PreviewResult& preview_;
    const Charset& charset_;
    PreviewFilter filter_ = PreviewFilter::All;
    std::vector<std::uint32_t> shown_; // indexes into the preview's rows
    bool asciiShownAsIs_ = true;
};

} // namespace kbl::ui
