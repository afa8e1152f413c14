/*
 * Works out how far back the journal's imports can still be undone, and turns the answer into the
 * texts of a history table. CheckUndoHistory walks the entries from newest to oldest and proves
 * each against the database as it would stand with the newer ones undone, so the first failed
 * proof ends the checking. Each row takes over its journal entry, from which CellsOf later builds
 * the cells. The database is only read here.
 */
#include "UndoHistoryCheck.h"

#include "AreaDatabase.h"
#include "Messages.h"
#include "ShortText.h"
#include "UndoCheck.h"

#include <utility>

namespace kbl {

namespace {

// Ok becomes Now only for the moment: CheckUndoHistory replaces it with Later or NothingWritten
// where that fits.
UndoState StateOf(UndoCheck::Status status) {
    switch (status) {
    case UndoCheck::Status::Ok:
        return UndoState::Now;
    case UndoCheck::Status::CannotRead:
        return UndoState::CannotRead;
    case UndoCheck::Status::ListFromPipe:
        return UndoState::ListFromPipe;
    case UndoCheck::Status::Changed:
        break;
    }
    return UndoState::Changed;
}

// The proof of one entry against the database's first `endAt` bytes (all of it: nothing).
UndoCheck Proof(const OpenedHostDirectory& files, FileSystem& fs, const UndoJournal& entry,
                std::optional<std::uint64_t> endAt) {
    UndoCheck check;
    const auto name = files.Find(kAreaFileName);
    if (!name) {
        check.status = UndoCheck::Status::CannotRead;
        return check;
    }
    if (*name != entry.start.database) {
        // The status is still the initial Changed, so the entry counts as not undoable.
        return check; // another file than the import wrote to
    }
    const auto database = files.directory().OpenRead(*name);
    if (!database) {
        check.status = UndoCheck::Status::CannotRead;
        return check;
    }
    return CheckUndo(entry, *database, fs, endAt);
}

} // namespace

UndoHistoryCheck CheckUndoHistory(const HostDirectory& host) {
    UndoHistoryCheck result;
    const auto files = host.Open();
    if (!files) {
        result.hostFound = false;
        return result;
    }
    JournalFile read = ReadJournal(*files);
    result.status = read.status;
    std::optional<std::uint64_t> endAt;
    bool blocked = false;
    bool undoable = false;
    for (UndoJournal& entry : read.history.entries) {
        UndoHistoryRow row;
        // Only a finished import has its tags in the journal; an interrupted one gets its count
        // from the proof below, or none.
        if (entry.end) {
            row.areas = entry.end->tags.size();
        }
        // Behind a failed proof there is no known size to check older entries against, so their
        // rows are added without a proof.
        if (!blocked) {
            const UndoCheck check = Proof(*files, host.fs(), entry, endAt);
            row.state = StateOf(check.status);
            const bool ok = check.status == UndoCheck::Status::Ok;
            if (ok && !entry.end) {
                row.areas = check.plan.tags.size();
            }
            // Such an entry takes no bytes away, so endAt stays and the next entry with records
            // can still be the first undoable one.
            if (ok && check.plan.NothingWritten()) {
                row.state = UndoState::NothingWritten;
            } else if (ok) {
                // exchange returns the old value: false for the first entry that holds, giving
                // Now, and true for those after it, giving Later.
                row.state = std::exchange(undoable, true) ? UndoState::Later : UndoState::Now;
                // If this import grew the database from 8,000 to 10,000 bytes, the next older
                // entry is checked as if the file ended at 8,000.
                endAt = entry.start.sizeBefore;
            } else {
                blocked = true;
            }
        }
        // Moved last, since the proof and endAt above still read the entry.
        row.entry = std::move(entry);
        result.rows.push_back(std::move(row));
    }
    return result;
}

std::string_view UndoStateCode(UndoState state) {
    switch (state) {
    case UndoState::Now:
        return "now";
    case UndoState::Later:
        return "later";
    case UndoState::NothingWritten:
        return "nothing-written";
    case UndoState::Changed:
        return "changed";
    case UndoState::CannotRead:
        return "cannot-read";
    case UndoState::ListFromPipe:
        return "list-from-pipe";
    case UndoState::Blocked:
        break;
    }
    return "blocked";
}

std::string_view UndoStateText(UndoState state) {
    switch (state) {
    case UndoState::Now:
        return kUndoStateNow;
    case UndoState::Later:
        return kUndoStateLater;
    case UndoState::NothingWritten:
        return kUndoStateNothingWritten;
    case UndoState::Changed:
        return kUndoStateChanged;
    case UndoState::CannotRead:
        return kUndoStateCannotRead;
    case UndoState::ListFromPipe:
        return kUndoStateListFromPipe;
    case UndoState::Blocked:
        break;
    }
    return kUndoStateBlocked;
}

// Joins the first 10 characters and the five from offset 11 with a space. The time must hold at
// least 11 characters, or substr throws.
std::string ShownTime(const JournalStart& start) {
    return start.time.substr(0, 10) + " " + start.time.substr(11, 5);
}

std::string ShownList(const JournalStart& start) {
    std::string shown =
        start.list == kStandardInputList ? std::string(kStandardInputName) : start.list;
    // A member equal to kStandardInputList stands for a packed list taken whole, so there is no
    // name to add; otherwise it reads like "lists.zip [areas.txt]".
    if (!start.member.empty() && start.member != kStandardInputList) {
        shown += " [" + start.member + "]";
    }
    return shown;
}

// An interrupted import has no end record to count from and gives 0.
std::uint64_t DirectoriesMade(const UndoHistoryRow& row) {
    return row.entry.end ? row.entry.end->directories.size() : 0;
}

UndoHistoryCells CellsOf(const UndoHistoryRow& row) {
    UndoHistoryCells cells;
    cells.time = ShownTime(row.entry.start);
    // "?" marks an interrupted import whose proof failed or was not made.
    cells.areas = row.areas ? IntToText(static_cast<std::int64_t>(*row.areas)) : "?";
    cells.dirs = IntToText(static_cast<std::int64_t>(DirectoriesMade(row)));
    cells.format = row.entry.start.format;
    cells.undo = UndoStateText(row.state);
    if (!row.entry.end) {
        cells.undo += kUndoStateInterrupted;
    }
    cells.list = ShownList(row.entry.start);
    return cells;
}

bool Undoable(UndoState state) {
    return state == UndoState::Now || state == UndoState::Later;
}

} // namespace kbl
