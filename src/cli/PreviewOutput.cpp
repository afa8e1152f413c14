#include "PreviewOutput.h"

#include "DisplayWidth.h"
#include "Messages.h"

#include <cinttypes>
#include <cstdio>

namespace kbl::cli {

namespace {
// Wide enough for "existing", so the warnings of most lines start in one column.
constexpr std::size_t kStatusColumns = 8;
} // namespace

std::string RunWarningLine(const PreviewResult& preview, const Warning& warning,
                           const Charset& charset) {
    return preview.Describe(warning, nullptr, charset) + "\n";
}

std::string PreviewRowLine(const PreviewResult& preview, const PreviewRow& row,
                           const Charset& charset) {
    char number[32];
    std::snprintf(number, sizeof number, "%6" PRId64, row.line);
    std::string line = std::string(number) + "  " +
                       PadToWidth(charset.DisplayFromOem(preview.Tag(row)), 40) + "  ";
    const std::string status = PreviewResult::StatusText(row);
    const auto warnings = preview.Warnings(row);
    const bool bad = row.status == LineStatus::Bad;
    if (warnings.empty() && !bad) {
        return line + status + "\n";
    }
    line += PadToWidth(status, kStatusColumns);
    const char* separator = "  ";
    if (bad) {
        line +=
            separator + preview.BadReason(row) + ": " + InQuotes(preview.LineText(row, charset));
        separator = "; ";
    }
    for (const Warning& warning : warnings) {
        line += separator + preview.Describe(warning, &row, charset);
        separator = "; ";
    }
    return line + "\n";
}

} // namespace kbl::cli
