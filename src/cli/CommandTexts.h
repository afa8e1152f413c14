#pragma once

// The texts only kbl-import says: its usage errors, its remarks on standard error and its
// last words when its output did not go out. `name` is the option as the user wrote it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kbl::cli {

// The name its messages of its own start with: "kbl-import: no import file given".
inline constexpr std::string_view kProgramName = "kbl-import";

// --undo and --remove-busy-flag with an import file.
std::string TakesNoFileText(std::string_view option);

// --show-settings: where a value came from, and what stands for a value that is none.
inline constexpr std::string_view kFromCommandLine = "command line";
inline constexpr std::string_view kFromSettingsFile = "settings file";
inline constexpr std::string_view kFromStartValue = "start value";
inline constexpr std::string_view kFromLocale = "locale";
inline constexpr std::string_view kFromTheList = "(from the list)";
inline constexpr std::string_view kNoSettingsFile = "(none)";

// Usage errors of the command line as a whole.
inline constexpr std::string_view kNoImportFile = "no import file given";
inline constexpr std::string_view kSeveralImportFiles = "more than one import file given";
inline constexpr std::string_view kOutputNeedsListing =
    "--output csv and --output json go with --list, --history or an import's --dry-run";
inline constexpr std::string_view kDryRunOutputNotCsv = "--dry-run writes a table or json, not csv";
inline constexpr std::string_view kTagNeedsList = "--tag goes with --list";
inline constexpr std::string_view kCreateDirsNotWithList =
    "--create-dirs goes with an import, not with --list";
// A question without --yes and without a terminal to ask it on.
inline constexpr std::string_view kNoTerminalToAskStart =
    "no terminal to ask \"Start import?\"; give --yes";
inline constexpr std::string_view kNoTerminalToAskUndo =
    "no terminal to ask whether to undo the last import; give --yes";
inline constexpr std::string_view kNoTerminalToAskRemoval =
    "no terminal to ask whether to remove KOBRAN.BSY; give --yes";

// What a No to a run's question left as it was.
inline constexpr std::string_view kDeclinedStart = "Nothing was imported.";
inline constexpr std::string_view kDeclinedUndo = "Nothing was undone.";
inline constexpr std::string_view kDeclinedRemoval = "KOBRAN.BSY was left as it is.";

// What --verbose says of each area an import added; the tag as shown (UTF-8).
std::string AddedAreaText(std::string_view tag);

// Remarks on standard error.
// Before a listing of the area database while the busy flag is present.
inline constexpr std::string_view kListWhileBusyWarning =
    "Warning: KOBRAN.BSY is present; the database may be changing.";
// After an import's summary when its preview found warnings.
std::string WarningsAfterImportText(std::int64_t warnings);

// kbl-import's last words when its output did not all go out; the reason is the system's.
std::string OutputFailedText(std::string_view reason);

// The codes of the JSON lines on standard error (--output json) that no failure names: a
// command line or start-up setting it cannot take, output that did not go out, an error of
// no failure of its own.
inline constexpr std::string_view kProgramErrorCode = "usage";
inline constexpr std::string_view kOutputFailedCode = "cannot-write-output";
inline constexpr std::string_view kErrorCode = "error";
// A remark's level ("warning" or "info") and code, told by the text it starts with.
struct RemarkKind {
    std::string_view level;
    std::string_view code;
};
RemarkKind KindOfRemark(std::string_view text);

} // namespace kbl::cli
