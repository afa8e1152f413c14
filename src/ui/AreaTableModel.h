#pragma once

// The area database as a table, with the columns of kbl-import --list, read-only.

#include "AreaRecord.h"
#include "CodePage.h"

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kbl::ui {

class AreaTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Index, Tag, Group, Dest, Desc, kColumns };

    explicit AreaTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // What a proxy sorts by: numbers as numbers, texts as shown.
    static constexpr int kSortRole = Qt::UserRole;

    // Fills the table anew: Begin, one Add for each record, End.
    void Begin();
    void Add(std::int64_t index, const AreaRecord& record, const Charset& charset);
    void End();

    // The tag as the database stores it (DOS bytes), for a tag pattern.
    const std::string& StoredTag(int row) const { return rows_[std::size_t(row)].storedTag; }
    // Whether the row's tag, description or destination holds `needle`, in any case.
    bool Contains(int row, const QString& needle) const;

private:
    struct Row {
        std::int64_t index = 0;
        int group = 0;
        std::string storedTag;
        std::array<QString, kColumns> texts;
    };
    std::vector<Row> rows_;
    std::vector<Row> filling_;
};

} // namespace kbl::ui
