/*
 * Builds the messages that carry a value, and tells a finished remark's level and code from the
 * words it starts with, so a remark's wording and its entry in the KindOfRemark table have to
 * change together.
 */
#include "CommandTexts.h"

#include "Messages.h"
#include "ShortText.h"

namespace kbl::cli {

std::string WarningsAfterImportText(std::int64_t warnings) {
    return "Warnings: " + GroupedNumber(warnings) + " (kbl-import --dry-run shows them)";
}

std::string AddedAreaText(std::string_view tag) {
    return "Added: " + std::string(tag);
}

RemarkKind KindOfRemark(std::string_view text) {
    // The first matching start wins, case and spaces included: "Warnings: 12" gives warning and
    // import-warnings, while a text no entry matches falls through to info and remark.
    static const struct {
        std::string_view start;
        RemarkKind kind;
    } kinds[] = {
        {kListWhileBusyWarning, {"warning", "busy-flag-present"}},
        {"Warnings: ", {"warning", "import-warnings"}},
        {kDryRunNothingWritten, {"info", "nothing-written"}},
        {"List format: ", {"info", "list-format"}},
        {"Directories ", {"info", "directories"}},
        {"Import interrupted", {"info", "interrupted"}},
    };
    for (const auto& k : kinds) {
        if (text.starts_with(k.start)) {
            return k.kind;
        }
    }
    return {"info", "remark"};
}

std::string OutputFailedText(std::string_view reason) {
    return "cannot write output: " + std::string(reason);
}

std::string TakesNoFileText(std::string_view option) {
    return std::string(option) + " takes no import file";
}

} // namespace kbl::cli
