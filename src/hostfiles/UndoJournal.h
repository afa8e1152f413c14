#pragma once

// The undo journal KBLUNDO.DAT: what the last imports that appended did to the area database,
// newest first, so that they can be taken back exactly, one after the other. Text, one
// `key=value` a line; each import is one entry, from its `journal=1` line to the next entry's.
// An entry is written in two steps: before the first append (the database as it was, the list
// it came from), and once the records are synced (what was appended). An entry of the first
// step alone is an import that never finished. Each step replaces the whole file in one rename,
// so the history is always as it was before a step or after it. A history of one entry is the
// journal earlier versions wrote and read.
//
// The reader is strict: anything it would not have written itself (an unknown key, a key twice,
// a malformed value, counts that disagree) makes the journal untrusted, never half read.

#include "CodePage.h"
#include "ContentHash.h"
#include "HostDirectory.h"
#include "TagList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

inline constexpr std::string_view kJournalFileName = "KBLUNDO.DAT";
// The next step is written here first, then renamed over the journal.
inline constexpr std::string_view kJournalTemporaryName = "KBLUNDO.TMP";
inline constexpr std::string_view kStandardInputList = "-";

// The list formats a journal may name: the names of kbl-import's --format, less auto (a
// journal names the format the list was read in).
inline constexpr std::string_view kSemicolonFormat = "semicolon";
inline constexpr std::string_view kJournalFormats[] = {kSemicolonFormat, "echolist", "arealist"};

// The file type a list was read in (what --filetype auto chose, for such a run), named as
// --filetype names it: "dos", "windows", "utf-8".
std::string_view ListSetName(TextSet set);

struct JournalStart {
    std::string database;         // the area database's entry in the host directory
    std::uint64_t sizeBefore = 0; // bytes of whole records the import appended behind
    Hash128 hashBefore;           // of those bytes
    std::string time;             // local time of the first append, "2026-12-22T14:03:05+01:00"
    std::string list;             // absolute name of the import file, or "-" for standard input
    // When the list came packed: the file taken from the archive, or "-" for a stream
    // compressed whole; listSize and listHash are then of the unpacked list. Empty otherwise,
    // and then the journal holds no such line, as before there were packed lists.
    std::string member;
    std::uint64_t listSize = 0;
    Hash128 listHash;
    std::string format{kSemicolonFormat};
    TextSet listSet = TextSet::Dos; // its file type
    CodePagePair codePages;         // in force for the run: they decide the stored tags
    bool operator==(const JournalStart&) const = default;
};

struct JournalEnd {
    std::uint64_t sizeAfter = 0;
    Hash128 hashAdded;                    // of the bytes from sizeBefore to sizeAfter
    TagList tags;                         // of the records appended, as stored, in their order
    std::vector<std::string> directories; // made for the new areas, in the order made
    bool operator==(const JournalEnd&) const = default;
};

struct UndoJournal {
    JournalStart start;
    std::optional<JournalEnd> end; // nothing: the import did not finish
    bool operator==(const UndoJournal&) const = default;
};

// The imports a history keeps; a new one beyond them pushes out the oldest.
inline constexpr std::size_t kHistoryEntries = 16;

struct UndoHistory {
    std::vector<UndoJournal> entries; // newest first, at most kHistoryEntries
    bool operator==(const UndoHistory&) const = default;
};

// A history of one entry.
std::string FormatJournal(const UndoJournal& journal);
std::string FormatHistory(const UndoHistory& history);
// Exactly what FormatJournal writes (LF or CR LF line ends); nothing for anything else.
std::optional<UndoJournal> ParseJournal(std::string_view text);
// Exactly what FormatHistory writes, or the one-entry journal of earlier versions.
std::optional<UndoHistory> ParseHistory(std::string_view text);

struct JournalFile {
    enum class Status { Ok, Missing, Untrusted };
    Status status = Status::Missing;
    UndoHistory history; // when Ok: at least one entry
};
JournalFile ReadJournal(const OpenedHostDirectory& host);

// Replaces the history in one step (temporary file, sync, rename, sync of the directory);
// false when any step failed, with the temporary file gone again. An empty one removes it.
[[nodiscard]] bool WriteHistory(const OpenedHostDirectory& host, const UndoHistory& history);
// A history of one entry.
[[nodiscard]] bool WriteJournal(const OpenedHostDirectory& host, const UndoJournal& journal);
// The same for a journal's text as it was read (ReadJournalText), to put it back.
[[nodiscard]] bool WriteJournalText(const OpenedHostDirectory& host, std::string_view text);
// The journal's bytes, whatever they say; nothing when there is none or it cannot be read.
std::optional<std::string> ReadJournalText(const OpenedHostDirectory& host);
// True when no journal is left; its removal is synced.
[[nodiscard]] bool RemoveJournal(const OpenedHostDirectory& host);
// For a run holding the flag: a temporary journal file a dead run left goes, and so does the
// newest entry when it is of an import that never got a record to the disk (its database is at
// its size before), which would otherwise take areas another program appended later for that
// import's. True when such an entry went.
bool TidyJournal(const OpenedHostDirectory& host);

} // namespace kbl
