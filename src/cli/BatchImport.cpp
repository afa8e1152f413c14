#include "BatchImport.h"

#include "AreaDatabase.h"
#include "AreaListing.h"
#include "BusyFlagRemoval.h"
#include "CommandTexts.h"
#include "HistoryOutput.h"
#include "HostDirectory.h"
#include "HostWait.h"
#include "ImportRun.h"
#include "ListedAreas.h"
#include "Messages.h"
#include "PreviewJson.h"
#include "PreviewOutput.h"
#include "ShortText.h"
#include "TerminalFrontEnd.h"
#include "UndoHistoryCheck.h"
#include "UndoRun.h"

#include <memory>
#include <optional>
#include <utility>

namespace kbl::cli {

namespace {

// The file name that stands for standard input.
constexpr std::string_view kStandardInput = "-";

// The table goes out in the terminal's character set; CSV and JSON are UTF-8 whatever the
// locale, as programs reading them expect.
class ListingOutput {
public:
    ListingOutput(AreaListing& listing, const TerminalText& text, Output& output)
        : listing_(listing), text_(text), output_(output) {}
    void Put(const std::string& utf8) {
        output_.Out(listing_.ForPeople() ? text_.FromUtf8(utf8) : utf8);
    }

private:
    AreaListing& listing_;
    const TerminalText& text_;
    Output& output_;
};

// Every form's header comes only once the database is being read, so an error is never
// preceded by a table's head; a JSON document is closed only when it was read to the end, so
// that a failed listing never parses as a whole one. Says itself why it failed.
bool ListRecords(const HostDirectory& host, const CliOptions& options, const Charset& charset,
                 const TerminalText& text, MessageBoxes& boxes, Output& output) {
    AreaListing listing(options.output, charset);
    ListingOutput out(listing, text, output);
    bool started = false;
    ListingSteps steps;
    steps.opened = [&boxes](bool busy) {
        if (busy) {
            boxes.Remark(std::string(kListWhileBusyWarning));
        }
    };
    steps.started = [&] {
        started = true;
        out.Put(listing.Head());
    };
    steps.row = [&](std::int64_t index, const AreaRecord& r) { out.Put(listing.Row(index, r)); };
    steps.failing = [&output] { output.FlushOut(); };
    if (!ListAreas(host, charset, options.tagPattern, boxes, steps)) {
        return false;
    }
    out.Put(started ? listing.Tail() : listing.Head() + listing.Tail());
    return true;
}

int List(const HostDirectory& host, const CliOptions& options, const Charset& charset,
         const TerminalText& text, Output& output) {
    TerminalBoxes boxes(text, true, output);
    boxes.SetJson(options.output == OutputForm::Json);
    return ListRecords(host, options, charset, text, boxes, output) ? kExitOk : kExitFailure;
}

// Read without the flag, as the listing is: undo proves everything again under it.
int History(const HostDirectory& host, const CliOptions& options, const Charset& charset,
            const TerminalText& text, Output& output) {
    TerminalBoxes boxes(text, true, output);
    boxes.SetJson(options.output == OutputForm::Json);
    const UndoHistoryCheck check = CheckUndoHistory(host);
    if (!check.hostFound) {
        Report(boxes, Failure::HostPathNotFound, charset.AsWindowText(host.hostPath()));
        return kExitFailure;
    }
    if (check.status == JournalFile::Status::Untrusted) {
        Report(boxes, Failure::JournalUntrusted);
        return kExitFailure;
    }
    if (check.rows.empty() && options.output == OutputForm::Table) {
        boxes.Remark(FailureText(Failure::NothingToUndo)); // a table's head alone would puzzle
        return kExitOk;
    }
    const std::string said = HistoryText(check.rows, options.output);
    output.Out(options.output == OutputForm::Table ? text.FromUtf8(said) : said);
    output.FlushOut();
    return kExitOk;
}

// False when the rows could not be read back whole.
bool PrintPreview(const PreviewResult& preview, const CliOptions& options, const Charset& charset,
                  const TerminalText& text, Output& output, std::size_t columns) {
    if (options.output == OutputForm::Json) {
        const bool whole = WritePreviewJson(
            preview, charset, [&output](std::string_view piece) { output.Out(piece); });
        output.FlushOut();
        return whole;
    }
    for (const Warning& warning : preview.runWarnings) {
        output.Out(text.FromUtf8(RunWarningLine(preview, warning, charset)));
    }
    const OemByteForms bytes(charset);
    const bool whole = preview.ForEachRow([&](const PreviewRow& row) {
        output.Out(text.FromUtf8(PreviewRowLine(preview, row, charset, bytes, columns)));
    });
    output.FlushOut(); // before anything is said on the other stream
    return whole;
}

// After a dry run, or a strict import that the preview stopped: the preview, then what the
// import would say of it (its summary, or its rejection of the list), or why nothing was
// imported. All of it comes after the flag's release, so a reader that holds it up (| less)
// holds up nobody.
// What it says of the list is recorded on the run's outcome like the run's own failures.
int ShowPreview(RunOutcome& outcome, const CliOptions& options, const Charset& charset,
                const TerminalText& text, MessageBoxes& shown, Output& output,
                std::size_t columns) {
    const bool whole = PrintPreview(outcome.preview, options, charset, text, output, columns);
    OutcomeBoxes boxes(shown, outcome);
    if (!whole) {
        Report(boxes, Failure::CannotReadPreviewRows);
        return outcome.ExitStatus();
    }
    const PreviewCounts& counts = outcome.preview.counts;
    if (options.strict && counts.Problems() > 0) {
        Report(boxes, Failure::StrictWarnings,
               ProblemsText(counts.warnings, counts.duplicates, counts.bad));
        return outcome.ExitStatus();
    }
    if (counts.bad > 0) {
        ReportExplained(boxes, Failure::LineNotCorrect, IntToText(counts.firstBad),
                        outcome.preview.firstBadRule);
        return outcome.ExitStatus();
    }
    if (options.output == OutputForm::Table) {
        boxes.Information(DryRunSummaryText(counts.ImportNew(), counts.ImportExisting()),
                          outcome.preview.directories);
        return outcome.ExitStatus();
    }
    if (!outcome.preview.directories.empty()) {
        // The document has the counts; the directories' plan is for the sysop to read.
        boxes.Remark(outcome.preview.directories);
    }
    boxes.Remark(std::string(kDryRunNothingWritten));
    return outcome.ExitStatus();
}

// Without --yes each of these asks first.
std::string_view NoTerminalText(const CliOptions& options) {
    return options.undo             ? kNoTerminalToAskUndo
           : options.removeBusyFlag ? kNoTerminalToAskRemoval
                                    : kNoTerminalToAskStart;
}

// What a No to the run's question left as it was.
std::string_view DeclinedText(const CliOptions& options) {
    return options.undo             ? kDeclinedUndo
           : options.removeBusyFlag ? kDeclinedRemoval
                                    : kDeclinedStart;
}

int Undo(const CliOptions& options, ImportContext& context) {
    const Outcome outcome = UndoRun(context, UndoRequest{options.dryRun});
    if (options.dryRun && outcome.done() && outcome.stopSignal() == 0) {
        context.boxes.Remark(std::string(kDryRunNothingWritten));
    }
    return outcome.ExitStatus();
}

// What the front end knows of the terminal it speaks through.
struct Speaking {
    const LocaleText& locale;
    const TerminalText& text;
    TerminalBoxes& boxes;
    Output& output;
    std::size_t outColumns; // of standard output when it is a terminal, else 0
};

int Import(const CliOptions& options, const Charset& charset, bool fromStandardInput,
           const Speaking& speaking, ImportContext& context) {
    const auto& [locale, text, boxes, output, outColumns] = speaking;
    RunRequest request;
    request.importFileAnsi = charset.AnsiFromUtf8(locale.ToUtf8(options.importFile));
    request.importFileOnDisk = options.importFile; // a file name goes to the mapping unconverted
    request.archiveMember = options.member;
    request.standardInput = fromStandardInput;
    request.fileType = options.fileType;
    request.options = options.options;
    request.kind = options.dryRun   ? RunKind::Preview
                   : options.strict ? RunKind::StrictImport
                                    : RunKind::CountedImport;
    request.keepJournal = !options.noJournal;
    request.format = options.format;
    request.createDirectories = options.createDirs;
    request.spoolPreviewRows = true; // written once, from first to last
    // The boxes by the struct's member: clang takes no structured binding into a lambda.
    request.formatDetected = [&said = speaking.boxes](ListFormat format) {
        said.Remark(ListFormatText(ListFormatName(format)));
    };
    request.fileTypeDetected = [&said = speaking.boxes](FileType type) {
        said.Remark(FileTypeText(FileTypeName(type)));
    };
    request.confirm = !options.dryRun;
    request.keepAddedTags = options.verbose;
    RunOutcome outcome = ImportRun(context, request);
    if (outcome.stopSignal() != 0) {
        if (!outcome.pass.summaryShown) {
            boxes.Remark(InterruptionText(outcome));
        }
        return outcome.ExitStatus();
    }
    if (outcome.stage == RunStage::NeedsDestination) {
        // The same usage error as the command line's --format: only detection found it later.
        throw UsageError(FormatNeedsDestText(ListFormatName(outcome.format)));
    }
    if (outcome.stage == RunStage::Previewed || outcome.stage == RunStage::Withheld) {
        return ShowPreview(outcome, options, charset, text, boxes, output, outColumns);
    }
    for (const std::string_view tag : outcome.addedTags) {
        output.Out(text.FromUtf8(AddedAreaText(charset.DisplayFromOem(tag))) + "\n");
    }
    // Of the lines whose records reached the file: after a failed write, not those behind it.
    const std::int64_t warnings = outcome.preview.WarningsUpTo(outcome.pass.linesCounted);
    if (outcome.pass.summaryShown && warnings > 0) {
        boxes.Remark(WarningsAfterImportText(warnings));
    }
    // The records are in, but areas without their directories still need the sysop: a cron
    // job must see that, as the summary's "not created" lines say it.
    if (outcome.ExitStatus() == kExitOk && outcome.pass.directoriesNotCreated > 0) {
        return kExitFailure;
    }
    return outcome.ExitStatus();
}

// The run the options ask for, after its question if it has one.
int Act(const CliOptions& options, const Charset& charset, bool fromStandardInput,
        const Speaking& speaking, ImportContext& context) {
    if (options.undo) {
        return Undo(options, context);
    }
    if (options.removeBusyFlag) {
        return RemoveBusyFlagRun(context, options.force ? ForeignFlag::Remove : ForeignFlag::Keep)
            .ExitStatus();
    }
    return Import(options, charset, fromStandardInput, speaking, context);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

int RunBatch(const CliOptions& options, const Charset& charset, const LocaleText& locale,
             const Streams& streams, StopRequest& stop) {
    PathResolver resolver(SystemFileSystem(), options.startup.drives);
    HostDirectory host(resolver, options.startup.hostPath);
    const TerminalText text(locale);
    Output& output = streams.output;
    if (options.list) {
        return List(host, options, charset, text, output);
    }
    if (options.history) {
        return History(host, options, charset, text, output);
    }
    // With the list on standard input, the question goes to the terminal itself.
    const bool fromStandardInput = options.importFile == kStandardInput;
    std::unique_ptr<std::FILE, FileCloser> terminal;
    Asking asking{streams.in, nullptr};
    bool canAsk = streams.inIsTerminal;
    if (fromStandardInput && !options.yes) {
        terminal.reset(std::fopen("/dev/tty", "r+e"));
        asking = {terminal.get(), terminal.get()};
        canAsk = terminal != nullptr;
    }
    // A dry run writes nothing, so it has nothing to ask.
    const bool asks = !options.dryRun;
    const bool json = options.output == OutputForm::Json;
    if (asks && !options.yes && !canAsk) {
        TerminalBoxes said(text, true, output);
        said.SetJson(json);
        said.ProgramError(std::string(NoTerminalText(options)));
        return kExitUsage;
    }
    if (options.waitSeconds > 0 && WaitForFreeHost(host, std::chrono::seconds(options.waitSeconds),
                                                   stop) == HostWaitEnd::Stopped) {
        return StopExitStatus(stop.Signal()); // nothing was held or touched
    }
    TerminalProgress progress(output, streams.errIsTerminal && !options.quiet);
    TerminalBoxes boxes(text, options.yes, output, asking, &progress);
    boxes.SetQuiet(options.quiet);
    boxes.SetJson(json);
    ImportContext context{charset, host, boxes, progress, stop};
    const int status = Act(options, charset, fromStandardInput,
                           {locale, text, boxes, output, streams.outColumns}, context);
    if (boxes.declined()) {
        boxes.Remark(std::string(DeclinedText(options)));
    }
    return status;
}

} // namespace kbl::cli
