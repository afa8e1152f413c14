/*
 * Decides by text alone whether a path lies below a configured place, then walks there by
 * descriptor and removes the last component relative to its opened parent. Split does the first
 * half for both public methods; only Remove touches the directories themselves.
 */
#include "DirectoryRemover.h"

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace kbl {

namespace {

// With O_NOFOLLOW a component that is a symbolic link fails to open, which ends the walk. The
// place itself is opened without it, so a place may be a link.
constexpr int kOpenComponent = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Works on the text without resolving links: "/a/b/../c/" becomes "/a/c". The root keeps its
// slash.
std::string Normal(const std::string& path) {
    std::error_code error;
    std::string normal = std::filesystem::absolute(path, error).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') {
        normal.pop_back();
    }
    return normal;
}

} // namespace

DirectoryRemover::DirectoryRemover(const std::vector<std::string>& places) {
    for (const std::string& place : places) {
        if (!place.empty()) {
            places_.push_back(Normal(place));
        }
    }
}

bool DirectoryRemover::Split(const std::string& path, std::string& place,
                             std::vector<std::string>& parts) const {
    if (path.empty() || path.front() != '/') {
        return false;
    }
    const std::string normal = Normal(path);
    for (const std::string& candidate : places_) {
        // The added slash stops "/data" from matching "/database". The size test below rules out
        // the root as lying below itself.
        const std::string prefix = candidate == "/" ? candidate : candidate + "/";
        if (normal.size() <= prefix.size() || !normal.starts_with(prefix)) {
            continue;
        }
        parts.clear();
        for (const auto& part : std::filesystem::path(normal.substr(prefix.size()))) {
            const std::string name = part.string();
            if (name.empty() || name == "." || name == "..") {
                return false;
            }
            parts.push_back(name);
        }
        // The first match in list order decides, even if a later place lies deeper.
        place = candidate;
        return !parts.empty();
    }
    return false;
}

bool DirectoryRemover::Inside(const std::string& path) const {
    std::string place;
    std::vector<std::string> parts;
    return Split(path, place, parts);
}

DirectoryRemover::Result DirectoryRemover::Remove(const std::string& path) const {
    std::string place;
    std::vector<std::string> parts;
    if (!Split(path, place, parts)) {
        return Result::Outside;
    }
    int fd = ::open(place.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Stops before the last component: for a/b below the place it opens a and leaves b to
    // unlinkat. A failed openat leaves fd negative, with the previous descriptor already closed.
    for (std::size_t i = 0; fd >= 0 && i + 1 < parts.size(); ++i) {
        const int next = ::openat(fd, parts[i].c_str(), kOpenComponent);
        (void)::close(fd); // a directory read from: nothing to lose
        fd = next;
    }
    if (fd < 0) {
        return Result::Kept;
    }
    // AT_REMOVEDIR never follows a link and never removes anything but an empty directory.
    const bool removed = ::unlinkat(fd, parts.back().c_str(), AT_REMOVEDIR) == 0;
    (void)::close(fd);
    return removed ? Result::Removed : Result::Kept;
}

} // namespace kbl
