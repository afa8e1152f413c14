#pragma once

// What the undo history holds and what an undo could take back now, newest first, for
// kbl-import --history and the window's history: each entry is proven as undo proves it,
// against the database as that import left it. The newest undoable entry can be undone now;
// an older one once the newer ones are undone, proven against the bytes the newer ones
// started from; one whose proof fails blocks the older ones. Reads only, without the flag:
// undo proves everything again.

#include "HostDirectory.h"
#include "UndoJournal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

enum class UndoState {
    Now,            // the next undo takes it back
    Later,          // once the newer entries are undone
    NothingWritten, // killed before its first record reached the disk: undo passes it by
    Changed,        // the database is not as this import left it
    CannotRead,     // the database cannot be read
    ListFromPipe,   // interrupted, and its list came from a pipe
    Blocked,        // a newer entry cannot be undone
};

struct UndoHistoryRow {
    UndoJournal entry;
    UndoState state = UndoState::Blocked;
    // Of the entry, or for an interrupted one those its proof found; nothing when unknown.
    std::optional<std::uint64_t> areas;
};

struct UndoHistoryCheck {
    JournalFile::Status status = JournalFile::Status::Missing;
    bool hostFound = true;
    std::vector<UndoHistoryRow> rows; // newest first
};

UndoHistoryCheck CheckUndoHistory(const HostDirectory& host);

// For programs: "now", "later", "nothing-written", "changed", "cannot-read",
// "list-from-pipe", "blocked".
std::string_view UndoStateCode(UndoState state);
// For people: "yes", "after the newer ones", "no: …".
std::string_view UndoStateText(UndoState state);
// Whether the state lets an undo take the entry back now or later.
bool Undoable(UndoState state);

// An entry as a row of a table for people, each cell UTF-8 but the list, a file name as the
// file system has it.
struct UndoHistoryCells {
    std::string time;   // "2026-12-22 14:03"
    std::string areas;  // "12", "?" when unknown
    std::string dirs;   // "2"
    std::string format; // "semicolon"
    std::string undo;   // "yes", "no: …", with " (interrupted)" for an interrupted import
    std::string list;
};
UndoHistoryCells CellsOf(const UndoHistoryRow& row);
std::uint64_t DirectoriesMade(const UndoHistoryRow& row);

// For people: "2026-12-22 14:03", the time the sysop saw then.
std::string ShownTime(const JournalStart& start);
// For people: the list as the journal names it ("standard input" for a pipe), with the file
// taken from an archive in brackets: "/srv/lists/FILEBONE.ZIP [FILEBONE.NA]".
std::string ShownList(const JournalStart& start);

} // namespace kbl
