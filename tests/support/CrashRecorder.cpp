/*
 * Logs the changes a run makes in one directory through a wrapped file system, and works out from
 * that log what the directory could hold after a power cut. The file and directory wrappers call
 * the real object first and log a change only once it has succeeded, under a numeric id that stays
 * with a file's bytes while its names come and go. The log and the starting contents then go to
 * the second half, which works in memory alone: Apply makes one change on a Disk, PendingAt finds
 * what no barrier covers, and Replay rebuilds the directory with a chosen part of that lost. Start
 * has to run before the changes of interest, since it takes the contents the log is replayed on.
 */
#include "support/CrashRecorder.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <stdexcept>
#include <tuple>

namespace kbl::test {

namespace {

using Kind = DiskChange::Kind;

// Works on the text alone, so symbolic links are not resolved. "/tmp/x/../a/" becomes "/tmp/a";
// the size check keeps the root "/" from turning into an empty path. Both sides of a comparison
// have to pass through here.
std::string Normal(const std::string& path) {
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') {
        normal.pop_back();
    }
    return normal;
}

// An id below 0 marks a file the recorder has no number for: its calls still reach the inner file,
// but nothing is logged. The recorder is held by reference and has to outlive the file.
class RecordingFile : public File {
public:
    RecordingFile(std::unique_ptr<File> inner, int id, CrashRecorder& recorder)
        : inner_(std::move(inner)), id_(id), recorder_(recorder) {}

    std::ptrdiff_t Read(void* buffer, std::size_t size) override {
        return inner_->Read(buffer, size);
    }
    std::ptrdiff_t Write(const void* data, std::size_t size) override {
        // Taken before the write, which moves the position and the end. In append mode the bytes
        // land at the end wherever the position is, so the size is the true offset there.
        const auto at = atEnd_ ? inner_->Size() : inner_->Position();
        const std::ptrdiff_t n = inner_->Write(data, size);
        if (n > 0 && id_ >= 0) {
            DiskChange change{Kind::Write};
            change.file = id_;
            change.offset = at.value_or(0);
            // A short write logs only the n bytes that were taken, so a replay doesn't hold more
            // than the real file.
            change.data.assign(static_cast<const char*>(data), static_cast<std::size_t>(n));
            recorder_.Note(std::move(change));
        }
        return n;
    }
    bool Seek(std::uint64_t offset) override { return inner_->Seek(offset); }
    std::optional<std::uint64_t> Size() override { return inner_->Size(); }
    std::optional<FileInfo> Info() override { return inner_->Info(); }
    bool Truncate(std::uint64_t size) override {
        const bool cut = inner_->Truncate(size);
        if (cut && id_ >= 0) {
            DiskChange change{Kind::Truncate};
            change.file = id_;
            change.offset = size;
            recorder_.Note(std::move(change));
        }
        return cut;
    }
    bool AppendAtEnd() override {
        // Once append mode is on it stays on here, even if a later call reports failure, because
        // Write picks its offset by this flag.
        atEnd_ = inner_->AppendAtEnd() || atEnd_;
        return atEnd_;
    }
    std::optional<std::uint64_t> Position() override { return inner_->Position(); }
    bool Sync() override {
        const bool synced = inner_->Sync();
        if (synced && id_ >= 0) {
            DiskChange change{Kind::SyncFile};
            change.file = id_;
            recorder_.Note(std::move(change));
        }
        return synced;
    }
    LockStatus LockExclusive() override { return inner_->LockExclusive(); }
    bool LockedElsewhere() override { return inner_->LockedElsewhere(); }
    std::optional<LockHolder> LockHolderNow() override { return inner_->LockHolderNow(); }
    bool Close() override { return inner_->Close(); }

private:
    std::unique_ptr<File> inner_;
    int id_;
    CrashRecorder& recorder_;
    bool atEnd_ = false;
};

// Names passed in are entries of this directory, so they go to the recorder as they are, without
// the path check of Inside. When the directory isn't the watched one, the calls are only passed
// on.
class RecordingDirectory : public Directory {
public:
    RecordingDirectory(std::unique_ptr<Directory> inner, CrashRecorder& recorder, bool watched)
        : inner_(std::move(inner)), recorder_(recorder), watched_(watched) {}

    std::vector<std::string> List() override { return inner_->List(); }
    int NewDescriptor() const override { return inner_->NewDescriptor(); }
    EntryKind Kind(const std::string& name) override { return inner_->Kind(name); }
    std::optional<FileIdentity> Identity(const std::string& name) override {
        return inner_->Identity(name);
    }
    std::unique_ptr<File> OpenRead(const std::string& name) override {
        return Opened(inner_->OpenRead(name), name);
    }
    std::unique_ptr<File> OpenReadWrite(const std::string& name) override {
        return Opened(inner_->OpenReadWrite(name), name);
    }
    std::unique_ptr<File> CreateExclusive(const std::string& name) override {
        auto file = inner_->CreateExclusive(name);
        return watched_ ? recorder_.Created(std::move(file), name) : std::move(file);
    }
    bool Remove(const std::string& name) override {
        const bool removed = inner_->Remove(name);
        if (removed && watched_) {
            recorder_.Removed(name);
        }
        return removed;
    }
    bool Rename(const std::string& from, const std::string& to) override {
        const bool renamed = inner_->Rename(from, to);
        if (renamed && watched_) {
            recorder_.Moved(from, to, false);
        }
        return renamed;
    }
    LinkStatus Link(const std::string& from, const std::string& to) override {
        const LinkStatus linked = inner_->Link(from, to);
        if (linked == LinkStatus::Linked && watched_) {
            recorder_.Moved(from, to, true);
        }
        return linked;
    }
    bool Sync() override {
        const bool synced = inner_->Sync();
        if (synced && watched_) {
            // A directory sync carries no name: it covers all entry changes logged before it.
            recorder_.Note(DiskChange{Kind::SyncDirectory});
        }
        return synced;
    }

private:
    std::unique_ptr<File> Opened(std::unique_ptr<File> file, const std::string& name) {
        return watched_ ? recorder_.Opened(std::move(file), name) : std::move(file);
    }

    std::unique_ptr<Directory> inner_;
    CrashRecorder& recorder_;
    bool watched_;
};

} // namespace

CrashRecorder::CrashRecorder(FileSystem& real, std::string directory)
    : real_(real), directory_(Normal(directory)) {}

// Ids go on from nextFile_ instead of starting at 0 again, so a number from an earlier run is not
// given to another file. If the first Start finds two files they get 0 and 1, and the next new
// file gets 2.
void CrashRecorder::Start() {
    start_ = Disk{};
    names_.clear();
    log_.clear();
    for (const auto& [name, bytes] : ReadState(directory_)) {
        start_.names[name] = nextFile_;
        start_.files[nextFile_] = bytes;
        names_[name] = nextFile_++;
    }
}

// Accepts direct children only: with "/d" watched, "/d/a" gives the name "a", while "/d/sub/a" has
// the parent "/d/sub" and is refused. The name is left untouched on a refusal.
bool CrashRecorder::Inside(const std::string& path, std::string& name) const {
    const std::filesystem::path normal(Normal(path));
    if (normal.parent_path().string() != directory_) {
        return false;
    }
    name = normal.filename().string();
    return true;
}

bool CrashRecorder::IsWatched(const std::string& directory) const {
    return Normal(directory) == directory_;
}

void CrashRecorder::Note(DiskChange change) {
    // The mutex guards the log alone. The name table and the id counter are changed without it,
    // and log() hands out a reference without locking, so read the log once the writers are done.
    const std::lock_guard lock(logMutex_); // appends are written on a thread of their own
    log_.push_back(std::move(change));
}

std::unique_ptr<File> CrashRecorder::Opened(std::unique_ptr<File> file, const std::string& name) {
    if (!file) {
        return nullptr;
    }
    const auto found = names_.find(name);
    // The id is fixed when the file is opened. A later rename or removal of the name doesn't
    // change it, so writes through this handle still go to the same bytes in a replay.
    return std::make_unique<RecordingFile>(std::move(file),
                                           found == names_.end() ? -1 : found->second, *this);
}

std::unique_ptr<File> CrashRecorder::Created(std::unique_ptr<File> file, const std::string& name) {
    if (!file) {
        return nullptr;
    }
    // A new id even when the name was in use before: the bytes of a removed file and of its
    // successor must not mix in a replay.
    const int id = nextFile_++;
    names_[name] = id;
    DiskChange change{Kind::Create, name};
    change.file = id;
    // Logged before the file is handed out, so the creation precedes each write made through it.
    Note(std::move(change));
    return std::make_unique<RecordingFile>(std::move(file), id, *this);
}

void CrashRecorder::Removed(const std::string& name) {
    // Only the name goes. Handles still open keep their id, and another link to the same file
    // keeps its own name.
    names_.erase(name);
    Note(DiskChange{Kind::Remove, name});
}

void CrashRecorder::Moved(const std::string& from, const std::string& to, bool keepFrom) {
    const auto found = names_.find(from);
    if (found != names_.end()) {
        // Copied before the erase, which ends the iterator. After a link both names share the id,
        // so a write through either shows under both.
        const int id = found->second;
        if (!keepFrom) {
            names_.erase(found);
        }
        names_[to] = id;
    }
    Note(DiskChange{keepFrom ? Kind::Link : Kind::Rename, from, to});
}

std::unique_ptr<File> CrashRecorder::OpenRead(const std::string& path) {
    std::string name;
    auto file = real_.OpenRead(path);
    // A failed open comes back as null from either branch, as Opened passes null on.
    return Inside(path, name) ? Opened(std::move(file), name) : std::move(file);
}

std::unique_ptr<File> CrashRecorder::OpenReadWrite(const std::string& path) {
    std::string name;
    auto file = real_.OpenReadWrite(path);
    return Inside(path, name) ? Opened(std::move(file), name) : std::move(file);
}

std::unique_ptr<File> CrashRecorder::CreateExclusive(const std::string& path) {
    std::string name;
    auto file = real_.CreateExclusive(path);
    return Inside(path, name) ? Created(std::move(file), name) : std::move(file);
}

bool CrashRecorder::Remove(const std::string& path) {
    std::string name;
    const bool removed = real_.Remove(path);
    if (removed && Inside(path, name)) {
        Removed(name);
    }
    return removed;
}

bool CrashRecorder::Rename(const std::string& from, const std::string& to) {
    std::string fromName;
    std::string toName;
    const bool renamed = real_.Rename(from, to);
    // Moved needs two entries of the watched directory, so a rename with one end elsewhere leaves
    // no record.
    if (renamed && Inside(from, fromName) && Inside(to, toName)) {
        Moved(fromName, toName, false);
    }
    return renamed;
}

std::unique_ptr<Directory> CrashRecorder::OpenDirectory(const std::string& path) {
    auto directory = real_.OpenDirectory(path);
    if (!directory) {
        return nullptr;
    }
    // Other directories are wrapped too, with the watched flag off.
    return std::make_unique<RecordingDirectory>(std::move(directory), *this, IsWatched(path));
}

// ---- the states a cut leaves ----

DiskState StateOf(const Disk& disk) {
    DiskState state;
    // Goes by names, so bytes whose last name is gone don't show, and a file with two names shows
    // twice. The ids are dropped, which lets two disks with the same contents compare equal.
    for (const auto& [name, id] : disk.names) {
        const auto found = disk.files.find(id);
        state[name] = found == disk.files.end() ? std::string() : found->second;
    }
    return state;
}

namespace {

// These changes last once the directory is synced; those of ChangesData need a sync of their own
// file. The two sync kinds belong to neither group.
bool ChangesEntries(Kind kind) {
    return kind == Kind::Create || kind == Kind::Remove || kind == Kind::Rename ||
           kind == Kind::Link;
}

bool ChangesData(Kind kind) {
    return kind == Kind::Write || kind == Kind::Truncate;
}

// Applies one change; one that cannot be made on this disk (its entry is missing, because an
// earlier change did not last) is left out, as the file system would never have made it.
void Apply(Disk& disk, const DiskChange& change, std::size_t bytes = std::string::npos) {
    switch (change.kind) {
    case Kind::Create:
        // The name can still be taken when an earlier removal was lost. The old file then keeps
        // it, and writes to the new id go to bytes no name leads to.
        if (disk.names.count(change.name) == 0) {
            disk.names[change.name] = change.file;
            disk.files[change.file];
        }
        break;
    case Kind::Write: {
        // Creates the bytes if the id is unknown, so a write whose creation was lost does no harm:
        // StateOf doesn't show it.
        std::string& file = disk.files[change.file];
        const std::string_view data = std::string_view(change.data).substr(0, bytes);
        const auto at = static_cast<std::size_t>(change.offset);
        // A gap before the offset reads as zeros: 2 bytes written at offset 5 of a 3-byte file
        // make it 7 bytes long, with zeros at 3 and 4.
        if (file.size() < at + data.size()) {
            file.resize(at + data.size(), '\0');
        }
        std::copy(data.begin(), data.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
        break;
    }
    case Kind::Truncate:
        // The new size may be larger than the old one; the added bytes are zeros.
        disk.files[change.file].resize(static_cast<std::size_t>(change.offset), '\0');
        break;
    case Kind::Remove:
        disk.names.erase(change.name);
        break;
    case Kind::Rename:
    case Kind::Link: {
        const auto found = disk.names.find(change.name);
        // A link doesn't replace an existing target, while a rename does.
        if (found == disk.names.end() ||
            (change.kind == Kind::Link && disk.names.count(change.to) != 0)) {
            break;
        }
        const int id = found->second;
        if (change.kind == Kind::Rename) {
            // Erased before the target is set, so renaming an entry to its own name keeps it.
            disk.names.erase(found);
        }
        disk.names[change.to] = id;
        break;
    }
    case Kind::SyncFile:
    case Kind::SyncDirectory:
        break;
    }
}

// Gives the state before the run, the one after each change, and for writes of more than one byte
// also a torn one.
void AddOrdered(const Disk& start, const std::vector<DiskChange>& log, std::set<DiskState>& out) {
    Disk disk = start;
    out.insert(StateOf(disk));
    for (const DiskChange& change : log) {
        if (change.kind == Kind::Write && change.data.size() > 1) {
            // The tear is made on a copy, as the next change builds on the full write. Of 10 bytes
            // the first 6 are kept, of 3 bytes the first 2.
            Disk torn = disk;
            Apply(torn, change, change.data.size() / 2 + 1);
            out.insert(StateOf(torn));
        }
        Apply(disk, change);
        out.insert(StateOf(disk));
    }
}

// Whether a barrier between `at` and `cut` makes change `at` durable.
bool Covered(const std::vector<DiskChange>& log, std::size_t at, std::size_t cut) {
    const DiskChange& change = log[at];
    // A barrier at the cut itself hasn't happened yet. Take the log Create, Write, SyncFile,
    // Rename, SyncDirectory, numbered from 0: with the cut at 4 only the Write is covered, since a
    // file's sync says nothing of its name; with the cut at 5 the Create and the Rename are
    // covered too.
    for (std::size_t i = at + 1; i < cut; ++i) {
        if (ChangesEntries(change.kind) && log[i].kind == Kind::SyncDirectory) {
            return true;
        }
        if (ChangesData(change.kind) && log[i].kind == Kind::SyncFile &&
            log[i].file == change.file) {
            return true;
        }
    }
    return false;
}

// What is left of one file's unsynced data: which of its changes, and whether its new length
// is there with zeros in place of every byte not synced.
struct DataLeft {
    std::vector<bool> kept; // per unsynced change of the file, in order
    bool zeros = false;
    bool operator<(const DataLeft& other) const {
        return std::tie(kept, zeros) < std::tie(other.kept, other.zeros);
    }
};

// Every subset of a few changes, else the prefixes and each one left out alone.
std::vector<std::vector<bool>> Subsets(std::size_t count) {
    std::vector<std::vector<bool>> subsets;
    // The full set doubles with each change, up to 1024 subsets for 10. Beyond that the count
    // grows in a line: 11 changes give 12 prefixes and 11 subsets with one left out. A count of 0
    // gives one empty subset, not none, which keeps the callers' loops running once.
    if (count <= 10) {
        for (std::size_t mask = 0; mask < (std::size_t{1} << count); ++mask) {
            std::vector<bool> kept(count);
            for (std::size_t i = 0; i < count; ++i) {
                // Bit i stands for change i: with three changes, mask 5 keeps the first and the
                // third.
                kept[i] = (mask >> i & 1) != 0;
            }
            subsets.push_back(std::move(kept));
        }
        return subsets;
    }
    for (std::size_t n = 0; n <= count; ++n) {
        std::vector<bool> kept(count, false);
        std::fill(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(n), true);
        subsets.push_back(std::move(kept));
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<bool> kept(count, true);
        kept[i] = false;
        subsets.push_back(std::move(kept));
    }
    return subsets;
}

using DataChoice = std::map<int, DataLeft>;

// files: each file with unsynced data, and how many such changes it has.
std::vector<DataChoice> DataChoices(const std::map<int, std::size_t>& files) {
    // Starts from one empty choice, so that with no unsynced data there is still one replay. Each
    // file then multiplies the list: files with 1 and 2 unsynced changes give (2 + 1) * (4 + 1) =
    // 15 choices.
    std::vector<DataChoice> choices{{}};
    for (const auto& [file, count] : files) {
        std::vector<DataLeft> lefts;
        for (auto& kept : Subsets(count)) {
            lefts.push_back({std::move(kept), false});
        }
        // All changes are kept here because the zero-filled file has the length they lead to
        // together.
        lefts.push_back({std::vector<bool>(count, true), true});
        std::vector<DataChoice> more;
        for (const auto& choice : choices) {
            for (const DataLeft& left : lefts) {
                auto next = choice;
                next[file] = left;
                more.push_back(std::move(next));
            }
        }
        choices = std::move(more);
    }
    return choices;
}

// Splits the log before a cut into what is sure to last and what may be lost. Indices are
// positions in the log; sync changes count as not covered but enter neither list.
struct Pending {
    std::vector<bool> covered;        // per change before the cut: a barrier made it durable
    std::vector<std::size_t> entries; // the changes of entries no barrier covers
    std::map<std::size_t, std::size_t> dataIndex; // an uncovered data change: its place among
                                                  // its file's
    std::map<int, std::size_t> dataCount;
};

Pending PendingAt(const std::vector<DiskChange>& log, std::size_t cut) {
    Pending pending;
    pending.covered.resize(cut);
    for (std::size_t i = 0; i < cut; ++i) {
        pending.covered[i] = Covered(log, i, cut);
        if (pending.covered[i]) {
            continue;
        }
        if (ChangesEntries(log[i].kind)) {
            // Filled in log order, which Replay relies on to walk the list beside the log.
            pending.entries.push_back(i);
        } else if (ChangesData(log[i].kind)) {
            // The count before the increment is the place of this change among its file's. With
            // unsynced writes to file 4 at positions 1 and 3, and to file 7 at 2, the places are
            // 0, 1 and 0, and the counts end at 2 and 1.
            pending.dataIndex[i] = pending.dataCount[log[i].file]++;
        }
    }
    return pending;
}

// entryKept needs one value per pending entry, and data an element for each file in dataCount with
// one flag per change; a missing file makes at() throw.
Disk Replay(const Disk& start, const std::vector<DiskChange>& log, std::size_t cut,
            const Pending& pending, const std::vector<bool>& entryKept, const DataChoice& data) {
    Disk disk = start;
    Disk durable = start; // the data of each file as its barriers left it
    std::size_t nextEntry = 0;
    for (std::size_t i = 0; i < cut; ++i) {
        const DiskChange& change = log[i];
        if (ChangesEntries(change.kind)) {
            // Steps forward only when the next uncovered entry is this change, so entryKept is
            // read in the same order it was built. Covered changes are applied whatever the choice
            // says.
            const bool open = nextEntry < pending.entries.size() && pending.entries[nextEntry] == i;
            const bool kept = !open || entryKept[nextEntry];
            nextEntry += open ? 1 : 0;
            if (kept) {
                Apply(disk, change);
            }
        } else if (ChangesData(change.kind)) {
            if (pending.covered[i]) {
                Apply(disk, change);
                // A file's sync covers all its earlier data changes, so the uncovered ones come
                // after these, and this copy ends as the file stood at its last sync.
                Apply(durable, change);
            } else if (data.at(change.file).kept[pending.dataIndex.at(i)]) {
                Apply(disk, change);
            }
        }
    }
    for (const auto& [file, left] : data) {
        if (left.zeros) {
            std::string zeros = durable.files[file];
            const std::size_t size = disk.files[file].size();
            // Cut first, then filled up. With "abcd" synced and an unsynced append up to 10 bytes,
            // "abcd" and six zeros remain; with an unsynced cut to 2 bytes, "ab" remains.
            zeros.resize(std::min(zeros.size(), size));
            zeros.resize(size, '\0');
            disk.files[file] = std::move(zeros);
        }
    }
    return disk;
}

void AddUnsynced(const Disk& start, const std::vector<DiskChange>& log, std::set<DiskState>& out) {
    // The cut runs up to and including the log's size, so the untouched start and the finished run
    // are both among the moments tried. The replays multiply at each cut: 2 pending entries and
    // one file with 3 unsynced writes take 4 * 9 = 36.
    for (std::size_t cut = 0; cut <= log.size(); ++cut) {
        const Pending pending = PendingAt(log, cut);
        for (const auto& kept : Subsets(pending.entries.size())) {
            for (const auto& data : DataChoices(pending.dataCount)) {
                out.insert(StateOf(Replay(start, log, cut, pending, kept, data)));
            }
        }
    }
}

} // namespace

std::vector<DiskState> CrashStates(const Disk& start, const std::vector<DiskChange>& log,
                                   CrashRule rule) {
    // Different cuts and choices often lead to the same contents; the set keeps one of each and
    // returns them in sorted order.
    std::set<DiskState> states;
    if (rule == CrashRule::Ordered) {
        AddOrdered(start, log, states);
    } else {
        AddUnsynced(start, log, states);
    }
    return {states.begin(), states.end()};
}

DiskState DurableState(const Disk& start, const std::vector<DiskChange>& log) {
    const Pending pending = PendingAt(log, log.size());
    // The worst case at the end of the run: each uncovered change is refused. A file that was
    // created, written and synced, but whose directory wasn't synced, is missing from the result.
    DataChoice nothing;
    for (const auto& [file, count] : pending.dataCount) {
        nothing[file] = DataLeft{std::vector<bool>(count, false), false};
    }
    const std::vector<bool> noEntries(pending.entries.size(), false);
    return StateOf(Replay(start, log, log.size(), pending, noEntries, nothing));
}

// Subdirectories are skipped, and a directory that can't be opened throws. Binary mode keeps the
// bytes exactly as they are.
DiskState ReadState(const std::string& directory) {
    DiskState state;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        state[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return state;
}

// Clears the whole directory, subdirectories included, so it must be one the test owns. A failed
// write throws and leaves the state partly written.
void WriteState(const std::string& directory, const DiskState& state) {
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        std::filesystem::remove_all(entry.path());
    }
    for (const auto& [name, bytes] : state) {
        std::ofstream out(std::filesystem::path(directory) / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the check, because buffered bytes may only reach the disk now and fail;
        // the time set below would also be overtaken by a later flush.
        out.close();
        if (!out) {
            throw std::runtime_error("cannot write " + name);
        }
        // The machine takes a while to come back: nothing is as young as a run's own files.
        std::filesystem::last_write_time(std::filesystem::path(directory) / name,
                                         std::filesystem::file_time_type::clock::now() -
                                             std::chrono::minutes(10));
    }
}

} // namespace kbl::test
