#include "PreviewOutput.h"

#include "DisplayWidth.h"
#include "Messages.h"

#include <cinttypes>
#include <cstdio>

namespace kbl::cli {

namespace {
// Wide enough for "existing", so the stored fields start in one column.
constexpr std::size_t kStatusColumns = 8;
// A row's warnings stand under its tag.
constexpr std::size_t kWarningIndent = 8;
} // namespace

std::string RunWarningLine(const PreviewResult& preview, const Warning& warning,
                           const Charset& charset) {
    return preview.Describe(warning, nullptr, charset) + "\n";
}

std::string PreviewRowLine(const PreviewResult& preview, const PreviewRow& row,
                           const Charset& charset, const OemByteForms& bytes, std::size_t columns) {
    char number[32];
    std::snprintf(number, sizeof number, "%6" PRId64 "  ", row.line);
    std::string line = number;
    line.reserve(160);
    bytes.AppendShown(line, preview.Tag(row), 40);
    line += "  ";
    const std::string status = PreviewResult::StatusText(row);
    if (row.Stores()) {
        line += PadToWidth(status, kStatusColumns);
        line += "  ";
        line += PadToWidth(std::to_string(row.group), 5, Align::Right);
        line += "  ";
        bytes.AppendShown(line, preview.Dest(row), 30);
        line += "  ";
        bytes.AppendShown(line, preview.Desc(row));
    } else if (row.status == LineStatus::Bad) {
        // Why the import rejects it, and the line as read.
        line += PadToWidth(status, kStatusColumns) + "  " + preview.BadReason(row) + ": " +
                InQuotes(preview.LineText(row, charset));
    } else {
        line += status;
    }
    line.erase(line.find_last_not_of(' ') + 1); // an empty last column leaves no padding
    std::string out = (columns != 0 ? CutToWidth(line, columns) : line) + "\n";
    for (const Warning& warning : preview.Warnings(row)) {
        out += std::string(kWarningIndent, ' ') + preview.Describe(warning, &row, charset) + "\n";
    }
    return out;
}

} // namespace kbl::cli
