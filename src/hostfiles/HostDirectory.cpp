#include "hostfiles/HostDirectory.h"

#include "platform/Messages.h"

namespace kbl {

bool HostDirectoryExists(const PathResolver& resolver, std::string_view path) {
    std::string copy(path);
    if (copy.size() > 1 && (copy.back() == '\\' || copy.back() == '/')) {
        copy.pop_back();
    }
    if (copy.empty()) {
        return false;
    }
    const auto resolved = resolver.Resolve(copy);
    return resolved && resolver.fs().Kind(*resolved) == EntryKind::Directory;
}

std::optional<std::string> HostDirectory::Find(std::string_view fileName) const {
    if (hostPath_.empty()) {
        return std::nullopt;
    }
    return resolver_.Resolve(hostPath_ + std::string(fileName));
}

std::optional<std::string> HostDirectory::CreateTarget(std::string_view fileName) const {
    if (hostPath_.empty()) {
        return std::nullopt;
    }
    return resolver_.ResolveForCreate(hostPath_ + std::string(fileName));
}

BusyFlag::~BusyFlag() {
    // Only reached with the flag held when a run was cut short by an exception.
    if (created_) {
        (void)host_.fs().Remove(*created_); // no one left to tell of a failure
    }
}

bool BusyFlag::Acquire() {
    FileSystem& fs = host_.fs();
    if (host_.Find(kBusyFileName)) {
        Report(boxes_, Failure::Busy);
        return false;
    }
    const auto target = host_.CreateTarget(kBusyFileName);
    auto file = target ? fs.CreateExclusive(*target) : nullptr;
    if (!file) {
        // Lost a race to another program, or the directory refuses new files.
        const bool taken = target && fs.Kind(*target) != EntryKind::None;
        Report(boxes_, taken ? Failure::Busy : Failure::CannotWriteBusyFile);
        return false;
    }
    const std::ptrdiff_t n = file->Write(kBusyFileContent.data(), kBusyFileContent.size());
    const bool written = n == static_cast<std::ptrdiff_t>(kBusyFileContent.size());
    const bool closed = file->Close();
    if (!written || !closed) {
        // A stale flag would block every later run; if even this fails, the message below
        // already tells the user that the flag is in doubt.
        (void)fs.Remove(*target);
        Report(boxes_, Failure::CannotWriteBusyFile);
        return false;
    }
    created_ = *target;
    return true;
}

void BusyFlag::Release() {
    if (!created_) {
        return;
    }
    const std::string path = *created_;
    created_.reset();
    if (!host_.fs().Remove(path)) {
        Report(boxes_, Failure::CannotDeleteBusyFile);
    }
}

void RemoveAreaIndex(const HostDirectory& host, MessageBoxes& boxes) {
    const auto index = host.Find(kIndexFileName);
    if (index && !host.fs().Remove(*index)) {
        Report(boxes, Failure::CannotDeleteIndex);
    }
}

} // namespace kbl
