#include "AreaDatabase.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <stdexcept>

namespace kbl {

namespace {

constexpr std::size_t kRecordsPerRead = 256;
// The tag table starts at most this large and grows with the tags really read, so that a file
// whose size claims far more records (a sparse one) cannot size it.
constexpr std::size_t kTagsReservedAtMost = 1 << 16;
// Room made ahead for the tags a list may add: a list of blank lines must not size it either.
constexpr std::uint64_t kMoreTagsReservedAtMost = std::uint64_t{1} << 20;

// The whole records of a file of that size, or nothing when a count cannot hold them.
std::optional<std::uint64_t> RecordCount(std::uint64_t size) {
    const std::uint64_t records = size / record::kSize;
    if (records > AreaDatabase::kMaxRecords) {
        errno = EFBIG; // the reason said for it
        return std::nullopt;
    }
    return records;
}

using ChunkJob = std::function<void(const std::uint8_t* bytes, std::size_t size)>;

// Waits for the helper's job on leaving, however that happens: the job reads a buffer that is
// about to go.
class JobWaited {
public:
    explicit JobWaited(WorkerThread* helper) : helper_(helper) {}
    ~JobWaited() {
        if (helper_ == nullptr) {
            return;
        }
        try {
            helper_->Wait();
        } catch (...) { // NOLINT(bugprone-empty-catch): leaving already, by a failure of its own
        }
    }
    JobWaited(const JobWaited&) = delete;
    JobWaited& operator=(const JobWaited&) = delete;
    // The job was waited for already.
    void Dismiss() { helper_ = nullptr; }

private:
    WorkerThread* helper_;
};

// Starts the job on the helper; false when none can be had (no thread, no memory for the job),
// and the caller does the job itself.
template <typename Job> bool StartBeside(WorkerThread& helper, const Job& job) {
    try {
        helper.Start(job);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Reads the first `count` whole records in large sequential chunks, handing each chunk over.
// Given a helper, `beside` runs there on each chunk while this thread visits it and reads the
// next: two buffers take turns, and a chunk is read over only once its job is done.
template <typename VisitChunk>
bool ReadChunks(File& file, std::uint64_t count, VisitChunk&& visit, WorkerThread* helper = nullptr,
                const ChunkJob& beside = {}) {
    if (!file.Seek(0)) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    const std::size_t chunkBytes = kRecordsPerRead * record::kSize;
    std::vector<std::uint8_t> buffers(chunkBytes * (helper != nullptr ? 2 : 1));
    const JobWaited waited(helper);
    std::size_t turn = 0;
    std::uint64_t left = count;
    while (left > 0) {
        const std::size_t records =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, kRecordsPerRead));
        const std::size_t bytes = records * record::kSize;
        std::uint8_t* chunk = buffers.data() + turn * chunkBytes;
        if (!ReadExactly(file, chunk, bytes)) {
            return false; // failed, or the file shrank under us
        }
        if (helper != nullptr) {
            if (!StartBeside(*helper, [&beside, chunk, bytes] { beside(chunk, bytes); })) {
                beside(chunk, bytes);
            }
            turn ^= 1;
        }
        visit(chunk, records);
        left -= records;
    }
    return true; // the last hash waited for on the way out
}

template <typename Visit> bool ReadRecords(File& file, std::uint64_t count, Visit&& visit) {
    return ReadChunks(file, count, [&visit](const std::uint8_t* chunk, std::size_t records) {
        for (std::size_t i = 0; i < records; ++i) {
            visit(chunk + i * record::kSize);
        }
    });
}

} // namespace

AreaDatabase::AreaDatabase(const Charset& charset) : charset_(charset) {}

DbStatus AreaDatabase::Open(Directory& directory, const std::string& name, Mode mode,
                            const RecordVisitor& visit) {
    const bool writing = mode != Mode::ReadOnly;
    (void)FinishWrite(); // of a file opened before
    entry_ = name;
    openError_ = 0;
    writeError_ = 0;
    errno = 0; // a name that is no regular file fails to open without a reason of its own
    file_ = writing ? directory.OpenReadWrite(name) : directory.OpenRead(name);
    if (!file_) {
        openError_ = errno;
        return DbStatus::OpenFailed;
    }
    // Beside the busy flag: two runs of this system never write at once, even when the flag
    // was deleted under one of them. Where the file system has no such locks, the flag alone
    // keeps the peace, as it always has.
    DbStatus status = DbStatus::Ok;
    hashing_ = mode == Mode::ReadWriteHashed;
    readHash_.Reset();
    writeHash_.Reset();
    lockedDetail_.clear();
    if (writing && file_->LockExclusive() == LockStatus::HeldElsewhere) {
        status = DbStatus::Busy;
        lockedDetail_ = DatabaseLockedDetail(*file_);
    }
    if (status == DbStatus::Ok) {
        errno = 0; // a read that fails says why; a file that is too short does not
        status = ReadTags(visit);
    }
    directory_ = &directory;
    entryIdentity_ = directory.Identity(name);
    failed_ = changed_ = atEnd_ = false;
    written_ = landed_ = 0;
    if (status == DbStatus::ReadFailed) {
        openError_ = errno;
    }
    if (status != DbStatus::Ok) {
        file_.reset(); // nothing was written: closing has nothing to lose
    }
    return status;
}

DbStatus AreaDatabase::Open(const OpenedHostDirectory& host, Mode mode,
                            const RecordVisitor& visit) {
    const auto name = host.Find(kAreaFileName);
    if (!name) {
        openError_ = ENOENT;
        return DbStatus::OpenFailed;
    }
    return Open(host.directory(), *name, mode, visit);
}

DbStatus AreaDatabase::ReadTags(const RecordVisitor& visit) {
    try {
        return ReadTagsOrThrow(visit);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) { // more tag bytes than the table can address
    }
    tags_.Clear();
    return DbStatus::ReadFailed;
}

DbStatus AreaDatabase::ReadTagsOrThrow(const RecordVisitor& visit) {
    const auto size = file_->Size();
    const auto count = size ? RecordCount(*size) : std::nullopt;
    if (!count) {
        return DbStatus::ReadFailed;
    }
    existing_ = *count;
    end_ = *size;
    tags_.Clear();
    tags_.Reserve(static_cast<std::size_t>(std::min<std::uint64_t>(existing_, kTagsReservedAtMost) +
                                           std::min(moreTags_, kMoreTagsReservedAtMost)));
    // Upper-case and hash a whole chunk first, so the table's slots can be fetched ahead.
    std::vector<std::string> keys(kRecordsPerRead);
    std::vector<std::uint32_t> hashes(kRecordsPerRead);
    // The hash is taken on the writing thread, idle until the first append, beside the tags.
    const ChunkJob hash = [this](const std::uint8_t* bytes, std::size_t size) {
        readHash_.Add(bytes, size);
    };
    const auto visitChunk = [&](const std::uint8_t* chunk, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            TagKeyInto(charset_, TagOf(chunk + i * record::kSize), keys[i]);
            hashes[i] = TagIndex::Hash(keys[i]);
            tags_.Prefetch(hashes[i]);
        }
        for (std::size_t i = 0; i < n; ++i) {
            tags_.Insert(keys[i], hashes[i]);
            if (visit) {
                visit(chunk + i * record::kSize);
            }
        }
    };
    const bool ok = hashing_ ? ReadChunks(*file_, existing_, visitChunk, &writer_, hash)
                             : ReadChunks(*file_, existing_, visitChunk);
    // Appends go behind the last whole record, over a partial one if there is one.
    if (!ok || !file_->Seek(existing_ * record::kSize)) {
        return DbStatus::ReadFailed;
    }
    return DbStatus::Ok;
}

void TagKeyInto(const Charset& charset, std::string_view tag, std::string& key) {
    charset.UpperInto(tag, TextSet::Dos, key);
}

std::string_view AreaDatabase::Key(std::string_view tag) const {
    TagKeyInto(charset_, tag, upper_);
    return upper_;
}

Lookup AreaDatabase::Find(std::string_view tag) const {
    return FindKey(Key(tag));
}

Lookup AreaDatabase::FindKey(std::string_view key) const {
    return tags_.Contains(key) ? Lookup::Exists : Lookup::New;
}

void AreaDatabase::Remember(std::string_view tag) {
    tags_.Insert(Key(tag));
}

std::uint32_t AreaDatabase::FetchTag(std::string_view tag, std::string& key) const {
    TagKeyInto(charset_, tag, key);
    const std::uint32_t hash = TagIndex::Hash(key);
    tags_.Prefetch(hash);
    return hash;
}

Lookup AreaDatabase::FindOrRememberKey(std::string_view key, std::uint32_t hash) {
    return tags_.Insert(key, hash) ? Lookup::New : Lookup::Exists;
}

// While a batch is being written, how it went is learnt when the next one is handed over.
bool AreaDatabase::Stopped() const {
    return !file_ || (!writer_.busy() && failed_);
}

DbStatus AreaDatabase::Append(const AreaRecord& record) {
    if (Stopped()) {
        return DbStatus::WriteFailed;
    }
    Remember(record.Tag());
    return AppendRemembered(record);
}

DbStatus AreaDatabase::AppendRemembered(const AreaRecord& record) {
    if (Stopped()) {
        return DbStatus::WriteFailed;
    }
    constexpr std::size_t kBatchBytes = kRecordsPerWrite * record::kSize;
    if (pending_.capacity() < kBatchBytes) {
        // Exactly, once: grown by doubling it would take a quarter more.
        pending_.reserve(kBatchBytes);
    }
    pending_.insert(pending_.end(), record.bytes().begin(), record.bytes().end());
    if (pending_.size() >= kBatchBytes) {
        return HandOver();
    }
    return DbStatus::Ok;
}

// The queue goes to the writing thread while the next one fills: the write's system calls, its
// hash and the start of its way to the disk overlap with the building of more records.
DbStatus AreaDatabase::HandOver() {
    const DbStatus before = FinishWrite();
    if (before != DbStatus::Ok || failed_) {
        pending_.clear();
        return before != DbStatus::Ok ? before : DbStatus::WriteFailed;
    }
    writing_.swap(pending_);
    pending_.clear();
    if (!StartBeside(writer_, [this] { writeStatus_ = FlushOrFail(); })) {
        const DbStatus status = FlushOrFail(); // no thread to be had: written here, as it was
        landed_ = written_;
        return status;
    }
    return DbStatus::Ok;
}

// A batch whose write could not even be tried (a check that ran out of memory) is lost like one
// whose write failed, so that no later batch can take its place in the file.
DbStatus AreaDatabase::FlushOrFail() {
    try {
        return Flush();
    } catch (const std::exception&) {
        failed_ = true;
        writing_.clear();
        return DbStatus::WriteFailed;
    }
}

DbStatus AreaDatabase::FinishWrite() {
    if (!writer_.busy()) {
        return DbStatus::Ok;
    }
    writer_.Wait();
    landed_ = written_;
    return writeStatus_;
}

// The batch in writing_, by the thread it was handed to (or by Close for the last one). Nothing
// else touches the file, the counts or the failure state while it runs.
bool AreaDatabase::StillAsLeft() {
    const auto size = file_->Size();
    return size && *size == end_ && directory_ != nullptr &&
           directory_->Identity(entry_) == entryIdentity_;
}

DbStatus AreaDatabase::Changed() {
    failed_ = true;
    changed_ = true;
    writing_.clear();
    return DbStatus::Changed;
}

// Whether the write of `bytes` just made ended where this handle meant it to. When it landed
// behind bytes another program appended first, it is taken back, so that only that program's
// bytes follow the records written before.
bool AreaDatabase::Landed(std::size_t bytes) {
    const std::uint64_t meant = end_ + bytes;
    const auto position = file_->Position();
    const auto size = file_->Size();
    const bool inPlace = directory_->Identity(entry_) == entryIdentity_;
    if (inPlace && size && *size == meant && (!position || *position == meant)) {
        return true;
    }
    // Written at the end as it was then, the batch ends where the file does unless yet more
    // came behind it.
    if (inPlace && atEnd_ && position && size && *size == *position && *position >= bytes) {
        (void)file_->Truncate(*position - bytes); // the file was changed either way
    }
    return false;
}

DbStatus AreaDatabase::Flush() {
    if (!StillAsLeft()) {
        return Changed();
    }
    const std::uint64_t whole = (existing_ + written_) * record::kSize;
    if (end_ != whole) {
        // A torn last record from before: the first write went over it; now it is cut, so that
        // writes can go to the end.
        if (!file_->Truncate(whole)) {
            writing_.clear();
            failed_ = true;
            return DbStatus::WriteFailed;
        }
        end_ = whole;
    }
    if (!atEnd_) {
        atEnd_ = file_->AppendAtEnd();
    }
    // The batch is hashed beside its write, into a copy that counts only once it landed. The
    // bytes, not the queue: a failure below empties the queue while they are hashed.
    const auto hash = [this, bytes = writing_.data(), size = writing_.size()] {
        nextWriteHash_.CopyFrom(writeHash_);
        nextWriteHash_.Add(bytes, size);
    };
    const bool beside = hashing_ && StartBeside(aside_, hash);
    if (hashing_ && !beside) {
        hash();
    }
    JobWaited hashed(beside ? &aside_ : nullptr);
    std::size_t done = 0;
    while (done < writing_.size()) {
        const std::ptrdiff_t n = file_->Write(writing_.data() + done, writing_.size() - done);
        if (n <= 0) {
            writeError_ = n < 0 ? errno : 0;
            if (const auto size = file_->Size(); size && *size != end_ + done) {
                return Changed(); // not this write's fault alone: nothing may be cut
            }
            CutBack(done);
            return DbStatus::WriteFailed;
        }
        done += static_cast<std::size_t>(n);
    }
    if (!Landed(done)) {
        return Changed();
    }
    if (beside) {
        aside_.Wait();
        hashed.Dismiss();
    }
    if (hashing_) {
        writeHash_.CopyFrom(nextWriteHash_);
    }
    file_->StartWriteback(end_, done);
    end_ += done;
    written_ += writing_.size() / record::kSize;
    writing_.clear();
    return DbStatus::Ok;
}

void AreaDatabase::CutBack(std::uint64_t bytesOfFailedWrite) {
    failed_ = true;
    written_ += bytesOfFailedWrite / record::kSize;
    writing_.clear();
    const std::uint64_t whole = (existing_ + written_) * record::kSize;
    if (file_->Truncate(whole)) {
        return;
    }
    // The cut failed: trust what the file says over what we meant to keep.
    if (const auto size = file_->Size(); size && *size < whole) {
        written_ = *size / record::kSize - std::min(existing_, *size / record::kSize);
    }
}

DbStatus AreaDatabase::Close() {
    if (!file_) {
        return DbStatus::Ok;
    }
    (void)FinishWrite(); // what it found shows in the failure state
    DbStatus status = changed_ ? DbStatus::Changed : failed_ ? DbStatus::WriteFailed : DbStatus::Ok;
    if (!failed_ && !pending_.empty()) {
        writing_.swap(pending_);
        status = FlushOrFail();
    }
    // Nothing more is queued: the two batches' memory goes back before the journal is written.
    std::vector<std::uint8_t>().swap(pending_);
    std::vector<std::uint8_t>().swap(writing_);
    landed_ = written_;
    const bool appended = written_ > 0;
    // The records written before another program's change stay, and must be on the disk too.
    const bool syncs = status == DbStatus::Ok || status == DbStatus::Changed;
    if (syncs && appended && !file_->Sync()) {
        writeError_ = errno;
        status = DbStatus::WriteFailed;
    }
    const bool closed = file_->Close();
    if (!closed && status == DbStatus::Ok && appended) {
        writeError_ = errno;
    }
    file_.reset();
    if (status == DbStatus::Ok && appended && !closed) {
        status = DbStatus::WriteFailed;
    }
    return status;
}

DbStatus ReadAreaRecords(Directory& directory, const std::string& name,
                         const std::function<void(const AreaRecord&)>& visit) {
    auto file = directory.OpenRead(name);
    if (!file) {
        return DbStatus::OpenFailed;
    }
    const auto size = file->Size();
    const auto count = size ? RecordCount(*size) : std::nullopt;
    if (!count) {
        return DbStatus::ReadFailed;
    }
    const bool read = ReadRecords(
        *file, *count, [&visit](const std::uint8_t* b) { visit(AreaRecord::FromBytes(b)); });
    return read ? DbStatus::Ok : DbStatus::ReadFailed;
}

std::string DatabaseLockedDetail(File& file) {
    const auto holder = file.LockHolderNow();
    return holder ? DatabaseLockedText(holder->pid, holder->name) : DatabaseLockedText(0, {});
}

Failure OpenFailure(DbStatus status) {
    switch (status) {
    case DbStatus::Busy:
        return Failure::Busy;
    case DbStatus::ReadFailed:
        return Failure::CannotReadAreaFile;
    default:
        return Failure::CannotOpenAreaFile;
    }
}

std::string DatabaseFailureDetail(DbStatus status, const OpenedHostDirectory& host, int error) {
    if (status == DbStatus::Busy) {
        return {}; // another run of this system holds its lock
    }
    const auto name = host.Find(kAreaFileName);
    if (!name) {
        return FileProblemText(host.PathOf(kAreaFileName), ENOENT) + "\n" +
               std::string(kDatabaseMissingHint);
    }
    const std::string path = host.PathOf(*name);
    if (error == 0 && host.directory().Kind(*name) != EntryKind::File) {
        return NotARegularFileText(path);
    }
    return FileProblemText(path, error);
}

void ReportDatabaseFailure(MessageBoxes& boxes, DbStatus status, const OpenedHostDirectory& host,
                           int error) {
    ReportExplained(boxes, OpenFailure(status), DatabaseFailureDetail(status, host, error));
}

} // namespace kbl
