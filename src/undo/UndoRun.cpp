#include "UndoRun.h"

#include "AreaDatabase.h"
#include "DirectoryRemover.h"
#include "FlagHold.h"
#include "Messages.h"
#include "RecordFormat.h"
#include "UndoCheck.h"
#include "UndoJournal.h"

#include <cerrno>
#include <optional>

namespace kbl {

namespace {

// The question names this many tags (and directories), then "…".
constexpr std::size_t kTagsNamed = 5;

// Undo removes directories only where destinations lead as the settings are now.
DirectoryRemover Remover(const ImportContext& context, const OpenedHostDirectory& files) {
    std::vector<std::string> places{files.path()};
    for (const auto& [letter, directory] : context.host.resolver().drives()) {
        places.push_back(directory);
    }
    return DirectoryRemover(places);
}

// The directories the journal names that undo would remove (when empty), newest first.
std::vector<std::string> DirectoriesToGo(const ImportContext& context,
                                         const OpenedHostDirectory& files,
                                         const UndoJournal& journal) {
    std::vector<std::string> going;
    if (!journal.end) {
        return going;
    }
    const DirectoryRemover remover = Remover(context, files);
    const auto& made = journal.end->directories;
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        if (remover.Inside(*it) && context.host.fs().Kind(*it) == EntryKind::Directory) {
            going.push_back(*it);
        }
    }
    return going;
}

struct Said {
    std::string text; // ANSI
    std::string detail;
};

// The database the journal was written for, opened (for writing and locked, to cut it); else
// its message.
std::unique_ptr<File> OpenDatabase(ImportContext& held, const OpenedHostDirectory& files,
                                   const UndoJournal& journal, bool forCutting) {
    const auto name = files.Find(kAreaFileName);
    if (!name) {
        ReportFileError(held.boxes, Failure::CannotOpenAreaFile, files.PathOf(kAreaFileName),
                        ENOENT, kDatabaseMissingHint);
        return nullptr;
    }
    if (*name != journal.start.database) {
        Report(held.boxes, Failure::UndoRefused); // another file than the import wrote to
        return nullptr;
    }
    Directory& dir = files.directory();
    auto file = forCutting ? dir.OpenReadWrite(*name) : dir.OpenRead(*name);
    if (!file) {
        ReportFileError(held.boxes, Failure::CannotOpenAreaFile, files.PathOf(*name), errno);
        return nullptr;
    }
    if (forCutting && file->LockExclusive() == LockStatus::HeldElsewhere) {
        ReportExplained(held.boxes, Failure::Busy, DatabaseLockedDetail(*file));
        return nullptr;
    }
    return file;
}

std::optional<UndoPlan> Prove(ImportContext& held, const UndoJournal& journal, File& database) {
    UndoCheck check = CheckUndo(journal, database, held.host.fs());
    switch (check.status) {
    case UndoCheck::Status::Ok:
        return std::move(check.plan);
    case UndoCheck::Status::Changed:
        Report(held.boxes, Failure::UndoRefused);
        break;
    case UndoCheck::Status::CannotRead:
        Report(held.boxes, Failure::CannotReadAreaFile);
        break;
    case UndoCheck::Status::ListFromPipe:
        Report(held.boxes, Failure::UndoListFromPipe);
        break;
    }
    return std::nullopt;
}

std::string ListName(const std::string& list) {
    if (list == kStandardInputList) {
        return std::string(kStandardInputName);
    }
    return list.substr(list.find_last_of('/') + 1);
}

// "2026-12-22T14:03:05+01:00" as "2026-12-22 14:03": the time the sysop saw then.
std::string WhenText(const std::string& time) {
    return time.substr(0, 10) + " " + time.substr(11, 5);
}

Said Describe(const ImportContext& context, const OpenedHostDirectory& files,
              const UndoJournal& journal, const UndoPlan& plan, bool dryRun) {
    std::vector<std::string> named;
    for (std::size_t i = 0; i < std::min(plan.tags.size(), kTagsNamed); ++i) {
        named.push_back(context.charset.DisplayFromOem(plan.tags[i]));
    }
    const bool more = plan.tags.size() > named.size();
    const std::uint64_t areas = plan.tags.size();
    const std::string when = WhenText(journal.start.time);
    const std::string list = ListName(journal.start.list);
    const std::string text = dryRun ? UndoWouldText(areas, when, list, named, more)
                                    : UndoQuestionText(areas, when, list, named, more);
    std::string detail =
        UndoDetailText(files.PathOf(journal.start.database), plan.sizeNow / record::kSize,
                       plan.sizeBefore / record::kSize);
    if (plan.interrupted) {
        detail += "\n" + std::string(kUndoInterruptedDetail);
    }
    if (plan.partialRecord) {
        detail += "\n" + std::string(kUndoPartialRecordDetail);
    }
    if (plan.zeroRecords > 0) {
        detail += "\n" + std::string(kUndoZeroRecordsDetail);
    }
    const auto going = DirectoriesToGo(context, files, journal);
    if (!going.empty()) {
        const std::vector<std::string> shown(
            going.begin(),
            going.begin() + static_cast<std::ptrdiff_t>(std::min(going.size(), kTagsNamed)));
        detail += "\n" + UndoDirectoriesText(shown, going.size() > shown.size());
    }
    return {context.charset.AsWindowText(text), detail};
}

// Directories made for the new areas, newest first so that a child goes before its parent; a
// directory something was put into since stays, and so does one outside the places
// destinations lead to now. Those are said, one line each.
std::string RemoveEmptyDirectories(const ImportContext& context, const OpenedHostDirectory& files,
                                   const UndoJournal& journal) {
    std::string left;
    if (!journal.end) {
        return left;
    }
    const DirectoryRemover remover = Remover(context, files);
    const auto& made = journal.end->directories;
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        if (remover.Remove(*it) == DirectoryRemover::Result::Outside) {
            left += (left.empty() ? "" : "\n") + LeftOutsideText(*it);
        }
    }
    return left;
}

// The entry an undo takes back: the newest, past newer ones whose imports were killed before
// their first record reached the disk (there is nothing of theirs to take back, and asking to
// remove no areas would only puzzle). One whose proof fails blocks the older ones: each proof
// holds only for the database as its import left it.
struct Chosen {
    std::size_t index = 0;
    std::optional<UndoPlan> plan; // nothing: a proof failed, and was said
    bool nothing = false;         // every entry appended nothing
};

Chosen Choose(ImportContext& held, const OpenedHostDirectory& files, const UndoHistory& history) {
    Chosen chosen;
    for (; chosen.index < history.entries.size(); ++chosen.index) {
        const UndoJournal& entry = history.entries[chosen.index];
        const auto database = OpenDatabase(held, files, entry, false);
        chosen.plan = database ? Prove(held, entry, *database) : std::nullopt;
        if (!chosen.plan || !chosen.plan->NothingWritten()) {
            return chosen;
        }
    }
    chosen.plan.reset();
    chosen.nothing = true;
    return chosen;
}

// The history once the chosen entry is undone: the entries older than it.
UndoHistory Rest(const UndoHistory& history, std::size_t chosen) {
    UndoHistory rest;
    rest.entries.assign(history.entries.begin() + static_cast<std::ptrdiff_t>(chosen) + 1,
                        history.entries.end());
    return rest;
}

// What a cut says besides its count: the directories it left, and whether a stop came before
// it began (then nothing was changed).
struct CutSaid {
    std::string left;
    bool stopped = false;
};

// With the flag held: proves again, with the database locked, that it is as it was when the
// question was asked, and cuts it back. How many areas went, once the cut is synced. A stop
// that comes before the cut begins changes nothing; once it has begun, it is finished.
std::optional<std::uint64_t> Cut(ImportContext& held, const OpenedHostDirectory& files,
                                 const UndoHistory& history, std::size_t index,
                                 const UndoPlan& asked, CutSaid& said) {
    if (held.stop.Signal() != 0) {
        said.stopped = true;
        return std::nullopt;
    }
    const JournalFile now = ReadJournal(files);
    if (now.status != JournalFile::Status::Ok || now.history != history) {
        Report(held.boxes, Failure::UndoRefused); // another run changed it meanwhile
        return std::nullopt;
    }
    const UndoJournal& journal = history.entries[index];
    const auto database = OpenDatabase(held, files, journal, true);
    if (!database) {
        return std::nullopt;
    }
    const auto plan = Prove(held, journal, *database);
    if (!plan) {
        return std::nullopt;
    }
    if (*plan != asked) {
        Report(held.boxes, Failure::UndoRefused); // it changed while the question was open
        return std::nullopt;
    }
    if (held.stop.Signal() != 0) {
        said.stopped = true; // the last moment at which nothing has changed
        return std::nullopt;
    }
    // The index goes first, durably: a power cut must never leave it pointing past the end.
    RemoveAreaIndex(files, held.boxes);
    (void)files.directory().Sync();
    if (plan->alreadyCut) {
        // Cut by an undo that stopped afterwards; synced again, as that one may not have got
        // so far.
    } else if (!database->Truncate(plan->sizeBefore)) {
        Report(held.boxes, Failure::CannotWriteAreaFile);
        return std::nullopt;
    }
    if (!database->Sync()) {
        // The cut may not last: the journal stays, so that it can be tried again.
        Report(held.boxes, Failure::CannotWriteAreaFile);
        return std::nullopt;
    }
    said.left = RemoveEmptyDirectories(held, files, journal);
    const UndoHistory rest = Rest(history, index);
    if (!WriteHistory(files, rest)) {
        Report(held.boxes,
               rest.entries.empty() ? Failure::CannotDeleteJournal : Failure::CannotUpdateJournal);
    }
    (void)database->Close(); // synced: nothing to lose
    return plan->tags.size();
}

// An undo stopped after its cut (killed, or its sync failed): the directories, the index and
// the journal are what is left of it.
void FinishCutUndo(ImportContext& context, const OpenedHostDirectory& files,
                   const UndoHistory& history, std::size_t index, const UndoPlan& plan, bool dryRun,
                   Outcome& outcome) {
    if (dryRun) {
        context.boxes.Information(std::string(kUndoWouldFinish));
        outcome.NoteDone();
        return;
    }
    std::optional<std::uint64_t> removed;
    CutSaid said;
    (void)WhileHoldingFlag(context, files, [&](ImportContext& held) {
        removed = Cut(held, files, history, index, plan, said);
    });
    outcome.NoteStop(context.stop.Signal());
    if (said.stopped) {
        context.boxes.Remark(std::string(kUndoInterrupted));
    }
    if (removed) {
        context.boxes.Information(std::string(kUndoFinished), said.left);
        outcome.NoteDone();
    }
}

void RunUndo(ImportContext& context, const UndoRequest& request, Outcome& outcome) {
    const auto files = context.host.Open();
    if (!files) {
        ReportHostPathNotFound(context);
        return;
    }
    JournalFile read = ReadJournal(*files);
    if (read.status != JournalFile::Status::Ok) {
        if (files->directory().Identity(std::string(kJournalTemporaryName))) {
            (void)WhileHoldingFlag(context, *files,
                                   [&](ImportContext&) { (void)TidyJournal(*files); });
        }
        Report(context.boxes, Failure::NothingToUndo);
        return;
    }
    // Proven under the flag, then asked with the flag given back: nobody waits on an answer.
    // What a cut or a kill left of an import that never got a record to the disk goes first
    // (a dry run leaves it): left, it would take areas another program appends for its own.
    Chosen chosen;
    (void)WhileHoldingFlag(context, *files, [&](ImportContext& held) {
        if (!request.dryRun && TidyJournal(*files)) {
            read = ReadJournal(*files);
        }
        if (read.status == JournalFile::Status::Ok) {
            chosen = Choose(held, *files, read.history);
        } else {
            chosen.nothing = true;
        }
    });
    outcome.NoteStop(context.stop.Signal());
    if (outcome.stopSignal() != 0) {
        context.boxes.Remark(std::string(kUndoInterrupted));
        return;
    }
    if (chosen.nothing) {
        Report(context.boxes, Failure::NothingToUndo);
        return;
    }
    if (!chosen.plan) {
        return;
    }
    const UndoJournal& journal = read.history.entries[chosen.index];
    const auto& plan = chosen.plan;
    if (plan->alreadyCut) {
        // What the sysop agreed to last time is done already; the rest follows without asking.
        FinishCutUndo(context, *files, read.history, chosen.index, *plan, request.dryRun, outcome);
        return;
    }
    const Said said = Describe(context, *files, journal, *plan, request.dryRun);
    if (request.dryRun) {
        context.boxes.Information(said.text, said.detail);
        outcome.NoteDone();
        return;
    }
    if (!context.boxes.Question(said.text, said.detail, DefaultAnswer::No)) {
        return;
    }
    if (context.stop.Signal() != 0) {
        // Came while the question was open: the answer does not count.
        outcome.NoteStop(context.stop.Signal());
        context.boxes.Remark(std::string(kUndoInterrupted));
        return;
    }
    std::optional<std::uint64_t> removed;
    CutSaid cut;
    (void)WhileHoldingFlag(context, *files, [&](ImportContext& held) {
        removed = Cut(held, *files, read.history, chosen.index, *plan, cut);
    });
    outcome.NoteStop(context.stop.Signal());
    if (cut.stopped) {
        context.boxes.Remark(std::string(kUndoInterrupted));
    }
    if (removed) {
        context.boxes.Information(UndoCompleteText(*removed), cut.left);
        outcome.NoteDone();
    }
}

} // namespace

Outcome UndoRun(ImportContext& context, const UndoRequest& request) {
    return WithOutcome<Outcome>(context, [&](ImportContext& reporting, Outcome& outcome) {
        RunUndo(reporting, request, outcome);
    });
}

bool HasUndoJournal(const HostDirectory& host) {
    const auto files = host.Open();
    return files && ReadJournal(*files).status == JournalFile::Status::Ok;
}

} // namespace kbl
