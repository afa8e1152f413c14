#include "ImportPass.h"

#include "AreaLine.h"
#include "LineLoop.h"
#include "ListLines.h"
#include "MadeDestinations.h"
#include "Messages.h"
#include "PreviewBuilder.h"
#include "PreviewTexts.h"
#include "RecordBuilder.h"
#include "RecordFormat.h"
#include "ShortText.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>

namespace kbl {

namespace {

// Room made ahead for the appended tags: beyond it, the list grows as it must.
constexpr std::uint64_t kTagBytesReservedAtMost = std::uint64_t{1} << 30;

// Changed: another program changed the database's end; said once the file is closed.
enum class PassEnd { Done, Stopped, ReadFailed, LineNotCorrect, WriteFailed, Changed, OutOfMemory };

struct Loop {
    ImportContext& context;
    const ImportPassRequest& request;
    const OpenedHostDirectory& host;
    AreaDatabase& database;
    LineLoop& lines;
    RecordBuilder& records;
    NewDirectories* directories; // when the new areas' directories are to be made
    PreviewBuilder* warnings;    // when the warnings are counted
    std::int64_t newCount = 0;
    std::int64_t existingCount = 0;
    // For the journal that is kept, or for the caller: the stored tags of the records built.
    bool keepTags = false;
    TagList appendedTags;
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

    // An area line waits in `staged` while the next is read: its slot in the tag table is
    // fetched meanwhile, which a lookup made at once would wait for.
    struct Staged {
        AreaLine area;
        std::int64_t number = 0;
        LineMarks marks;
        TextFill tag;
        std::string key;
        std::uint32_t hash = 0;
    };
    std::array<Staged, 2> staged;
    std::size_t next = 0;     // the slot the next area line is staged in
    bool waiting = false;     // staged[next ^ 1] holds a line not yet imported
    std::int64_t handled = 0; // the last line handled

    void Stage(const ListLine& line) {
        Staged& s = staged[next];
        s.area = *line.area;
        s.number = line.number;
        s.marks = {line.cut, line.invalidUtf8};
        FillTag(s.area, records.fileSet(), context.charset, s.tag);
        s.hash = database.FetchTag(s.tag.stored, s.key);
    }

    // Imports the line that waits, if any; false when writing failed.
    bool ImportWaiting() {
        if (!waiting) {
            return true;
        }
        waiting = false;
        return ImportArea(staged[next ^ 1]);
    }

    PassEnd RunOrThrow() {
        bool lineNotCorrect = false;
        bool writeFailed = false;
        auto import = [&](const ListLine& line) {
            if (line.kind == LineKind::Area) {
                Stage(line);
                if (!ImportWaiting()) {
                    writeFailed = true;
                    return false;
                }
                waiting = true;
                next ^= 1;
                return true;
            }
            if (!ImportWaiting()) {
                writeFailed = true;
                return false;
            }
            handled = line.number;
            if (line.kind == LineKind::Skip) {
                if (warnings != nullptr) {
                    warnings->AddSkipped(line.text, {line.cut, line.invalidUtf8});
                }
                return true;
            }
            // The file may have changed since the check pass read it.
            lineNotCorrect = true;
            return false;
        };
        const LoopEnd end = lines.Run(import);
        // Read to its end, stopped or not readable further: the line that waits was read whole
        // before, so it is imported as every line before a stop is.
        if (end != LoopEnd::StepEnded && !ImportWaiting()) {
            writeFailed = true;
        }
        if (writeFailed) {
            return database.changedByOther() ? PassEnd::Changed : PassEnd::WriteFailed;
        }
        switch (end) {
        case LoopEnd::Done:
            return PassEnd::Done;
        case LoopEnd::Stopped:
            return PassEnd::Stopped;
        case LoopEnd::ReadFailed:
            return PassEnd::ReadFailed;
        case LoopEnd::StepEnded:
            break;
        }
        return lineNotCorrect ? PassEnd::LineNotCorrect : PassEnd::WriteFailed;
    }

    // Looks the line's area up and queues its record when it is new; false when writing failed.
    bool ImportArea(Staged& line) {
        handled = line.number;
        const AreaLine& area = line.area;
        const TextFill& tag = records.TakeTag(line.tag);
        if (database.FindOrRememberKey(line.key, line.hash) == Lookup::Exists) {
            ++existingCount;
            Warn(line, false);
            return true;
        }
        ++newCount;
        if (newCount == 1) {
            BeforeFirstAppend();
        }
        if (keepTags) {
            appendedTags.push_back(tag.stored);
        }
        existingWhenQueued.push_back({existingCount, line.number});
        const AreaRecord& record = Build(area);
        Warn(line, true);
        const DbStatus status = database.AppendRemembered(record);
        ForgetWritten();
        return status == DbStatus::Ok;
    }

    void Warn(const Staged& line, bool isNew) {
        if (warnings != nullptr) {
            warnings->AddImported(line.area, line.marks, isNew, records);
        }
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

    const AreaRecord& Build(const AreaLine& area) {
        const AreaRecord& record = records.Build(area);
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
                           const ImportPassRequest& request, ImportPassResult& result) {
    // Of the lines whose records reached the file: after a failed write, not those behind it.
    std::optional<std::int64_t> warnings;
    if (request.countWarnings && request.warningsInSummary) {
        const std::int64_t count = result.warnings.WarningsUpTo(result.linesCounted);
        if (count > 0) {
            warnings = count;
        }
    }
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
    // Every line may add a tag: one table for all of them, rather than one regrown as they come.
    database.ExpectMoreTags(
        static_cast<std::uint64_t>(std::max<std::int64_t>(request.lineCount, 0)));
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
    DestinationMaker* destinations = extras.destinations ? &*extras.destinations : nullptr;
    RecordBuilder records(request.options, set, context.charset, destinations);
    std::optional<PreviewBuilder> warnings;
    if (request.countWarnings) {
        warnings.emplace(request.options, set, context.charset, database, request.warnedRows);
        warnings->KeepWarnedRowsOnly();
        if (destinations != nullptr) {
            warnings->DestinationsMade();
        }
    }
    Loop loop{context,
              request,
              host,
              database,
              lines,
              records,
              extras.directories ? &*extras.directories : nullptr,
              warnings ? &*warnings : nullptr};
    loop.existingWhenQueued.reserve(AreaDatabase::kRecordsPerWrite);
    loop.keepTags = request.keepTags || (request.journal != nullptr && request.journal->keeps());
    if (loop.keepTags) {
        // Each line may add a tag of at most the field's length and its length byte.
        const auto lines = static_cast<std::uint64_t>(std::max<std::int64_t>(request.lineCount, 0));
        loop.appendedTags.Reserve(static_cast<std::size_t>(
            std::min<std::uint64_t>(lines * (1 + record::kTag.capacity), kTagBytesReservedAtMost)));
    }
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
        ReportEnd(context.boxes, end, loop.handled, host, database);
    }
    // Records written before any failure stay; closing writes what is still queued and syncs.
    const DbStatus closing = database.Close();
    database.ForgetTags(); // before the journal's second step, the largest thing it makes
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
    result.lines = loop.handled;
    result.linesCounted = loop.linesCounted < 0 ? loop.handled : loop.linesCounted;
    result.written = database.appendedRecords();
    result.stopped = end == PassEnd::Stopped;
    if (warnings) {
        warnings->EndOfList(request.listLooks);
        result.warnings = std::move(*warnings).Finish();
        result.warnings.format = request.format;
    }
    // However the loop ended, what it appended is in the file unless a write failed. Records
    // another program's change kept out are no part of it.
    std::uint64_t appended = loop.appends;
    if (changed && closing == DbStatus::Changed && appended >= result.written) {
        appended = result.written;
        loop.appendedTags.resize(result.written);
    }
    result.synced =
        (closed && end != PassEnd::WriteFailed) || (changed && closing == DbStatus::Changed);
    result.synced = result.synced && request.journal != nullptr && appended == result.written;
    // The journal's second step names the directories before they are made, so that an import
    // killed while making them is undone with them; then what was really made.
    std::vector<std::string> planned;
    if (request.journal != nullptr && result.synced) {
        if (extras.directories) {
            planned = extras.directories->Planned(result.written);
        }
        if (request.keepTags) {
            result.appendedTags = loop.appendedTags;
        }
        request.journal->AfterSync(result.written, database.appendedHash(),
                                   std::move(loop.appendedTags), planned);
    }
    MakeDirectoriesAndSum(context, extras, end, request, result);
    if (request.journal != nullptr && result.synced && result.directoriesMade != planned) {
        request.journal->DirectoriesMade(result.directoriesMade);
    }
    return result;
}

} // namespace kbl
