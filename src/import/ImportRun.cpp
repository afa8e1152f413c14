#include "import/ImportRun.h"

#include "import/CheckPass.h"
#include "platform/Messages.h"
#include "text/ShortText.h"
#include "text/TextConvert.h"

namespace kbl {

namespace {

// The import file as typed first (surrounding spaces trimmed), then by its DOS form. A name
// too long for the field is not found rather than cut into some other name.
std::optional<std::string> FindImportFile(const PathResolver& resolver, std::string_view typed,
                                          const std::string& dosForm) {
    const std::string_view trimmed = TrimSpaces(typed);
    if (trimmed.size() > kImportFileNameMax || dosForm.size() > kImportFileNameMax) {
        return std::nullopt;
    }
    if (auto path = resolver.Resolve(trimmed)) {
        return path;
    }
    return resolver.Resolve(dosForm);
}

} // namespace

std::string DosFileName(const Charset& charset, std::string_view typed) {
    return UpperText(charset, RemoveSpaces(typed), TextSet::Windows);
}

RunOutcome ImportRun(ImportContext& context, const RunRequest& request) {
    RunOutcome outcome;
    if (!context.boxes.Question(std::string(kStartQuestion))) {
        return outcome;
    }
    const std::string dosForm = DosFileName(context.charset, request.importFileText);
    const std::string& asGiven =
        request.importFileName.empty() ? request.importFileText : request.importFileName;
    const auto importPath = FindImportFile(context.host.resolver(), asGiven, dosForm);
    if (!importPath) {
        outcome.stage = RunStage::ImportFileMissing;
        Report(context.boxes, Failure::ImportFileNotFound, dosForm);
        return outcome;
    }
    if (!context.host.Exists()) {
        outcome.stage = RunStage::HostPathMissing;
        Report(context.boxes, Failure::HostPathNotFound, context.host.hostPath());
        return outcome;
    }
    BusyFlag flag(context.host, context.boxes);
    if (!flag.Acquire()) {
        outcome.stage = RunStage::NotAcquired;
        return outcome;
    }
    outcome.stage = RunStage::CheckRejected;
    if (const auto lines = CheckPass(context, *importPath)) {
        outcome.stage = RunStage::Imported;
        ImportPassRequest pass{*importPath,     *lines,         request.fileType,
                               request.options, request.dryRun, request.observer};
        outcome.pass = ImportPass(context, pass);
        if (!request.dryRun) {
            RemoveAreaIndex(context.host, context.boxes);
        }
    }
    flag.Release();
    return outcome;
}

} // namespace kbl
