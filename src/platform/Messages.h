#pragma once

// Every text the core shows, in one place. Core code reports a Failure; this turns it into the
// user's words.

#include "platform/MessageBoxes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kbl {

enum class Failure {
    ImportFileNotFound, // detail: the file name
    HostPathNotFound,   // detail: the host path
    Busy,
    CannotWriteBusyFile,
    CannotDeleteBusyFile,
    CannotDeleteIndex,
    CannotOpenImportFile,
    CannotReadImportFileCheck,
    CannotReadImportFileImport,
    LineNotCorrect, // detail: the line number
    CannotOpenAreaFile,
    CannotReadAreaFile,
    CannotWriteAreaFile,
};

std::string FailureText(Failure failure, std::string_view detail = {});

void Report(MessageBoxes& boxes, Failure failure, std::string_view detail = {});

inline constexpr std::string_view kStartQuestion = "Start import?";
inline constexpr std::string_view kExitQuestion = "Exit module?";

inline constexpr std::string_view kProductTitle = "KOBRAN Advanced Import";
inline constexpr int kBuildNumber = 1000;
// "Version 0.5a Build 1000", as the about box and --version show it.
std::string VersionText();

// Said before a listing of the area database while the busy flag is present.
inline constexpr std::string_view kListWhileBusyWarning =
    "Warning: KOBRAN.BSY is present; the database may be changing.";

std::string SummaryText(std::int64_t newCount, std::int64_t existingCount);

} // namespace kbl
