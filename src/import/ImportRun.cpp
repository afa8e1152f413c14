#include "import/ImportRun.h"

#include "hostfiles/HostStatus.h"
#include "import/CheckPass.h"
#include "import/PreviewPass.h"
#include "platform/Messages.h"
#include "text/ShortText.h"

namespace kbl {

std::string DosFileName(const Charset& charset, std::string_view typed) {
    return charset.Upper(RemoveSpaces(typed), TextSet::Windows);
}

namespace {

// The import file as typed first (surrounding spaces trimmed), then by its DOS form. A name
// too long for the field is not found rather than cut into some other name, and a directory
// is no import file.
std::optional<std::string> FindImportFile(const PathResolver& resolver, std::string_view typed,
                                          const std::string& dosForm) {
    const std::string_view trimmed = TrimSpaces(typed);
    if (trimmed.size() > kImportFileNameMax || dosForm.size() > kImportFileNameMax) {
        return std::nullopt;
    }
    auto path = resolver.Resolve(trimmed);
    if (!path) {
        path = resolver.Resolve(dosForm);
    }
    if (path && resolver.fs().Kind(*path) == EntryKind::Directory) {
        return std::nullopt;
    }
    return path;
}

// True when the run goes on to the passes. A preview for its counts alone says nothing of a
// failure: the passes meet it again and say it as they always do.
bool RunPreview(ImportContext& context, const RunRequest& request, const std::string& importPath,
                RunOutcome& outcome) {
    if (request.kind == RunKind::Import) {
        return true;
    }
    const bool countsAlone = request.kind == RunKind::CountedImport;
    PreviewPassResult preview =
        PreviewPass(context, {importPath, request.fileType, request.options, !countsAlone});
    if (preview.failure) {
        if (!countsAlone) {
            Report(context.boxes, *preview.failure);
        }
        return countsAlone;
    }
    outcome.previewed = true;
    outcome.preview = std::move(preview.preview);
    if (request.kind == RunKind::Preview) {
        outcome.stage = RunStage::Previewed;
        return false;
    }
    if (request.kind == RunKind::StrictImport && outcome.preview.counts.Problems() > 0) {
        outcome.stage = RunStage::Withheld;
        return false;
    }
    return true;
}

// While the flag is held.
void RunPasses(ImportContext& context, const RunRequest& request, const std::string& importPath,
               RunOutcome& outcome) {
    if (!RunPreview(context, request, importPath, outcome)) {
        return;
    }
    if (const auto lines = CheckPass(context, importPath)) {
        outcome.stage = RunStage::Imported;
        const ImportPassRequest pass{importPath, *lines, request.fileType, request.options};
        outcome.pass = ImportPass(context, pass);
        RemoveAreaIndex(context.host, context.boxes);
    }
}

void RunStages(ImportContext& context, const RunRequest& request, RunOutcome& outcome) {
    if (request.confirm) {
        const HostStatus host = ReadHostStatus(context.host);
        const std::string detail = StartImportDetail(TrimSpaces(request.importFileOnDisk),
                                                     host.databasePath, host.state, host.areas);
        if (!context.boxes.Question(std::string(kStartQuestion), detail)) {
            return;
        }
    }
    outcome.stage = RunStage::Stopped;
    const std::string dosForm = DosFileName(context.charset, request.importFileAnsi);
    const auto importPath =
        FindImportFile(context.host.resolver(), request.importFileOnDisk, dosForm);
    if (!importPath) {
        Report(context.boxes, Failure::ImportFileNotFound, dosForm);
        return;
    }
    if (!context.host.Exists()) {
        Report(context.boxes, Failure::HostPathNotFound, context.host.hostPath());
        return;
    }
    BusyFlag flag(context.host, context.boxes);
    if (!flag.Acquire()) {
        return;
    }
    RunPasses(context, request, *importPath, outcome);
    flag.Release();
}

} // namespace

RunOutcome ImportRun(ImportContext& context, const RunRequest& request) {
    RunOutcome outcome;
    const int failuresBefore = context.boxes.failuresReported();
    RunStages(context, request, outcome);
    outcome.failureReported = context.boxes.failuresReported() != failuresBefore;
    return outcome;
}

} // namespace kbl
