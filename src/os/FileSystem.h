#pragma once

// The file operations the host files and the import need, behind an interface so tests can
// put a failing device in their place. Paths are this system's own (already mapped).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

// Other: a device, a socket, a dangling link.
enum class EntryKind { None, File, Directory, Fifo, Other };

// Which file an entry or an open file is: the same pair means the same file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct FileInfo {
    EntryKind kind = EntryKind::None;
    FileIdentity identity;
    std::int64_t modified = 0; // last change of the content, in seconds since the epoch
};

// clang-format off
enum class [[nodiscard]] LockStatus {
    Locked,        // this open file holds the lock now
    HeldElsewhere, // another open file holds a lock on it
    Unsupported,   // the file system gives no such lock (some network shares)
};
// clang-format on

// The process that holds a lock on a file, as far as the system tells: its id, and its name
// where that can be read.
struct LockHolder {
    std::int64_t pid = 0;
    std::string name;
};

class File {
public:
    virtual ~File() = default;
    // Bytes read, 0 at the end, -1 on failure.
    [[nodiscard]] virtual std::ptrdiff_t Read(void* buffer, std::size_t size) = 0;
    // Bytes written (possibly fewer than asked), -1 on failure.
    [[nodiscard]] virtual std::ptrdiff_t Write(const void* data, std::size_t size) = 0;
    [[nodiscard]] virtual bool Seek(std::uint64_t offset) = 0;
    [[nodiscard]] virtual std::optional<std::uint64_t> Size() = 0;
    // What the open file is, whatever has become of the name it was opened by.
    [[nodiscard]] virtual std::optional<FileInfo> Info() = 0;
    [[nodiscard]] virtual bool Truncate(std::uint64_t size) = 0;
    // From now on every write goes to the file's end as it is at that moment (O_APPEND), so a
    // write can never cover what another program appended; false where that cannot be had.
    [[nodiscard]] virtual bool AppendAtEnd() { return false; }
    // The offset the next read or write starts at (after an AppendAtEnd write: where it ended).
    [[nodiscard]] virtual std::optional<std::uint64_t> Position() { return std::nullopt; }
    [[nodiscard]] virtual bool Sync() = 0;
    // Asks the system to start writing the given bytes to the disk now, without waiting, so that
    // a later Sync finds less left to do. Only a hint: nothing depends on it having happened.
    virtual void StartWriteback(std::uint64_t /*offset*/, std::uint64_t /*size*/) {}
    // An exclusive lock on the whole file, held by this open file until it is closed; never
    // waits. The file must be open for writing.
    virtual LockStatus LockExclusive() = 0;
    // Whether some other open file holds a lock that an exclusive one would conflict with.
    [[nodiscard]] virtual bool LockedElsewhere() = 0;
    // Who holds a lock an exclusive one would conflict with; nothing where none is held or the
    // system does not say (a lock on an open file description often names no process).
    virtual std::optional<LockHolder> LockHolderNow() { return std::nullopt; }
    // Further calls after Close are not allowed; the destructor closes a file still open.
    [[nodiscard]] virtual bool Close() = 0;
};

// Another open file read through, for readers that watch what passes by (a hash, what the
// bytes look like): reads, seeks and what describes the file go to it; it is never written,
// and closing is left to its owner.
class ReadingThrough : public File {
public:
    explicit ReadingThrough(File& file) : file_(file) {}

    std::ptrdiff_t Read(void* buffer, std::size_t size) override {
        return file_.Read(buffer, size);
    }
    std::ptrdiff_t Write(const void*, std::size_t) override { return -1; }
    bool Seek(std::uint64_t offset) override { return file_.Seek(offset); }
    std::optional<std::uint64_t> Size() override { return file_.Size(); }
    std::optional<FileInfo> Info() override { return file_.Info(); }
    bool Truncate(std::uint64_t) override { return false; }
    bool Sync() override { return false; }
    LockStatus LockExclusive() override { return LockStatus::Unsupported; }
    bool LockedElsewhere() override { return file_.LockedElsewhere(); }
    bool Close() override { return true; }

protected:
    File& file_;
};

// Reads until `size` bytes are in or the file ends, since one Read may give fewer: the count
// read, or -1 on failure.
[[nodiscard]] inline std::ptrdiff_t ReadUpTo(File& file, void* buffer, std::size_t size) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const std::ptrdiff_t n = file.Read(bytes + done, size - done);
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::ptrdiff_t>(done);
}

// False when the file failed, or ended before `size` bytes.
[[nodiscard]] inline bool ReadExactly(File& file, void* buffer, std::size_t size) {
    return ReadUpTo(file, buffer, size) == static_cast<std::ptrdiff_t>(size);
}

// Writes until all of data is out, since one Write may take less; false when a write failed or
// took nothing.
[[nodiscard]] inline bool WriteAll(File& file, std::string_view data) {
    while (!data.empty()) {
        const std::ptrdiff_t n = file.Write(data.data(), data.size());
        if (n <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// clang-format off
enum class [[nodiscard]] LinkStatus {
    Linked,
    Exists,      // something has that name already
    Unsupported, // the file system has no hard links (vfat, many SMB shares)
    Failed,
};
// clang-format on

// One directory, opened once: every name given here is an entry of that very directory, so the
// directory being renamed or replaced meanwhile changes nothing. Names are single components.
class Directory {
public:
    virtual ~Directory() = default;
    // The entry names, without "." and "..", in byte order.
    [[nodiscard]] virtual std::vector<std::string> List() = 0;
    // What the name stands for, following links; a dangling link is Other.
    [[nodiscard]] virtual EntryKind Kind(const std::string& name) = 0;
    // The entry itself (a link is not followed), or nothing when there is none.
    [[nodiscard]] virtual std::optional<FileIdentity> Identity(const std::string& name) = 0;
    // Regular files only, and never waiting: a FIFO or a device at the name fails to open.
    [[nodiscard]] virtual std::unique_ptr<File> OpenRead(const std::string& name) = 0;
    [[nodiscard]] virtual std::unique_ptr<File> OpenReadWrite(const std::string& name) = 0;
    // Creates a new file; fails when anything, a dangling link included, has that name.
    [[nodiscard]] virtual std::unique_ptr<File> CreateExclusive(const std::string& name) = 0;
    [[nodiscard]] virtual bool Remove(const std::string& name) = 0;
    // Puts the entry `from` in the place of `to` in one step, replacing what was there.
    [[nodiscard]] virtual bool Rename(const std::string& from, const std::string& to) = 0;
    // Gives the file `from` the name `to` as well, in one step that fails when `to` exists.
    virtual LinkStatus Link(const std::string& from, const std::string& to) = 0;
    // Makes the directory's changes of entries (a creation, a rename) durable.
    [[nodiscard]] virtual bool Sync() = 0;
    // A descriptor of its own on this very directory (close-on-exec), for walks below it that
    // must not go through its name again; -1 when there is none.
    [[nodiscard]] virtual int NewDescriptor() const = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Opens whatever the name stands for, waiting for a writer when it is a FIFO.
    [[nodiscard]] virtual std::unique_ptr<File> OpenRead(const std::string& path) = 0;
    [[nodiscard]] virtual std::unique_ptr<File> OpenReadWrite(const std::string& path) = 0;
    // Creates a new file; fails when anything, a dangling link included, has that name.
    [[nodiscard]] virtual std::unique_ptr<File> CreateExclusive(const std::string& path) = 0;
    [[nodiscard]] virtual bool Remove(const std::string& path) = 0;
    // Puts `from` in the place of `to` in one step (both on one file system).
    [[nodiscard]] virtual bool Rename(const std::string& from, const std::string& to) = 0;
    // A new folder that only its owner may enter, as folders for settings should be.
    [[nodiscard]] virtual bool MakeDirectory(const std::string& path) = 0;
    // Removes the directory only when it is empty (and not a link to one).
    [[nodiscard]] virtual bool RemoveEmptyDirectory(const std::string& path) = 0;
    // What the name stands for, following links; a dangling link is Other.
    [[nodiscard]] virtual EntryKind Kind(const std::string& path) = 0;
    // The entry names of a directory, without "." and "..", in byte order.
    [[nodiscard]] virtual std::vector<std::string> List(const std::string& directory) = 0;
    // The directory the path names, held open; nothing when it names no directory.
    [[nodiscard]] virtual std::unique_ptr<Directory> OpenDirectory(const std::string& path) = 0;
    // A new file for reading and writing that no other program can reach: it has no name (in
    // $TMPDIR, else /tmp), and is gone once closed.
    [[nodiscard]] virtual std::unique_ptr<File> CreateTemporary() = 0;
    // The program's standard input, as a file of its own to close.
    [[nodiscard]] virtual std::unique_ptr<File> OpenStandardInput() = 0;
};

// The real file system of this machine.
FileSystem& SystemFileSystem();

// The entry names of the directory open as directoryFd, without "." and "..", in byte order;
// empty when it cannot be read. Each call reads from the start; the descriptor stays as it is.
std::vector<std::string> ListDirectoryAt(int directoryFd);

} // namespace kbl
