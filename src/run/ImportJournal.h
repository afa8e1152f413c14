#pragma once

// The undo history as one import adds to it: its entry goes in front of the older ones just
// before the first record is appended, and gets its second step once the records are synced;
// the oldest entry beyond the history's length goes. A journal that cannot be written never
// stops the import; it is said once, and the whole history goes, so that it cannot undo the
// wrong thing. An import that appends nothing leaves the history as it is: it still describes
// the database. That holds too for one whose first write failed (or that was stopped before
// it): the history is put back as it was. Without a journal (keep false) the import adds no
// entry and leaves the older ones, whose proofs its records then fail, but for an interrupted
// newest entry: records of the same list appended behind it would pass its proof as its own.

#include "MessageBoxes.h"
#include "UndoJournal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kbl {

class ImportJournal {
public:
    // keep: write the journal (false for --no-journal). list: what is known of the run's list
    // before the flag's passes (name, size, hash, format, file type, code pages); nothing when
    // its hash could not be had.
    ImportJournal(const OpenedHostDirectory& host, MessageBoxes& boxes, bool keep,
                  std::optional<JournalStart> list);

    // Whether it is written at all: the database's hashes are needed only then.
    bool keeps() const { return keep_; }

    // Before the first append: the database's entry, the bytes appended behind and their hash.
    // True when its first step is on the disk, the directory synced with it.
    bool BeforeFirstAppend(const std::string& database, std::uint64_t sizeBefore,
                           const Hash128& hashBefore);
    // Once every record appended is in the file and synced.
    void AfterSync(std::uint64_t recordsAdded, const Hash128& hashAdded, TagList tags,
                   std::vector<std::string> directories);

    // Once the directories are made: when they are not those AfterSync named, the ones made.
    void DirectoriesMade(std::vector<std::string> directories);
    // Once the pass has ended, with the records it got into the file: when none did, the
    // journal goes back to what it was before the first append.
    void AfterPass(std::uint64_t recordsAdded);

private:
    void GiveUp();
    // Without a journal: the history less an interrupted newest entry.
    void LeaveHistory();
    // The history with this import's entry in front, written.
    bool WriteEntry();

    const OpenedHostDirectory& host_;
    MessageBoxes& boxes_;
    bool keep_;
    std::optional<JournalStart> list_;
    UndoJournal journal_;
    UndoHistory older_;    // the entries before this import
    bool started_ = false; // the first step is on the disk
    bool gaveUp_ = false;
    bool touched_ = false;                // BeforeFirstAppend was called
    std::optional<std::string> previous_; // the journal's text before it
};

// The local time now, as the journal keeps it: "2026-12-22T14:03:05+01:00".
std::string LocalTimestamp();

} // namespace kbl
