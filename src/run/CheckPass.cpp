/*
 * Runs the list through a LineLoop whose step refuses bad lines, then turns the way the loop ended
 * into a status, a line count and, for a failed read, a message.
 */
#include "CheckPass.h"

#include "LineLoop.h"
#include "Messages.h"
#include "ShortText.h"

namespace kbl {

CheckResult CheckPass(ImportContext& context, File& importFile, ListFormat format, TextSet set) {
    CheckResult result;
    ProgressScope progress(context.progress);
    ShowChecking(context.progress);

    auto check = [&](const ListLine& line) {
        if (line.kind == LineKind::Bad) {
            ReportExplained(context.boxes, Failure::LineNotCorrect, IntToText(line.number),
                            BadLineRule(format, line.text, line.number));
            return false;
        }
        return true;
    };
    LineLoop loop(importFile, SyntaxOf(format), set);
    loop.Showing(context.progress).StoppingOn(context.stop);
    // A failed seek counts as a failed read, so the loop never runs from a wrong position.
    const LoopEnd end = importFile.Seek(0) ? loop.Run(check) : LoopEnd::ReadFailed;
    result.lines = loop.lines();
    switch (end) {
    case LoopEnd::Done:
        result.status = CheckResult::Status::Passed;
        break;
    case LoopEnd::Stopped:
        result.status = CheckResult::Status::Stopped;
        break;
    case LoopEnd::ReadFailed:
        // The check counts and shows the line it tries to read, so the failure stands at it.
        result.lines = loop.lines() + 1;
        ShowLine(context.progress, result.lines);
        Report(context.boxes, Failure::CannotReadImportFileCheck);
        break;
    // The step returned false after its own message, so the status stays at its initial Rejected,
    // as it does after ReadFailed.
    case LoopEnd::StepEnded:
        break;
    }
    return result;
}

} // namespace kbl
