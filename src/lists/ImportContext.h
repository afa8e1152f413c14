#pragma once

#include "CodePage.h"
#include "HostDirectory.h"
#include "MessageBoxes.h"
#include "Messages.h"
#include "Outcome.h"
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

// Runs body(context, outcome) on a fresh outcome, with a context whose boxes record on it every
// failure reported through them, and answers the outcome.
template <typename RunResult, typename Body>
RunResult WithOutcome(ImportContext& context, Body&& body) {
    RunResult outcome;
    OutcomeBoxes boxes(context.boxes, outcome);
    ImportContext reporting{context.charset, context.host, boxes, context.progress, context.stop};
    body(reporting, outcome);
    return outcome;
}

// "Kobranpath: ... not found!". The setting is a file name; the message shows it as window
// texts hold it, in the ANSI set.
inline void ReportHostPathNotFound(const ImportContext& context) {
    Report(context.boxes, Failure::HostPathNotFound,
           context.charset.AsWindowText(context.host.hostPath()));
}

} // namespace kbl
