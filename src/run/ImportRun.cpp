#include "ImportRun.h"

#include "CheckPass.h"
#include "FlagHold.h"
#include "HostStatus.h"
#include "ImportJournal.h"
#include "ImportSource.h"
#include "ListSniffer.h"
#include "Messages.h"
#include "PreviewBuilder.h"
#include "PreviewPass.h"
#include "RecordBuilder.h"
#include "ShortText.h"

#include <cerrno>
#include <filesystem>

namespace kbl {

std::string DosFileName(const Charset& charset, std::string_view typed) {
    return charset.Upper(RemoveSpaces(typed), TextSet::Windows);
}

namespace {

// The import file as typed first (surrounding spaces trimmed), then by its DOS form. A name
// too long for the field is not found rather than cut into some other name, and neither is
// anything a list cannot be read from (a directory, a device, a socket, a pipe unless asked for).
std::optional<std::string> FindImportFile(const PathResolver& resolver, std::string_view typed,
                                          const std::string& dosForm, bool pipes) {
    const std::string_view trimmed = TrimSpaces(typed);
    if (trimmed.size() > kImportFileNameMax || dosForm.size() > kImportFileNameMax) {
        return std::nullopt;
    }
    auto path = resolver.Resolve(trimmed);
    if (!path) {
        path = resolver.Resolve(dosForm);
    }
    if (path && !MayBeImportFile(resolver.fs(), *path, pipes)) {
        return std::nullopt;
    }
    return path;
}

// True when the run goes on to the passes.
bool RunPreview(ImportContext& held, const RunRequest& request, const OpenedHostDirectory& files,
                File& importFile, RunOutcome& outcome) {
    if (request.kind == RunKind::Import || request.kind == RunKind::CountedImport) {
        return true;
    }
    PreviewPassRequest asked{std::string(FileTypeItem(outcome.fileType)),
                             request.options,
                             true,
                             outcome.format,
                             request.createDirectories,
                             false};
    asked.spoolRows = request.spoolPreviewRows;
    PreviewPassResult preview = PreviewPass(held, files, importFile, asked);
    if (preview.stopped) {
        return false;
    }
    if (preview.failure) {
        ReportExplained(held.boxes, *preview.failure, preview.failureDetail);
        return false;
    }
    outcome.previewed = true;
    outcome.preview = std::move(preview.preview);
    if (request.kind == RunKind::Preview) {
        outcome.stage = RunStage::Previewed;
        outcome.NoteDone();
        return false;
    }
    if (request.kind == RunKind::StrictImport && outcome.preview.counts.Problems() > 0) {
        outcome.stage = RunStage::Withheld;
        return false;
    }
    return true;
}

// What the journal keeps of the list: its absolute name ("-" for standard input), the size
// and hash of what the check pass read, and how its lines are read.
std::optional<JournalStart> ListFacts(const ImportContext& context, const RunRequest& request,
                                      const RunOutcome& outcome, const std::string& path,
                                      const std::string& member, HashingReader& list) {
    const auto whole = list.Finish();
    if (!whole) {
        return std::nullopt;
    }
    JournalStart facts;
    if (request.standardInput) {
        facts.list = std::string(kStandardInputList);
    } else {
        std::error_code error;
        facts.list = std::filesystem::absolute(path, error).string();
        if (error) {
            return std::nullopt;
        }
    }
    facts.member = member;
    facts.listSize = whole->size;
    facts.listHash = whole->hash;
    facts.format = ListFormatName(outcome.format);
    facts.listSet = SetOf(outcome.fileType);
    facts.codePages = context.charset.pages();
    return facts;
}

// The flag is held from Acquire to Release: (preview,) check, import, keep the journal, remove
// the index.
void RunPasses(ImportContext& held, const RunRequest& request, const OpenedHostDirectory& files,
               const std::string& importPath, const std::string& member, File& importFile,
               RunOutcome& outcome) {
    if (!RunPreview(held, request, files, importFile, outcome)) {
        return;
    }
    // What a cut or a kill left of an earlier run's journal must not be taken for this one's.
    (void)TidyJournal(files);
    // The check pass reads it whole anyway: for the journal's hash and, for the warnings a
    // counted import gives, what its bytes look like.
    HashingReader hashed(importFile);
    SniffingReader sniffed(hashed);
    const bool counted = request.kind == RunKind::CountedImport;
    File& checked = counted ? static_cast<File&>(sniffed) : hashed;
    const CheckResult check = CheckPass(held, checked, outcome.format, SetOf(outcome.fileType));
    if (check.status != CheckResult::Status::Passed || held.stop.Signal() != 0) {
        return;
    }
    outcome.stage = RunStage::Imported;
    ImportJournal journal(files, held.boxes, request.keepJournal,
                          ListFacts(held, request, outcome, importPath, member, hashed));
    ImportPassRequest pass{check.lines, std::string(FileTypeItem(outcome.fileType)),
                           request.options};
    pass.format = outcome.format;
    pass.createDirectories = request.createDirectories;
    pass.journal = &journal;
    pass.keepTags = request.keepAddedTags;
    if (counted) {
        pass.countWarnings = true;
        pass.warnedRows = request.warningsInSummary;
        pass.warningsInSummary = request.warningsInSummary;
        pass.listLooks = sniffed.Result();
    }
    outcome.pass = ImportPass(held, files, importFile, pass);
    if (counted) {
        outcome.preview = std::move(outcome.pass.warnings);
        if (request.previewed) {
            request.previewed(outcome.preview);
        }
    }
    if (outcome.pass.summaryShown) {
        outcome.NoteDone();
    }
    if (outcome.pass.synced && request.keepAddedTags) {
        outcome.addedTags = std::move(outcome.pass.appendedTags);
    }
    journal.AfterPass(outcome.pass.written);
    // A pass that another program's lock kept out, or that was stopped before its first
    // record, changed nothing the host's index describes.
    const bool changedNothing =
        outcome.pass.databaseLocked || (outcome.pass.stopped && outcome.pass.written == 0);
    if (!changedNothing) {
        RemoveAreaIndex(files, held.boxes);
    }
}

ImportSource OpenSource(const ImportContext& context, const RunRequest& request,
                        const std::string& path) {
    FileSystem& fs = context.host.fs();
    return request.standardInput ? OpenStandardInputSource(fs, request.archiveMember)
                                 : OpenImportSource(fs, path, request.pipes, request.archiveMember);
}

std::string UnpackFailureText(const UnpackedList& unpacked, std::string_view name) {
    switch (unpacked.status) {
    case UnpackedList::Status::NeedsMember:
        return ArchiveNeedsMemberText(name, unpacked.members);
    case UnpackedList::Status::NoSuchMember:
        return ArchiveNoSuchMemberText(name, unpacked.member, unpacked.members);
    case UnpackedList::Status::Empty:
        return ArchiveEmptyText(name);
    case UnpackedList::Status::TooLarge:
        return ArchiveTooLargeText(name, kUnpackedListMax >> 20);
    case UnpackedList::Status::NoSpace:
        return ArchiveNoSpaceText(name);
    case UnpackedList::Status::CannotCopy:
        return ArchiveCannotCopyText(name);
    case UnpackedList::Status::Corrupt:
    case UnpackedList::Status::NotAnArchive:
    case UnpackedList::Status::Ok:
        break;
    }
    return ArchiveCorruptText(name);
}

// What the journal names of a packed list: the file taken from the archive, "-" for a stream
// compressed whole; nothing for a list read as it is.
std::string JournalMember(const UnpackedList& unpacked) {
    if (unpacked.status != UnpackedList::Status::Ok) {
        return {};
    }
    return unpacked.member.empty() ? std::string(kStandardInputList) : unpacked.member;
}

// The list's name in a message's detail: its path, or standard input.
std::string SourceName(const RunRequest& request, const std::string& path) {
    return request.standardInput ? std::string(kStandardInputName) : path;
}

// Settles the run's file type and format; false when the format needs a destination that the
// options do not give. What Auto found is told once, and again should the open list turn out
// otherwise.
class ListChoice {
public:
    ListChoice(const RunRequest& request, RunOutcome& outcome)
        : request_(request), outcome_(outcome),
          autoType_(FileTypeOf(request.fileType) == FileType::Auto) {
        outcome_.format = request.format;
        outcome_.fileType = autoType_ ? FileType::Dos : FileTypeOf(request.fileType);
    }

    bool detects() const { return autoType_ || request_.format == ListFormat::Auto; }

    // Before the question: a format that needs a destination without one is refused at once,
    // and a list that is a plain file, which can be read twice, has Auto detected for the
    // question to name.
    bool Early(ImportContext& context, std::string& questionDetail) {
        if (!detects()) {
            return Take(request_.format);
        }
        if (request_.standardInput) {
            return true;
        }
        const auto path =
            FindImportFile(context.host.resolver(), request_.importFileOnDisk,
                           DosFileName(context.charset, request_.importFileAnsi), request_.pipes);
        FileSystem& fs = context.host.fs();
        auto file = path && fs.Kind(*path) == EntryKind::File ? fs.OpenRead(*path) : nullptr;
        // A packed list is detected once unpacked, like a pipe's copy.
        const auto found = file && !LooksPacked(*file) ? Detect(*file) : std::nullopt;
        if (file) {
            (void)file->Close(); // read only: nothing to lose
        }
        if (!found) {
            return true; // said in the usual words further on, or read from the pipe's copy
        }
        if (autoType_) {
            questionDetail += "\n" + FileTypeText(FileTypeName(found->type));
        }
        if (request_.format == ListFormat::Auto) {
            questionDetail += "\n" + ListFormatText(ListFormatName(found->format));
        }
        TakeType(found->type);
        return Take(found->format);
    }

    // Once the list is open, before the flag: Auto goes by what will be imported, the copy of
    // a pipe included. An unreadable list is left to the check pass to say so.
    bool Final(File& importFile) {
        if (!detects()) {
            return true;
        }
        const auto found = Detect(importFile);
        TakeType(found ? found->type : FileType::Dos);
        return Take(found ? found->format : ListFormat::Semicolon);
    }

private:
    struct Found {
        FileType type;
        ListFormat format;
    };

    // A list is UTF-8 when it says so with a byte order mark, or is valid UTF-8 holding a
    // character of more than one byte; anything else is read as DOS text.
    std::optional<Found> Detect(File& file) const {
        Found found{outcome_.fileType, request_.format};
        if (autoType_) {
            const auto looks = SniffList(file);
            if (!looks) {
                return std::nullopt;
            }
            found.type = looks->byteOrderMark || looks->utf8 ? FileType::Utf8 : FileType::Dos;
        }
        if (request_.format == ListFormat::Auto) {
            const auto format =
                file.Seek(0) ? DetectListFormat(file, SetOf(found.type)) : std::nullopt;
            if (!format) {
                return std::nullopt;
            }
            found.format = *format;
        }
        return found;
    }

    void TakeType(FileType type) {
        if (autoType_ && toldType_ != type) {
            toldType_ = type;
            if (request_.fileTypeDetected) {
                request_.fileTypeDetected(type);
            }
        }
        outcome_.fileType = type;
    }

    bool Take(ListFormat format) {
        if (request_.format == ListFormat::Auto && told_ != format) {
            told_ = format;
            if (request_.formatDetected) {
                request_.formatDetected(format);
            }
        }
        outcome_.format = format;
        if (NeedsDestination(format) && !GivesDestination(request_.options)) {
            outcome_.stage = RunStage::NeedsDestination;
            return false;
        }
        return true;
    }

    const RunRequest& request_;
    RunOutcome& outcome_;
    bool autoType_;
    std::optional<ListFormat> told_;
    std::optional<FileType> toldType_;
};

void RunStages(ImportContext& context, const RunRequest& request, RunOutcome& outcome) {
    ListChoice format(request, outcome);
    std::string detail;
    if (request.confirm) {
        const HostStatus host = ReadHostStatus(context.host);
        detail = StartImportDetail(TrimSpaces(request.importFileOnDisk), host.databasePath,
                                   host.state, host.areas);
        const std::string zeros = LimitsNotNumbersText(LimitsNotNumbers(request.options));
        if (!zeros.empty()) {
            detail += "\n" + zeros;
        }
    }
    if (!format.Early(context, detail)) {
        return;
    }
    if (request.confirm) {
        if (!context.boxes.Question(std::string(kStartQuestion), detail)) {
            return;
        }
    }
    outcome.stage = RunStage::Stopped;
    const std::string dosForm = DosFileName(context.charset, request.importFileAnsi);
    // The name as it was typed, for the line under a message that shows its DOS form.
    const std::string typed = context.charset.Utf8FromAnsi(request.importFileAnsi);
    std::string importPath;
    if (!request.standardInput) {
        const auto found = FindImportFile(context.host.resolver(), request.importFileOnDisk,
                                          dosForm, request.pipes);
        if (!found) {
            const bool there = context.host.fs().Kind(request.importFileOnDisk) != EntryKind::None;
            ReportExplained(context.boxes, Failure::ImportFileNotFound,
                            context.charset.Utf8FromAnsi(dosForm),
                            there ? NotAListFileText(typed) : FileProblemText(typed, ENOENT));
            return;
        }
        importPath = *found;
        outcome.importPath = importPath;
    }
    const auto files = context.host.Open();
    if (!files) {
        ReportHostPathNotFound(context);
        return;
    }
    // Opened, and a pipe read to its end, before the flag: whoever writes the pipe keeps
    // nobody but this run waiting.
    ImportSource source = OpenSource(context, request, importPath);
    switch (source.status) {
    case ImportSource::Status::Ok:
        if (format.Final(*source.file)) {
            // A preview only reads: where the flag cannot be written, it reads without it and
            // says so among its warnings.
            bool withoutFlag = false;
            (void)WhileHoldingFlag(
                context, *files,
                [&](ImportContext& held) {
                    RunPasses(held, request, *files, importPath, JournalMember(source.unpacked),
                              *source.file, outcome);
                    if (withoutFlag && outcome.previewed) {
                        outcome.preview.AddRunWarning({WarningCode::NoFlag});
                    }
                },
                request.kind == RunKind::Preview ? FlagNeed::UnlessReadOnly : FlagNeed::Always,
                &withoutFlag);
            outcome.NoteStop(context.stop.Signal());
        }
        (void)source.file->Close(); // read only: nothing to lose
        return;
    case ImportSource::Status::NotAnImportFile:
        ReportExplained(context.boxes, Failure::ImportFileNotFound,
                        context.charset.Utf8FromAnsi(dosForm), NotAListFileText(typed));
        return;
    case ImportSource::Status::CannotOpen:
        ReportFileError(context.boxes, Failure::CannotOpenImportFile,
                        SourceName(request, importPath), source.error);
        return;
    case ImportSource::Status::CannotRead:
        ReportFileError(context.boxes, Failure::CannotReadImportFileCheck,
                        SourceName(request, importPath), source.error);
        return;
    case ImportSource::Status::Unpacking:
        Report(context.boxes, Failure::CannotUnpackImportFile,
               UnpackFailureText(source.unpacked, request.standardInput ? kStandardInputName
                                                                        : std::string_view(typed)));
        return;
    }
}

} // namespace

RunOutcome ImportRun(ImportContext& context, const RunRequest& request) {
    return WithOutcome<RunOutcome>(context, [&](ImportContext& reporting, RunOutcome& outcome) {
        RunStages(reporting, request, outcome);
    });
}

std::string InterruptionText(const RunOutcome& outcome) {
    // Stopped before the import pass read its first line, the run is where it was between the
    // passes: "at line 0" would only puzzle.
    if (outcome.stage != RunStage::Imported || outcome.pass.lines == 0) {
        return std::string(kInterruptedNothingWritten);
    }
    return InterruptedText(outcome.pass.lines, static_cast<std::int64_t>(outcome.pass.written));
}

} // namespace kbl
