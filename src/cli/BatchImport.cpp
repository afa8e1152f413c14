#include "cli/BatchImport.h"

#include "cli/PreviewOutput.h"
#include "cli/TerminalFrontEnd.h"
#include "hostfiles/AreaDatabase.h"
#include "hostfiles/HostDirectory.h"
#include "import/ImportRun.h"
#include "platform/DisplayWidth.h"
#include "platform/Messages.h"
#include "text/ShortText.h"

#include <cinttypes>

namespace kbl::cli {

namespace {

std::string Number(std::int64_t value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%*" PRId64, width, value);
    return text;
}

// One row of --list: index, tag, group, destination, description.
std::string ListRow(const std::string& index, const std::string& tag, const std::string& group,
                    const std::string& dest, const std::string& desc) {
    return PadToWidth(index, 6, Align::Right) + "  " + PadToWidth(tag, 40) + "  " +
           PadToWidth(group, 5, Align::Right) + "  " + PadToWidth(dest, 30) + "  " + desc + "\n";
}

int List(const HostDirectory& host, const Charset& charset, const TerminalText& text,
         const Streams& streams) {
    TerminalBoxes boxes(text, true, streams.out, streams.err, streams.in);
    if (host.Find(kBusyFileName)) {
        std::fprintf(streams.err, "%s\n", std::string(kListWhileBusyWarning).c_str());
    }
    const auto path = host.Find(kAreaFileName);
    std::fputs(ListRow("Index", "Tag", "Group", "Destination", "Description").c_str(), streams.out);
    std::int64_t index = 0;
    const DbStatus status =
        path ? ReadAreaRecords(host.fs(), *path,
                               [&](const AreaRecord& r) {
                                   const std::string row =
                                       ListRow(Number(index++, 0), charset.DisplayFromOem(r.Tag()),
                                               Number(r.GetU8(record::kGroup), 0),
                                               charset.DisplayFromOem(r.GetString(record::kDest)),
                                               charset.DisplayFromOem(r.GetString(record::kDesc)));
                                   std::fputs(text.FromUtf8(row).c_str(), streams.out);
                               })
             : DbStatus::OpenFailed;
    if (status != DbStatus::Ok) {
        std::fflush(streams.out);
        Report(boxes, status == DbStatus::OpenFailed ? Failure::CannotOpenAreaFile
                                                     : Failure::CannotReadAreaFile);
        return kExitError;
    }
    return kExitOk;
}

void PrintPreview(const PreviewResult& preview, const Charset& charset, const TerminalText& text,
                  std::FILE* out) {
    for (const Warning& warning : preview.runWarnings) {
        std::fputs(text.FromUtf8(RunWarningLine(preview, warning, charset)).c_str(), out);
    }
    for (const PreviewRow& row : preview.rows) {
        std::fputs(text.FromUtf8(PreviewRowLine(preview, row, charset)).c_str(), out);
    }
    std::fflush(out); // before anything is said on the other stream
}

// After a dry run, or a strict import that the preview stopped: the preview, then what the
// import would say of it (its summary, or its rejection of the list), or why nothing was
// imported.
int ShowPreview(const RunOutcome& outcome, const CliOptions& options, const Charset& charset,
                const TerminalText& text, MessageBoxes& boxes, const Streams& streams) {
    PrintPreview(outcome.preview, charset, text, streams.out);
    const PreviewCounts& counts = outcome.preview.counts;
    if (options.strict && counts.Problems() > 0) {
        Report(boxes, Failure::StrictWarnings, IntToText(counts.Problems()));
        return kExitError;
    }
    if (counts.bad > 0) {
        Report(boxes, Failure::LineNotCorrect, IntToText(counts.firstBad));
        return kExitError;
    }
    boxes.Information(SummaryText(counts.ImportNew(), counts.ImportExisting()));
    std::fprintf(streams.err, "Dry run: nothing was written.\n");
    return outcome.Succeeded() ? kExitOk : kExitError;
}

} // namespace

int RunBatch(const CliOptions& options, const Charset& charset, const LocaleText& locale,
             const Streams& streams) {
    PathResolver resolver(SystemFileSystem(), options.startup.drives);
    HostDirectory host(resolver, options.startup.hostPath);
    const TerminalText text(charset, locale);
    if (options.list) {
        return List(host, charset, text, streams);
    }
    if (!options.yes && !streams.inIsTerminal) {
        std::fprintf(streams.err, "kbl-import: no terminal to ask \"Start import?\"; give --yes\n");
        return kExitUsage;
    }
    TerminalProgress progress(streams.err, streams.errIsTerminal);
    TerminalBoxes boxes(text, options.yes, streams.out, streams.err, streams.in, &progress);
    ImportContext context{charset, host, boxes, progress};
    RunRequest request;
    request.importFileAnsi = charset.AnsiFromUtf8(locale.ToUtf8(options.importFile));
    request.importFileOnDisk = options.importFile; // a file name goes to the mapping unconverted
    request.fileType = options.fileType;
    request.options = InWindowCodePage(options.options, charset);
    request.kind = options.dryRun   ? RunKind::Preview
                   : options.strict ? RunKind::StrictImport
                                    : RunKind::CountedImport;
    const RunOutcome outcome = ImportRun(context, request);
    if (outcome.stage == RunStage::Previewed || outcome.stage == RunStage::Withheld) {
        return ShowPreview(outcome, options, charset, text, boxes, streams);
    }
    const std::int64_t warnings = outcome.preview.counts.warnings;
    if (outcome.pass.summaryShown && outcome.previewed && warnings > 0) {
        std::fprintf(streams.err, "%s\n", WarningsAfterImportText(warnings).c_str());
    }
    return outcome.Succeeded() ? kExitOk : kExitError;
}

} // namespace kbl::cli
