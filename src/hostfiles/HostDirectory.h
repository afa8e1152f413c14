#pragma once

// The host directory and the files the host's programs coordinate through there: the busy
// flag that keeps them apart and the area index the host rebuilds after a change.

#include "CodePage.h"
#include "MessageBoxes.h"
#include "PathResolver.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kbl {

inline constexpr std::string_view kBusyFileName = "KOBRAN.BSY";
inline constexpr std::string_view kAreaFileName = "FAREAS.KBN";
inline constexpr std::string_view kIndexFileName = "FAREAS.IDX";
// The flag is written under this name first, then linked into place.
inline constexpr std::string_view kBusyTemporaryName = "KBLBSY.TMP";
inline constexpr std::string_view kBusyFileContent = "Written by KOBLDR\r\n";
inline constexpr std::string_view kBusyFileContentLf = "Written by KOBLDR\n";

// True when the path names an existing directory; 'C:\KOBRAN\' and 'C:\KOBRAN' answer alike,
// and a drive alone ('C:') stands for its root.
[[nodiscard]] bool HostDirectoryExists(const PathResolver& resolver, std::string_view path);

// The opened host directory: the host directory as one run sees it, a handle opened once, through
// which every host file is found, created, opened and removed. Renaming or replacing the directory
// meanwhile cannot split the run across two directories.
class OpenedHostDirectory {
public:
    // path: what the directory was opened by, for showing.
    OpenedHostDirectory(std::unique_ptr<Directory> directory, std::string path)
        : dir_(std::move(directory)), path_(std::move(path)) {}

    // The entry that stands for a host file: the one of that very name, else the first whose
    // DOS form matches; nothing when there is none.
    std::optional<std::string> Find(std::string_view fileName) const;
    // Where to create it: the matching entry if there is one, else the name as spelt.
    std::string CreateTarget(std::string_view fileName) const;

    // The entry's name as shown to the user, under the path the directory was opened by.
    std::string PathOf(std::string_view entry) const;

    Directory& directory() const { return *dir_; }
    // What the directory was opened by: this system's name of it.
    const std::string& path() const { return path_; }

private:
    std::unique_ptr<Directory> dir_;
    std::string path_;
};

// The host directory setting.
class HostDirectory {
public:
    // hostPath is the setting as given, ending in a separator when not empty.
    HostDirectory(const PathResolver& resolver, std::string hostPath)
        : resolver_(resolver), hostPath_(std::move(hostPath)) {}

    const std::string& hostPath() const { return hostPath_; }

    // The directory the setting names, resolved and opened once; nothing when it names none.
    std::optional<OpenedHostDirectory> Open() const;

    FileSystem& fs() const { return resolver_.fs(); }
    const PathResolver& resolver() const { return resolver_; }

private:
    const PathResolver& resolver_;
    std::string hostPath_;
};

// The busy flag of one run. It keeps the flag file open, with a lock on it, from creation to
// release, so that another run can tell a live flag from one left over; and Release deletes
// only the very file Acquire created. The charset shows what a flag found there says.
class BusyFlag {
public:
    BusyFlag(const OpenedHostDirectory& host, MessageBoxes& boxes, const Charset& charset)
        : host_(host), boxes_(boxes), charset_(charset) {}
    ~BusyFlag();
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

    // False (after its message) when the flag exists or cannot be written.
    [[nodiscard]] bool Acquire();
    // The same, but a directory the flag cannot be created in for want of write access (a
    // read-only share, a user's own rights) is no failure: true without a flag, for a run that
    // only reads. withoutFlag() says so afterwards.
    [[nodiscard]] bool AcquireUnlessReadOnly();
    bool withoutFlag() const { return without_; }
    void Release();

private:
    bool TakeByCreating(const std::string& name, bool unlessReadOnly);
    bool CreateRefused(bool taken, const std::string& name, int error, bool unlessReadOnly);
    // True when the entry at the flag's name is still the file this run created.
    bool StillOurs() const;
    // The busy message, with the age and first line of the flag that is there.
    void ReportBusy();
    bool Take(bool unlessReadOnly);
    // "Cannot write busyfile!", naming the flag's path and the system's reason.
    void ReportCannotWrite(const std::string& name, int error);

    const OpenedHostDirectory& host_;
    MessageBoxes& boxes_;
    const Charset& charset_;
    std::unique_ptr<File> file_;
    std::string name_;
    FileIdentity identity_;
    bool without_ = false;
};

void RemoveAreaIndex(const OpenedHostDirectory& host, MessageBoxes& boxes);

} // namespace kbl
