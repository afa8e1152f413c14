#include "HostDirectory.h"

#include "BusyFlagInfo.h"
#include "Messages.h"

#include <cerrno>

namespace kbl {

namespace {

std::optional<std::string> ResolveHostDirectory(const PathResolver& resolver,
                                                std::string_view path) {
    std::string copy(path);
    if (copy.size() > 1 && IsPathSeparator(copy.back())) {
        copy.pop_back();
    }
    if (copy.empty()) {
        return std::nullopt;
    }
    auto resolved = resolver.Resolve(copy);
    if (!resolved || resolver.fs().Kind(*resolved) != EntryKind::Directory) {
        return std::nullopt;
    }
    return resolved;
}

} // namespace

bool HostDirectoryExists(const PathResolver& resolver, std::string_view path) {
    return ResolveHostDirectory(resolver, path).has_value();
}

std::optional<OpenedHostDirectory> HostDirectory::Open() const {
    const auto path = ResolveHostDirectory(resolver_, hostPath_);
    auto directory = path ? fs().OpenDirectory(*path) : nullptr;
    if (!directory) {
        return std::nullopt;
    }
    return OpenedHostDirectory(std::move(directory), *path);
}

std::string OpenedHostDirectory::PathOf(std::string_view entry) const {
    const bool separated = !path_.empty() && IsPathSeparator(path_.back());
    return path_ + (separated ? "" : "/") + std::string(entry);
}

std::optional<std::string> OpenedHostDirectory::Find(std::string_view fileName) const {
    const std::string name(fileName);
    if (dir_->Kind(name) != EntryKind::None) {
        return name;
    }
    return PathResolver::MatchEntry(dir_->List(), fileName);
}

std::string OpenedHostDirectory::CreateTarget(std::string_view fileName) const {
    return Find(fileName).value_or(std::string(fileName));
}

BusyFlag::~BusyFlag() {
    // Only reached with the flag held when a run was cut short by an exception.
    if (file_ && StillOurs()) {
        (void)host_.directory().Remove(name_); // no one left to tell of a failure
    }
}

namespace {

// How long a temporary flag file may take to be locked and written.
constexpr std::int64_t kTemporaryFlagMaking = 60;

// A temporary flag file left by a run that died goes; one a live run is making its flag in
// stays, and false says so. A run locks it before it writes the line, so a file that holds the
// whole line and no lock is left over; an empty or partial one without a lock may be one just
// created, and is left over only once it is older than that could take.
bool ClearLeftOverTemporary(Directory& dir, const std::string& temporary) {
    if (dir.Kind(temporary) == EntryKind::None) {
        return true;
    }
    auto file = dir.OpenRead(temporary);
    const auto info = file ? file->Info() : std::nullopt;
    const auto size = file ? file->Size() : std::nullopt;
    if (!info || !size || file->LockedElsewhere()) {
        return false;
    }
    const bool whole = *size == kBusyFileContent.size();
    if (!whole && SecondsNow() - info->modified <= kTemporaryFlagMaking) {
        return false;
    }
    file.reset();
    return dir.Remove(temporary) || dir.Kind(temporary) == EntryKind::None;
}

// The flag's line, written and synced, under the open file's lock (locked before it says
// anything, so a live flag of ours is never seen unlocked; a file system without locks still
// has the flag itself); the file's identity.
std::optional<FileInfo> WriteLocked(File& file) {
    (void)file.LockExclusive();
    errno = 0;
    const std::ptrdiff_t n = file.Write(kBusyFileContent.data(), kBusyFileContent.size());
    const bool written = n == static_cast<std::ptrdiff_t>(kBusyFileContent.size());
    return written && file.Sync() ? file.Info() : std::nullopt;
}

bool ReadOnlyError(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

bool BusyFlag::Acquire() {
    return Take(false);
}

bool BusyFlag::AcquireUnlessReadOnly() {
    return Take(true);
}

void BusyFlag::ReportCannotWrite(const std::string& name, int error) {
    ReportExplained(boxes_, Failure::CannotWriteBusyFile,
                    FileProblemText(host_.PathOf(name), error));
}

// A flag file that could not be created: another's flag there (busy), a directory a reader may
// go on without, or a failure.
bool BusyFlag::CreateRefused(bool taken, const std::string& name, int error, bool unlessReadOnly) {
    if (taken) {
        ReportBusy();
        return false;
    }
    if (unlessReadOnly && ReadOnlyError(error)) {
        without_ = true;
        return true;
    }
    ReportCannotWrite(name, error);
    return false;
}

// The flag is made whole first, under a temporary name, and then linked into place in one step
// that fails when a flag is there: so KOBRAN.BSY is never there empty or unlocked.
bool BusyFlag::Take(bool unlessReadOnly) {
    Directory& dir = host_.directory();
    without_ = false;
    if (host_.Find(kBusyFileName)) {
        ReportBusy();
        return false;
    }
    const std::string name = host_.CreateTarget(kBusyFileName);
    const std::string temporary(kBusyTemporaryName);
    if (!ClearLeftOverTemporary(dir, temporary)) {
        ReportExplained(boxes_, Failure::Busy, std::string(kBusyFlagInTheMaking));
        return false;
    }
    errno = 0;
    auto file = dir.CreateExclusive(temporary);
    const int error = file ? 0 : errno;
    if (!file) {
        // Lost a race to another run making its flag, or the directory refuses new files.
        const bool taken = dir.Kind(temporary) != EntryKind::None || host_.Find(kBusyFileName);
        return CreateRefused(taken, name, error, unlessReadOnly);
    }
    const auto info = WriteLocked(*file);
    if (!info) {
        const int failed = errno;
        (void)dir.Remove(temporary); // only the one this run created
        ReportCannotWrite(name, failed);
        return false;
    }
    errno = 0;
    switch (dir.Link(temporary, name)) {
    case LinkStatus::Linked:
        (void)dir.Remove(temporary); // the flag's name holds the file now
        file_ = std::move(file);
        name_ = name;
        identity_ = info->identity;
        return true;
    case LinkStatus::Exists:
        (void)dir.Remove(temporary);
        ReportBusy();
        return false;
    case LinkStatus::Unsupported:
        (void)dir.Remove(temporary);
        file.reset();
        return TakeByCreating(name, unlessReadOnly);
    case LinkStatus::Failed:
        break;
    }
    const int failed = errno;
    (void)dir.Remove(temporary);
    ReportCannotWrite(name, failed);
    return false;
}

// Without hard links: created in place, then written, synced and locked. For that short while
// the flag is there empty; the remover's age rule keeps such a flag safe where there are no
// locks either.
bool BusyFlag::TakeByCreating(const std::string& name, bool unlessReadOnly) {
    Directory& dir = host_.directory();
    errno = 0;
    auto file = dir.CreateExclusive(name);
    const int error = file ? 0 : errno;
    if (!file) {
        // Lost a race to another program, or the directory refuses new files.
        return CreateRefused(dir.Kind(name) != EntryKind::None, name, error, unlessReadOnly);
    }
    const auto info = WriteLocked(*file);
    if (!info) {
        const int failed = errno;
        // A stale flag would block every later run; if even this fails, the message below
        // already tells the user that the flag is in doubt.
        (void)dir.Remove(name);
        ReportCannotWrite(name, failed);
        return false;
    }
    file_ = std::move(file);
    name_ = name;
    identity_ = info->identity;
    return true;
}

void BusyFlag::ReportBusy() {
    ReportExplained(
        boxes_, Failure::Busy,
        BusyFlagDetail(InspectBusyFlag(host_, SecondsNow()), charset_, host_.path(), boxes_.Who()));
}

bool BusyFlag::StillOurs() const {
    return host_.directory().Identity(name_) == identity_;
}

void BusyFlag::Release() {
    if (!file_) {
        return;
    }
    if (!StillOurs()) {
        // Someone removed it, and perhaps another program has put its own flag there since.
        Report(boxes_, Failure::BusyFileReplaced);
    } else if (!host_.directory().Remove(name_)) {
        ReportFileError(boxes_, Failure::CannotDeleteBusyFile, host_.PathOf(name_), errno);
    } else {
        // Else a power cut can bring the flag back, and the host stays blocked.
        (void)host_.directory().Sync();
    }
    // Closed only now, so the flag is never there without its lock.
    (void)file_->Close(); // its content is on the disk since Acquire
    file_.reset();
}

void RemoveAreaIndex(const OpenedHostDirectory& host, MessageBoxes& boxes) {
    const auto index = host.Find(kIndexFileName);
    if (index && !host.directory().Remove(*index)) {
        ReportFileError(boxes, Failure::CannotDeleteIndex, host.PathOf(*index), errno);
    }
}

} // namespace kbl
