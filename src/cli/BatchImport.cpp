#include "cli/BatchImport.h"

#include "cli/TerminalFrontEnd.h"
#include "hostfiles/AreaDatabase.h"
#include "hostfiles/HostDirectory.h"
#include "import/ImportRun.h"
#include "platform/DisplayWidth.h"
#include "platform/Messages.h"
#include "platform/TextSpool.h"
#include "text/ShortText.h"

#include <cerrno>
#include <cinttypes>
#include <memory>

namespace kbl::cli {

namespace {

// The file name that stands for standard input.
constexpr std::string_view kStandardInput = "-";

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

DbStatus ListRecords(const HostDirectory& host, const Charset& charset, const TerminalText& text,
                     Output& output) {
    const auto files = host.Open();
    if (files && files->Find(kBusyFileName)) {
        output.Err(std::string(kListWhileBusyWarning) + "\n");
    }
    output.Out(ListRow("Index", "Tag", "Group", "Destination", "Description"));
    const auto name = files ? files->Find(kAreaFileName) : std::nullopt;
    if (!name) {
        return DbStatus::OpenFailed;
    }
    std::int64_t index = 0;
    return ReadAreaRecords(files->directory(), *name, [&](const AreaRecord& r) {
        output.Out(text.FromUtf8(ListRow(Number(index++, 0), charset.DisplayFromOem(r.Tag()),
                                         Number(r.GetU8(record::kGroup), 0),
                                         charset.DisplayFromOem(r.GetString(record::kDest)),
                                         charset.DisplayFromOem(r.GetString(record::kDesc)))));
    });
}

int List(const HostDirectory& host, const Charset& charset, const TerminalText& text,
         Output& output) {
    const DbStatus status = ListRecords(host, charset, text, output);
    if (status != DbStatus::Ok) {
        output.FlushOut();
        TerminalBoxes boxes(text, true, output);
        Report(boxes, status == DbStatus::OpenFailed ? Failure::CannotOpenAreaFile
                                                     : Failure::CannotReadAreaFile);
        return kExitError;
    }
    return kExitOk;
}

std::string DryRunRow(const Charset& charset, std::int64_t line, const std::string& tag,
                      Lookup answer) {
    return Number(line, 6) + "  " + PadToWidth(charset.DisplayFromOem(tag), 40) + "  " +
           (answer == Lookup::New ? "new" : "existing") + "\n";
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

int RunBatch(const CliOptions& options, const Charset& charset, const LocaleText& locale,
             const Streams& streams, StopRequest& stop) {
    PathResolver resolver(SystemFileSystem(), options.startup.drives);
    HostDirectory host(resolver, options.startup.hostPath);
    const TerminalText text(charset, locale);
    Output& output = streams.output;
    if (options.list) {
        return List(host, charset, text, output);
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
    if (!options.yes && !canAsk) {
        output.Err("kbl-import: no terminal to ask \"Start import?\"; give --yes\n");
        return kExitUsage;
    }
    TerminalProgress progress(output, streams.errIsTerminal);
    TerminalBoxes boxes(text, options.yes, output, asking, &progress);
    ImportContext context{charset, host, boxes, progress, stop};
    RunRequest request;
    request.importFileAnsi = charset.AnsiFromUtf8(locale.ToUtf8(options.importFile));
    request.importFileOnDisk = options.importFile; // a file name goes to the mapping unconverted
    request.standardInput = fromStandardInput;
    request.fileType = options.fileType;
    request.options = InWindowCodePage(options.options, charset);
    request.dryRun = options.dryRun;
    // The rows wait for the flag's release: a reader that holds them up (| less) must not
    // hold up the host.
    TextSpool rows(SystemFileSystem());
    if (options.dryRun) {
        request.observer = [&](std::int64_t line, const std::string& tag, Lookup answer) {
            rows.Append(text.FromUtf8(DryRunRow(charset, line, tag, answer)));
        };
        request.afterRelease = [&] {
            if (!rows.Drain([&](std::string_view text) { output.Out(text); })) {
                output.NoteFailure(EIO); // kept rows that cannot be read back never went out
            }
        };
    }
    const RunOutcome outcome = ImportRun(context, request);
    if (outcome.stopSignal != 0) {
        if (!outcome.pass.summaryShown) {
            output.Err(InterruptionText(outcome, options.dryRun) + "\n");
        }
        return kStopExitBase + outcome.stopSignal;
    }
    if (options.dryRun && outcome.pass.summaryShown) {
        output.Err("Dry run: nothing was written.\n");
    }
    return outcome.Succeeded() ? kExitOk : kExitError;
}

} // namespace kbl::cli
