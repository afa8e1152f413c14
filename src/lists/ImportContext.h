#pragma once

#include "CodePage.h"
#include "HostDirectory.h"
#include "MessageBoxes.h"
#include "Messages.h"
#include "ProgressDisplay.h"
#include "StopRequest.h"

namespace kbl {

// What a run works with: the character sets, the host directory, the front end's boxes and
// progress display, and whether to stop. All of it outlives the run.
struct ImportContext {
    const Charset& charset;
    const HostDirectory& host;
    MessageBoxes& boxes;
    ProgressDisplay& progress;
    StopRequest& stop;
};

// Runs body(outcome) on a fresh outcome and sets its failureReported: whether the body showed
// a failure message.
template <typename Outcome, typename Body>
Outcome WithFailuresNoted(ImportContext& context, Body&& body) {
    Outcome outcome;
    const int failuresBefore = context.boxes.failuresReported();
    body(outcome);
    outcome.failureReported = context.boxes.failuresReported() != failuresBefore;
    return outcome;
}

// "Kobranpath: ... not found!". The setting is a file name, shown as file names are shown
// (UTF-8); the boxes take their texts in the Windows set.
inline void ReportHostPathNotFound(const ImportContext& context) {
    Report(context.boxes, Failure::HostPathNotFound,
           context.charset.AnsiFromUtf8(context.host.hostPath()));
}

} // namespace kbl
