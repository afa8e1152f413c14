/*
 * Turns the rows of the undo history into one string, in the order given, as an aligned table, CSV
 * or JSON. HistoryText picks the writer. The table takes its cells from CellsOf, while CSV and
 * JSON take most fields from the journal entry itself and use the same field names in the same
 * order, so a field added to one belongs in the other too.
 */
#include "HistoryOutput.h"

#include "Csv.h"
#include "DisplayWidth.h"
#include "ShortText.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kbl::cli {

namespace {

constexpr std::size_t kTimeColumns = 16;
constexpr std::size_t kCountColumns = 5;
constexpr std::size_t kFormatColumns = 9;
constexpr std::string_view kGap = "  ";

// The heading and the rows both pass through here, which keeps them aligned; the list comes last
// and unpadded, so a long name shifts nothing.
std::string TableRow(std::string_view time, std::string_view areas, std::string_view dirs,
                     std::string_view format, std::string_view undo, std::size_t undoColumns,
                     std::string_view list) {
    std::string line = PadToWidth(time, kTimeColumns);
    line.append(kGap).append(PadToWidth(areas, kCountColumns, Align::Right));
    line.append(kGap).append(PadToWidth(dirs, kCountColumns, Align::Right));
    line.append(kGap).append(PadToWidth(format, kFormatColumns));
    line.append(kGap).append(PadToWidth(undo, undoColumns));
    line.append(kGap).append(list);
    return line + "\n";
}

// The Undo column as wide as its longest text, so that the lists line up whatever it says.
std::string Table(const std::vector<UndoHistoryRow>& rows) {
    constexpr std::string_view kUndoHead = "Undo";
    std::vector<UndoHistoryCells> cells;
    // Starts at the heading's 4 columns, so an empty history still gets its heading row; a longest
    // text of 11 columns widens it to 11.
    std::size_t undoColumns = kUndoHead.size();
    for (const UndoHistoryRow& row : rows) {
        cells.push_back(CellsOf(row));
        undoColumns = std::max(undoColumns, DisplayWidth(cells.back().undo));
    }
    std::string out = TableRow("When", "Areas", "Dirs", "Format", kUndoHead, undoColumns, "List");
    for (const UndoHistoryCells& c : cells) {
        out += TableRow(c.time, c.areas, c.dirs, c.format, c.undo, undoColumns, c.list);
    }
    return out;
}

std::string Csv(const std::vector<UndoHistoryRow>& rows) {
    std::string out = CsvRecord({"index", "time", "list", "member", "format", "file_type",
                                 "areas_added", "directories_made", "interrupted", "undo"});
    std::int64_t index = 0;
    for (const UndoHistoryRow& row : rows) {
        const JournalStart& s = row.entry.start;
        // Without an area count the field stays empty, which a program can tell from a counted 0.
        // An entry with no end record counts as interrupted.
        out += CsvRecord({IntToText(index++), s.time, s.list, s.member, s.format,
                          ListSetName(s.listSet), row.areas ? CellsOf(row).areas : std::string(),
                          IntToText(static_cast<std::int64_t>(DirectoriesMade(row))),
                          row.entry.end ? "false" : "true", UndoStateCode(row.state)});
    }
    return out;
}

nlohmann::ordered_json JsonRow(std::int64_t index, const UndoHistoryRow& row) {
    const JournalStart& s = row.entry.start;
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["index"] = index;
    j["time"] = s.time;
    j["list"] = s.list;
    // A default-made value is JSON null, so an empty member, like an absent area count below, is
    // written as null and its key is still there.
    j["member"] = s.member.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(s.member);
    j["format"] = s.format;
    j["file_type"] = ListSetName(s.listSet);
    j["areas_added"] = row.areas ? nlohmann::ordered_json(*row.areas) : nlohmann::ordered_json();
    j["directories_made"] = DirectoriesMade(row);
    j["interrupted"] = !row.entry.end;
    j["undo"] = UndoStateCode(row.state);
    return j;
}

// One entry a line, as the listing writes its areas.
std::string Json(const std::vector<UndoHistoryRow>& rows) {
    std::string out = "{\"history\": [";
    std::int64_t index = 0;
    for (const UndoHistoryRow& row : rows) {
        // The separator goes before a row, not after it, so no comma trails the last one.
        out += index == 0 ? "\n" : ",\n";
        // Indent -1 keeps the entry on one line. The replace handler substitutes bytes that are
        // not valid UTF-8, such as in a file name, where the default handler would throw.
        out += JsonRow(index, row)
                   .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        ++index;
    }
    // With no rows the brackets close at once, giving {"history": []} on a single line.
    return out + (rows.empty() ? "]}\n" : "\n]}\n");
}

} // namespace

std::string HistoryText(const std::vector<UndoHistoryRow>& rows, OutputForm form) {
    switch (form) {
    case OutputForm::Table:
        return Table(rows);
    case OutputForm::Csv:
        return Csv(rows);
    case OutputForm::Json:
        break;
    }
    return Json(rows);
}

} // namespace kbl::cli
