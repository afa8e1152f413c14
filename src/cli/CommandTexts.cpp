#include "CommandTexts.h"

#include "Messages.h"
#include "ShortText.h"

namespace kbl::cli {

std::string WarningsAfterImportText(std::int64_t warnings) {
    return "Warnings: " + GroupedNumber(warnings) + " (kbl-import --dry-run shows them)";
}

std::string TakesNumberText(std::string_view name, int low, int high, std::string_view given) {
    return std::string(name) + " takes a number from " + IntToText(low) + " to " + IntToText(high) +
           ", not " + Quoted(given);
}

std::string TakesShortNumberText(std::string_view name, int low, int high, std::size_t maxChars,
                                 std::string_view given) {
    return std::string(name) + " takes a number from " + IntToText(low) + " to " + IntToText(high) +
           " of at most " + CountText(maxChars) + " characters, not " + Quoted(given);
}

std::string TakesChoiceText(std::string_view name, std::string_view choices,
                            std::string_view given) {
    return std::string(name) + " takes " + std::string(choices) + ", not " + Quoted(given);
}

std::string TakesTextText(std::string_view name, std::size_t maxChars, std::size_t length) {
    return std::string(name) + " takes a text of at most " + CountText(maxChars) +
           " characters, not one of " + CountText(length);
}

std::string AddedAreaText(std::string_view tag) {
    return "Added: " + std::string(tag);
}

RemarkKind KindOfRemark(std::string_view text) {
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
