#pragma once

// The host's area database: a plain sequence of 2535-byte records. Opening reads every tag once,
// in one sequential pass, into an in-memory index, so a lookup is a hash probe and a whole
// import costs one read of the file plus the appended bytes. Records already in the file are
// never changed; new ones go behind the last whole record, several per write. Asked to, it
// hashes the bytes it reads and the bytes it appends on the way, for the undo journal.
//
// Programs that take neither the busy flag nor the lock (a DOS program under an emulator) may
// write the file meanwhile. Before each write the file must still end where this handle left
// it and its name still lead to it; writes go to the file's end (O_APPEND, after a torn last
// record is cut), so they never cover what another program appended, and each is checked to
// have ended where it was meant to. A change found stops all writing (Changed), and a batch
// that landed behind another program's bytes is taken back. What remains: another program's
// write between the check and a cut of a torn record, or, where O_APPEND cannot be had, one
// between the check and the write, is not seen in time.

#include "AreaRecord.h"
#include "CodePage.h"
#include "ContentHash.h"
#include "FileSystem.h"
#include "HostDirectory.h"
#include "Messages.h"
#include "TagIndex.h"
#include "WorkerThread.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

// Dropping either answer unread is a bug, so the compiler says so. (clang-format takes the
// attribute for a type name and would glue the braces on.)
// clang-format off
// Changed: another program changed the file's end (appended, cut it) or replaced it meanwhile.
enum class [[nodiscard]] DbStatus { Ok, OpenFailed, Busy, ReadFailed, WriteFailed, Changed };
enum class [[nodiscard]] Lookup { Exists, New };
// clang-format on

// The form in which tags are compared: upper-cased by the DOS rules.
void TagKeyInto(const Charset& charset, std::string_view tag, std::string& key);

class AreaDatabase {
public:
    enum class Mode {
        ReadWrite,
        ReadWriteHashed, // ... hashing what it reads and appends, for the undo journal
        ReadOnly,
    };
    // Appended records are written this many at a time: about 1 MiB a write, where the page
    // cache's cost per byte is lowest; smaller writes cost several times the folios.
    static constexpr std::size_t kRecordsPerWrite = (std::size_t{1} << 20) / record::kSize;
    // Counts of records and lines are signed 32-bit in the host's world.
    static constexpr std::uint64_t kMaxRecords = 0x7FFFFFFF;

    explicit AreaDatabase(const Charset& charset);
    // Releases a file still open without writing what is queued: only Close, whose answer the
    // owner looks at, may write (a batch already handed to the writing thread is still
    // written, unlooked at, as it would have been at its Append before).
    ~AreaDatabase() = default;
    AreaDatabase(const AreaDatabase&) = delete;
    AreaDatabase& operator=(const AreaDatabase&) = delete;

    // Told of each record already in the file while Open reads the tags, as its raw bytes.
    using RecordVisitor = std::function<void(const std::uint8_t* recordBytes)>;

    // The entry `name` of the directory. OpenFailed: missing, unopenable or not a regular file;
    // Busy: open for writing, and another program holds its lock; ReadFailed: the tags could
    // not be read, or there are more records than a count holds. On any of these it is closed
    // again, unchanged.
    DbStatus Open(Directory& directory, const std::string& name, Mode mode = Mode::ReadWrite,
                  const RecordVisitor& visit = {});
    // The area database, found as every host file is found (OpenedHostDirectory::Find); OpenFailed
    // when there is none.
    DbStatus Open(const OpenedHostDirectory& host, Mode mode = Mode::ReadWrite,
                  const RecordVisitor& visit = {});
    // After Open answered Busy: who holds the lock, for the busy message's detail.
    const std::string& lockedDetail() const { return lockedDetail_; }

    // A stored tag matches when it equals the given one, both upper-cased by the DOS rules.
    Lookup Find(std::string_view tag) const;
    // The same for a tag already in its TagKeyInto form.
    Lookup FindKey(std::string_view key) const;

    // Makes later lookups of the tag answer Exists without writing anything (a dry run).
    void Remember(std::string_view tag);

    // Queues the record behind the last whole one; whenever the queue is full it is written on a
    // thread of its own while the next one fills, and how that went is answered by the Append
    // that fills the next queue (or by Close). After a WriteFailed the file ends on a whole
    // record and nothing more is appended.
    DbStatus Append(const AreaRecord& record);
    // Before Open: the index is made with room for up to that many tags more than the file
    // holds (at most a few million), so that neither reading nor remembering them regrows it.
    void ExpectMoreTags(std::uint64_t moreTags) { moreTags_ = moreTags; }
    // The tag's key (into `key`) and hash, with its slot in the index fetched ahead for the
    // FindOrRememberKey that follows a little later.
    std::uint32_t FetchTag(std::string_view tag, std::string& key) const;
    // Find and, for a new tag, Remember in one step, for a key and hash FetchTag made (the tag
    // upper-cased and hashed once); the record of a tag it answered New for goes in with
    // AppendRemembered.
    Lookup FindOrRememberKey(std::string_view key, std::uint32_t hash);
    // Append for a record whose tag FindOrRememberKey has remembered already.
    DbStatus AppendRemembered(const AreaRecord& record);

    // Writes what is queued, syncs the file when anything was appended, and closes it. A failure
    // there is WriteFailed, with the file cut back to whole records; Changed when another
    // program changed the file (what this handle appended before is synced all the same).
    DbStatus Close();

    // Once no lookup is to come: gives the tag index's memory back.
    void ForgetTags() { tags_.Clear(); }

    bool isOpen() const { return file_ != nullptr; }
    // The directory entry last opened.
    const std::string& entry() const { return entry_; }
    std::uint64_t existingRecords() const { return existing_; }
    // Whether another program changed the file's end during the appends.
    bool changedByOther() const { return changed_; }
    // The system's reason (an errno) when Open failed, 0 when it gave none.
    int openError() const { return openError_; }
    // The same for the write, sync or close that failed (WriteFailed).
    int writeError() const { return writeError_; }
    // Records appended by this handle that are known to be in the file: while a batch is being
    // written, those before it.
    std::uint64_t appendedRecords() const { return landed_; }
    // Opened ReadWriteHashed: the hash of the whole records read at open, and of the records
    // appended since (only while no write has failed).
    Hash128 existingHash() const { return readHash_.Digest(); }
    Hash128 appendedHash() const { return writeHash_.Digest(); }

private:
    DbStatus ReadTags(const RecordVisitor& visit);
    DbStatus ReadTagsOrThrow(const RecordVisitor& visit);
    std::string_view Key(std::string_view tag) const;
    bool Stopped() const;
    DbStatus HandOver();
    DbStatus FinishWrite();
    DbStatus FlushOrFail();
    DbStatus Flush();
    bool StillAsLeft();
    bool Landed(std::size_t bytes);
    DbStatus Changed();
    void CutBack(std::uint64_t bytesOfFailedWrite);

    const Charset& charset_;
    std::unique_ptr<File> file_;
    std::string entry_;
    std::string lockedDetail_;
    // Tags upper-cased by the DOS rules; upper_ is the scratch buffer for that.
    TagIndex tags_;
    std::uint64_t moreTags_ = 0;
    mutable std::string upper_;
    std::vector<std::uint8_t> pending_; // filling
    std::vector<std::uint8_t> writing_; // handed to writer_
    std::uint64_t existing_ = 0;
    std::uint64_t written_ = 0; // by the writes (on writer_'s thread while one runs)
    std::uint64_t landed_ = 0;  // written_ as last seen between writes
    bool failed_ = false;
    bool changed_ = false;
    Directory* directory_ = nullptr;
    std::optional<FileIdentity> entryIdentity_; // of the name, as opened
    std::uint64_t end_ = 0;                     // where the file ends, as this handle knows it
    bool atEnd_ = false;                        // writes go to the end (AppendAtEnd)
    int openError_ = 0;
    int writeError_ = 0;
    bool hashing_ = false;
    ContentHash readHash_;
    ContentHash writeHash_;
    DbStatus writeStatus_ = DbStatus::Ok;
    ContentHash nextWriteHash_; // writeHash_ and the batch being written, made on aside_
    // Hashes each batch while it is written (Flush waits for it).
    WorkerThread aside_;
    // Last, so that it is gone (waiting for a write still running, which waits for aside_)
    // before what the write uses.
    WorkerThread writer_;
};

// Calls visit for each whole record of the directory's entry `name`, in order. OpenFailed when
// the file cannot be opened (or is no regular file), ReadFailed when it cannot be read to the
// end or holds more records than a count holds.
DbStatus ReadAreaRecords(Directory& directory, const std::string& name,
                         const std::function<void(const AreaRecord&)>& visit);

// What to tell the user of a database that did not open.
Failure OpenFailure(DbStatus status);
// Says it: the failure, then the database's path and the system's reason (`error`, an errno),
// and for a host directory without any FAREAS.KBN that KOBRAN makes it, never this system.
std::string DatabaseFailureDetail(DbStatus status, const OpenedHostDirectory& host, int error);
void ReportDatabaseFailure(MessageBoxes& boxes, DbStatus status, const OpenedHostDirectory& host,
                           int error);

// The busy message's detail for a database whose lock another program holds, asked of its
// open file while that still holds it.
std::string DatabaseLockedDetail(File& file);

} // namespace kbl
