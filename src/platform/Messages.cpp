/*
 * Turns failure codes and import counts into the user's words. Report passes a failure's text to
 * the front end's error box and counts it on the same object.
 */
#include "platform/Messages.h"

#include "text/ShortText.h"

namespace kbl {

std::string FailureText(Failure failure, std::string_view detail) {
    // A string is needed here because the + operator used below does not take a string_view.
    const std::string d(detail);
    switch (failure) {
    case Failure::ImportFileNotFound:
        return "Importfile: " + d + " not found!";
    case Failure::HostPathNotFound:
        return "Kobranpath: " + d + " not found!";
    case Failure::Busy:
        return "KOBRAN/KOBCON/KOBLDR is busy in another task!";
    case Failure::CannotWriteBusyFile:
        return "Cannot write busyfile!";
    case Failure::CannotDeleteBusyFile:
        return "Cannot delete busyfile! Please delete the file manually!";
    case Failure::CannotDeleteIndex:
        return "Cannot delete FAREAS.IDX! Please delete the file manually!";
    case Failure::CannotOpenImportFile:
        return "Cannot open Importfile!";
    case Failure::CannotReadImportFileCheck:
        return "Cannot read Importfile!";
    case Failure::CannotReadImportFileImport:
        return "Cannot read importfile!";
    case Failure::LineNotCorrect:
        return "Line " + d + " not correct!";
    case Failure::CannotOpenAreaFile:
        return "Cannot open Kobran Fileareas!";
    case Failure::CannotReadAreaFile:
        return "Cannot read areasfile!";
    case Failure::CannotWriteAreaFile:
        return "Cannot write to Kobran Fileareas!";
    }
    // Reached only by a value outside the enumeration. With no default case, compilers can warn
    // when a new Failure has no text.
    return {};
}

// The count goes up before the box is shown, so it holds even if showing it throws. Calling Error
// directly on the boxes is not counted.
void Report(MessageBoxes& boxes, Failure failure, std::string_view detail) {
    ++boxes.failuresReported_;
    boxes.Error(FailureText(failure, detail));
}

std::string VersionText() {
    return "Version 0.5a Build " + IntToText(kBuildNumber);
}

std::string SummaryText(std::int64_t newCount, std::int64_t existingCount) {
    return "Import complete. New areas: " + IntToText(newCount) +
           ", existing areas: " + IntToText(existingCount);
}

} // namespace kbl
