#include "cli/BatchImport.h"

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
    request.dryRun = options.dryRun;
    if (options.dryRun) {
        request.observer = [&](std::int64_t line, const std::string& tag, Lookup answer) {
            const std::string row = Number(line, 6) + "  " +
                                    PadToWidth(charset.DisplayFromOem(tag), 40) + "  " +
                                    (answer == Lookup::New ? "new" : "existing") + "\n";
            progress.Clear();
            std::fputs(text.FromUtf8(row).c_str(), streams.out);
            if (streams.errIsTerminal) {
                std::fflush(streams.out); // before the bar comes back on the same terminal
            }
            progress.Restore(false);
        };
    }
    const RunOutcome outcome = ImportRun(context, request);
    if (options.dryRun && outcome.pass.summaryShown) {
        std::fprintf(streams.err, "Dry run: nothing was written.\n");
    }
    return outcome.Succeeded() ? kExitOk : kExitError;
}

} // namespace kbl::cli
