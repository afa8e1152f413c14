#pragma once

// The proof that undoing the journal's import removes that import and nothing else, made
// against the database as it is now:
//  - a finished import: the database ends exactly where the import left it, every byte before
//    the import hashes as it did then, and the bytes behind it hash as appended, their tags
//    those the journal lists;
//  - an interrupted one: every byte before the import hashes as it did then, the list is still
//    the one the import read (same size and hash), and every whole record behind the import
//    carries the stored tag of one of that list's area lines, or is all zeros: what a file
//    system that does not write data before the new length leaves of records a power cut
//    caught unsynced, like a torn tail;
//  - a finished import whose undo was stopped after its cut: the database is exactly what it
//    was before the import (size and hash), so only the rest of the undo is left to do.
// Anything else is a change, and nothing may be cut.

#include "FileSystem.h"
#include "UndoJournal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kbl {

struct UndoPlan {
    std::uint64_t sizeNow = 0;     // bytes
    std::uint64_t sizeBefore = 0;  // what the database is cut back to
    std::vector<std::string> tags; // of the whole records to remove, as stored, in file order
    bool interrupted = false;
    bool partialRecord = false;    // a torn record at the end goes too
    std::uint64_t zeroRecords = 0; // and so do whole records of zeros
    bool alreadyCut = false;       // an undo cut it back before; the rest of it is still to do
    // An import that never got a record to the disk: undo passes over it to the one before.
    bool NothingWritten() const { return sizeNow == sizeBefore && !alreadyCut; }
    bool operator==(const UndoPlan&) const = default;
};

struct UndoCheck {
    // ListFromPipe: an interrupted import whose list came from a pipe, which cannot be read
    // again to prove which records are its.
    enum class Status { Ok, Changed, CannotRead, ListFromPipe };
    Status status = Status::Changed;
    UndoPlan plan; // when Ok
};

// database: the area database, open; fs: where an interrupted import's list is read from.
// endAt: the database's first bytes only, as they were when a newer import began (its size
// before), to tell whether an older entry holds once the newer ones are undone.
UndoCheck CheckUndo(const UndoJournal& journal, File& database, FileSystem& fs,
                    std::optional<std::uint64_t> endAt = std::nullopt);

} // namespace kbl
