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

bool BusyFlag::Take(bool unlessReadOnly) {
    Directory& dir = host_.directory();
    without_ = false;
    if (host_.Find(kBusyFileName)) {
        ReportBusy();
        return false;
    }
    const std::string name = host_.CreateTarget(kBusyFileName);
    errno = 0;
    auto file = dir.CreateExclusive(name);
    const int error = file ? 0 : errno;
    if (!file) {
        // Lost a race to another program, or the directory refuses new files.
        if (dir.Kind(name) != EntryKind::None) {
            ReportBusy();
            return false;
        }
        if (unlessReadOnly && (error == EACCES || error == EPERM || error == EROFS)) {
            without_ = true;
            return true;
        }
        ReportCannotWrite(name, error);
        return false;
    }
    // Locked before it says anything, so a live flag of ours is never seen unlocked. A file
    // system without locks still has the flag itself.
    (void)file->LockExclusive();
    errno = 0;
    const std::ptrdiff_t n = file->Write(kBusyFileContent.data(), kBusyFileContent.size());
    const bool written = n == static_cast<std::ptrdiff_t>(kBusyFileContent.size());
    const auto info = written && file->Sync() ? file->Info() : std::nullopt;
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
