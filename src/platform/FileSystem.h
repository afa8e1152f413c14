#pragma once

// The file operations the host files and the import need, behind an interface so tests can
// put a failing device in their place. Paths are this system's own (already mapped).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kbl {

class File {
public:
    virtual ~File() = default;
    // Bytes read, 0 at the end, -1 on failure.
    [[nodiscard]] virtual std::ptrdiff_t Read(void* buffer, std::size_t size) = 0;
    // Bytes written (possibly fewer than asked), -1 on failure.
    [[nodiscard]] virtual std::ptrdiff_t Write(const void* data, std::size_t size) = 0;
    [[nodiscard]] virtual bool Seek(std::uint64_t offset) = 0;
    [[nodiscard]] virtual std::optional<std::uint64_t> Size() = 0;
    [[nodiscard]] virtual bool Truncate(std::uint64_t size) = 0;
    [[nodiscard]] virtual bool Sync() = 0;
    // Further calls after Close are not allowed; the destructor closes a file still open.
    [[nodiscard]] virtual bool Close() = 0;
};

enum class EntryKind { None, File, Directory, Other };

class FileSystem {
public:
    virtual ~FileSystem() = default;
    [[nodiscard]] virtual std::unique_ptr<File> OpenRead(const std::string& path) = 0;
    [[nodiscard]] virtual std::unique_ptr<File> OpenReadWrite(const std::string& path) = 0;
    // Creates a new file; fails when anything, a dangling link included, has that name.
    [[nodiscard]] virtual std::unique_ptr<File> CreateExclusive(const std::string& path) = 0;
    [[nodiscard]] virtual bool Remove(const std::string& path) = 0;
    // Puts `from` in the place of `to` in one step (both on one file system).
    [[nodiscard]] virtual bool Rename(const std::string& from, const std::string& to) = 0;
    // A new folder that only its owner may enter, as folders for settings should be.
    [[nodiscard]] virtual bool MakeDirectory(const std::string& path) = 0;
    // What the name stands for, following links; a dangling link is Other.
    [[nodiscard]] virtual EntryKind Kind(const std::string& path) = 0;
    // The entry names of a directory, without "." and "..", in byte order.
    [[nodiscard]] virtual std::vector<std::string> List(const std::string& directory) = 0;
};

// The real file system of this machine.
FileSystem& SystemFileSystem();

} // namespace kbl
