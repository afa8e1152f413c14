#include "cli/BatchImport.h"

#include "cli/TerminalFrontEnd.h"
#include "hostfiles/AreaDatabase.h"
#include "hostfiles/HostDirectory.h"
#include "import/ImportRun.h"
#include "text/ShortText.h"

namespace kbl::cli {

namespace {

int List(const HostDirectory& host, const Charset& charset, const Streams& streams) {
    if (host.Find(kBusyFileName)) {
        std::fprintf(streams.err,
                     "Warning: KOBRAN.BSY is present; the database may be changing.\n");
    }
    const auto path = host.Find(kAreaFileName);
    std::fprintf(streams.out, "%6s  %-40s  %5s  %-30s  %s\n", "Index", "Tag", "Group",
                 "Destination", "Description");
    std::int64_t index = 0;
    const bool ok = path && ReadAreaRecords(host.fs(), *path, [&](const AreaRecord& r) {
                        std::fprintf(streams.out, "%6lld  %-40s  %5d  %-30s  %s\n",
                                     static_cast<long long>(index++),
                                     charset.Utf8FromOem(r.Tag()).c_str(), r.GetU8(record::kGroup),
                                     charset.Utf8FromOem(r.GetString(record::kDest)).c_str(),
                                     charset.Utf8FromOem(r.GetString(record::kDesc)).c_str());
                    });
    if (!ok) {
        std::fprintf(streams.err, "Error: %s\n",
                     path ? "Cannot read areasfile!" : "Cannot open Kobran Fileareas!");
        return kExitError;
    }
    return kExitOk;
}

} // namespace

int RunBatch(const StartupOptions& startup, const Charset& charset, const CliOptions& options,
             const Streams& streams) {
    PathResolver resolver(SystemFileSystem(), startup.drives);
    HostDirectory host(resolver, startup.hostPath);
    if (options.list) {
        return List(host, charset, streams);
    }
    if (!options.yes && !streams.inIsTerminal) {
        std::fprintf(streams.err, "kbl-import: no terminal to ask \"Start import?\"; give --yes\n");
        return kExitUsage;
    }
    TerminalBoxes boxes(charset, options.yes, streams.out, streams.err, streams.in);
    TerminalProgress progress(streams.err, streams.errIsTerminal);
    ImportContext context{charset, host, boxes, progress};
    RunRequest request{charset.AnsiFromUtf8(options.importFile), options.fileType, options.options,
                       options.dryRun};
    request.importFileName = options.importFile; // a file name goes to the mapping unconverted
    if (options.dryRun) {
        request.observer = [&](std::int64_t line, const std::string& tag, Lookup answer) {
            std::fprintf(streams.out, "%6lld  %-40s  %s\n", static_cast<long long>(line),
                         charset.Utf8FromOem(tag).c_str(),
                         answer == Lookup::New ? "new" : "existing");
        };
    }
    const RunOutcome outcome = ImportRun(context, request);
    if (outcome.stage == RunStage::Declined) {
        return kExitError;
    }
    if (options.dryRun && outcome.pass.summaryShown) {
        std::fprintf(streams.err, "Dry run: nothing was written.\n");
    }
    return boxes.summaryShown() && !boxes.errorShown() ? kExitOk : kExitError;
}

} // namespace kbl::cli
