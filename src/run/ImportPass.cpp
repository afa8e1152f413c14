#include "ImportPass.h"

#include "AreaLine.h"
#include "LineLoop.h"
#include "ListLines.h"
#include "MadeDestinations.h"
#include "Messages.h"
#include "PreviewTexts.h"
#include "RecordBuilder.h"
#include "RecordFormat.h"
#include "ShortText.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace kbl {

namespace {

// Changed: another program changed the database's end; said once the file is closed.
enum class PassEnd { Done, Stopped, ReadFailed, LineNotCorrect, WriteFailed, Changed, OutOfMemory };

struct Loop {
    ImportContext& context;
    const ImportPassRequest& request;
    const OpenedHostDirectory& host;
    AreaDatabase& database;
    LineLoop& lines;
    TextSet set;
    DestinationMaker* destinations; // when the Dest text holds placeholders
    NewDirectories* directories;    // when the new areas' directories are to be made
    std::int64_t newCount = 0;
    std::int64_t existingCount = 0;
    // Reused from line to line, so the loop allocates nothing once it has grown.
    TextFill tag;
    std::vector<std::string> appendedTags; // kept for the journal only
    // For each record queued and not yet known to be in the file, the existing count and the
    // line when it was queued: a write that fails part-way sets the counts back to the first
    // lost record.
    struct Queued {
        std::int64_t existing;
        std::int64_t line;
    };
    std::vector<Queued> existingWhenQueued;
    std::uint64_t firstQueued = 0; // ordinal of existingWhenQueued.front() among the appends
    std::uint64_t appends = 0;     // records built for appending

    PassEnd Run() {
        try {
            return RunOrThrow();
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) { // more tags than the table can address
        }
        return PassEnd::OutOfMemory;
    }

    PassEnd RunOrThrow() {
        bool lineNotCorrect = false;
        auto import = [&](const ListLine& line) {
            if (line.kind == LineKind::Skip) {
                return true;
            }
            // The file may have changed since the check pass read it.
            if (line.kind == LineKind::Bad) {
                lineNotCorrect = true;
                return false;
            }
            return ImportArea(*line.area);
        };
        switch (lines.Run(import)) {
        case LoopEnd::Done:
            return PassEnd::Done;
        case LoopEnd::Stopped:
            return PassEnd::Stopped;
        case LoopEnd::ReadFailed:
            return PassEnd::ReadFailed;
        case LoopEnd::StepEnded:
            break;
        }
        if (lineNotCorrect) {
            return PassEnd::LineNotCorrect;
        }
        return database.changedByOther() ? PassEnd::Changed : PassEnd::WriteFailed;
    }

    // Looks the line's area up and queues its record when it is new; false when writing failed.
    bool ImportArea(const AreaLine& area) {
        FillTag(area, set, context.charset, tag);
        const Lookup answer = database.Find(tag.stored);
        if (answer == Lookup::Exists) {
            ++existingCount;
            return true;
        }
        ++newCount;
        if (newCount == 1) {
            BeforeFirstAppend();
        }
        if (request.journal != nullptr) {
            appendedTags.push_back(tag.stored);
        }
        existingWhenQueued.push_back({existingCount, lines.lines()});
        const AreaRecord record = Build(area);
        const DbStatus status = database.Append(record);
        ForgetWritten();
        return status == DbStatus::Ok;
    }

    // The index goes before any record, and durably: a power cut must never leave it beside
    // records it does not describe (the flag keeps the host from reading the database
    // meanwhile). The journal's first step syncs the directory anyway; without it, a sync of
    // its own.
    void BeforeFirstAppend() {
        RemoveAreaIndex(host, context.boxes);
        const bool synced = request.journal != nullptr &&
                            request.journal->BeforeFirstAppend(
                                database.entry(), database.existingRecords() * record::kSize,
                                database.existingHash());
        if (!synced) {
            (void)host.directory().Sync();
        }
    }

    AreaRecord Build(const AreaLine& area) {
        AreaRecord record =
            BuildAreaRecord(area, request.options, set, context.charset, destinations);
        if (directories != nullptr) {
            directories->Add(record.GetString(record::kDest), appends);
        }
        ++appends;
        return record;
    }

    void ForgetWritten() {
        const std::uint64_t written = database.appendedRecords();
        const std::uint64_t known =
            written > firstQueued
                ? std::min<std::uint64_t>(written - firstQueued, existingWhenQueued.size())
                : 0;
        existingWhenQueued.erase(existingWhenQueued.begin(),
                                 existingWhenQueued.begin() + static_cast<std::ptrdiff_t>(known));
        firstQueued += known;
    }

    // After a failed write: the counts of the lines before the first record that did not get
    // into the file, as if the pass had stopped there.
    void CountUpToFirstLostRecord() {
        ForgetWritten();
        newCount = static_cast<std::int64_t>(database.appendedRecords());
        if (!existingWhenQueued.empty()) {
            existingCount = existingWhenQueued.front().existing;
            linesCounted = existingWhenQueued.front().line - 1;
        }
    }
    std::int64_t linesCounted = -1; // -1: every line handled
};

void ReportWriteFailure(MessageBoxes& boxes, const OpenedHostDirectory& host,
                        const AreaDatabase& database) {
    ReportFileError(boxes, Failure::CannotWriteAreaFile, host.PathOf(database.entry()),
                    database.writeError());
}

void ReportEnd(MessageBoxes& boxes, PassEnd end, std::int64_t line, const OpenedHostDirectory& host,
               const AreaDatabase& database) {
    switch (end) {
    case PassEnd::ReadFailed:
        Report(boxes, Failure::CannotReadImportFileImport);
        break;
    case PassEnd::LineNotCorrect:
        Report(boxes, Failure::LineNotCorrect, IntToText(line));
        break;
    case PassEnd::WriteFailed:
        ReportWriteFailure(boxes, host, database);
        break;
    case PassEnd::OutOfMemory:
        Report(boxes, Failure::OutOfMemory);
        break;
    case PassEnd::Done:
    case PassEnd::Stopped:
    case PassEnd::Changed:
        break;
    }
}

AreaDatabase::Mode DatabaseMode(const ImportPassRequest& request) {
    const bool journal = request.journal != nullptr && request.journal->keeps();
    return journal ? AreaDatabase::Mode::ReadWriteHashed : AreaDatabase::Mode::ReadWrite;
}

// The records are synced: now the host may look for their directories. Those of records that
// went out before a failure or a stop are made too, as a later run would take their areas for
// existing ones and make nothing for them. Then the summary, with the directories' figures.
void MakeDirectoriesAndSum(ImportContext& context, MadeDestinations& extras, PassEnd end,
                           const std::optional<std::int64_t>& warnings, ImportPassResult& result) {
    std::optional<DirectoriesReport> made;
    if (extras.directories) {
        made = extras.directories->Finish(result.written, false);
        result.directoriesCreated = made->created;
        result.directoriesNotCreated = made->notCreated;
        result.directoriesMade = std::move(made->madeOnDisk);
    }
    if (end == PassEnd::Done || end == PassEnd::WriteFailed) {
        std::string detail = made ? made->Detail() : std::string();
        if (warnings) {
            detail = SummaryWarningsText(*warnings) + (detail.empty() ? "" : "\n") + detail;
        }
        context.boxes.Information(SummaryText(result.newCount, result.existingCount), detail);
        result.summaryShown = true;
    } else if (made && (made->created > 0 || made->notCreated > 0)) {
        context.boxes.Information(made->headline, made->lines);
    }
}

} // namespace

ImportPassResult ImportPass(ImportContext& context, const OpenedHostDirectory& host,
                            File& importFile, const ImportPassRequest& request) {
    ImportPassResult result;
    MadeDestinations extras(context, host, request.options, request.createDirectories);
    AreaDatabase database(context.charset);
    const DbStatus opened = database.Open(host, DatabaseMode(request), extras.Visitor());
    if (opened == DbStatus::Busy) {
        ReportExplained(context.boxes, Failure::Busy, database.lockedDetail());
        result.databaseLocked = true;
        return result;
    }
    if (opened != DbStatus::Ok) {
        ReportDatabaseFailure(context.boxes, opened, host, database.openError());
        return result;
    }

    const TextSet set = FileTypeSet(request.fileType);
    LineLoop lines(importFile, SyntaxOf(request.format), set);
    lines.Cutting(context.charset)
        .ShowingBar(context.progress, request.lineCount)
        .StoppingOn(context.stop);
    Loop loop{context,
              request,
              host,
              database,
              lines,
              set,
              extras.destinations ? &*extras.destinations : nullptr,
              extras.directories ? &*extras.directories : nullptr};
    loop.existingWhenQueued.reserve(AreaDatabase::kRecordsPerWrite);
    PassEnd end = PassEnd::Done;
    {
        ProgressScope progress(context.progress);
        progress->SetHeadline(std::string(kImportingHeadline));
        progress->SetLine(std::string(kProgressLinePrefix));
        progress->SetBarVisible(true);
        progress->SetBarPosition(0);
        progress->Repaint();
        progress->Show();

        end = importFile.Seek(0) ? loop.Run() : PassEnd::ReadFailed;
        if (end == PassEnd::Done) {
            progress->Finished();
        }
        ReportEnd(context.boxes, end, lines.lines(), host, database);
    }
    // Records written before any failure stay; closing writes what is still queued and syncs.
    const DbStatus closing = database.Close();
    const bool closed = closing == DbStatus::Ok;
    // Another program's change ends the run as a failed write does, with its own words; what
    // was written before it is synced and is this run's, for the journal too.
    const bool changed = database.changedByOther();
    if (changed) {
        ReportExplained(context.boxes, Failure::AreaFileChanged,
                        CountText(database.appendedRecords()),
                        FileProblemText(host.PathOf(database.entry()), 0));
        end = PassEnd::WriteFailed;
    } else if (!closed && end != PassEnd::WriteFailed) {
        ReportWriteFailure(context.boxes, host, database);
        if (end == PassEnd::Done) {
            end = PassEnd::WriteFailed;
        }
    }
    if (end == PassEnd::WriteFailed) {
        loop.CountUpToFirstLostRecord();
    }
    // A stop that came while the last records were written and synced is still a stop.
    if (end == PassEnd::Done && context.stop.Signal() != 0) {
        end = PassEnd::Stopped;
    }
    result.newCount = loop.newCount;
    result.existingCount = loop.existingCount;
    result.lines = lines.lines();
    result.linesCounted = loop.linesCounted < 0 ? lines.lines() : loop.linesCounted;
    result.written = database.appendedRecords();
    result.stopped = end == PassEnd::Stopped;
    // However the loop ended, what it appended is in the file unless a write failed.
    if (changed && closing == DbStatus::Changed && loop.appendedTags.size() >= result.written) {
        loop.appendedTags.resize(result.written);
    }
    result.synced =
        (closed && end != PassEnd::WriteFailed) || (changed && closing == DbStatus::Changed);
    result.synced = result.synced && loop.appendedTags.size() == result.written;
    // The journal's second step names the directories before they are made, so that an import
    // killed while making them is undone with them; then what was really made.
    std::vector<std::string> planned;
    if (request.journal != nullptr && result.synced) {
        if (extras.directories) {
            planned = extras.directories->Planned(result.written);
        }
        result.appendedTags = std::move(loop.appendedTags);
        request.journal->AfterSync(result.written, database.appendedHash(), result.appendedTags,
                                   planned);
    }
    MakeDirectoriesAndSum(context, extras, end, request.warnings, result);
    if (request.journal != nullptr && result.synced && result.directoriesMade != planned) {
        request.journal->DirectoriesMade(result.directoriesMade);
    }
    return result;
}

} // namespace kbl
