#pragma once

// A file system that passes everything to the real one, but fails on command: opening, reading
// after a byte budget or in one given call, writing after a byte budget (with a short write
// first, like a full disk), syncing, closing and locking. Lets tests cause each I/O failure
// deterministically, and logs the calls that change files so tests can check their order.

#include "FileSystem.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kbl::test {

struct Faults {
    std::string pathContains; // only files whose path holds this; empty = all
    bool failCreate = false;
    int createError = 0; // the errno a failed create leaves (a read-only directory: EACCES)
    std::optional<std::uint64_t> readBudget;  // bytes that read fine, then reads fail
    std::optional<int> failingRead;           // this read of a file (from 1) fails, once
    std::optional<std::uint64_t> writeBudget; // bytes that write fine, then writes fail
    bool failSync = false;
    bool failClose = false;
    bool failTruncate = false;
    bool failRemove = false;
    bool failRename = false;        // applies to the name renamed to
    bool failDirectorySync = false; // of a directory handed out, whatever pathContains says
    bool failSize = false;
    std::optional<int> throwingSize; // this Size of a file (from 1) throws std::bad_alloc, once
    bool noHardLinks = false;        // a directory handed out links nothing, as on vfat
    std::optional<LockStatus> lock;  // what a lock request answers, instead of the real lock
};

class FaultyFileSystem : public FileSystem {
public:
    explicit FaultyFileSystem(FileSystem& real) : real_(real) {}
    Faults faults;
    int openFiles = 0; // files handed out and not yet closed
    // "open NAME", "create NAME", "lock NAME", "write NAME", "sync NAME", "close NAME",
    // "remove NAME", "rename NAME" (the name renamed to), "link NAME" (the new name), "mkdir NAME",
    // "rmdir NAME" and "sync (directory)" for every such call, successful or not, NAME being the
    // last component of the path.
    std::vector<std::string> log;
    // Called with each entry of the log before its call is made, e.g. to change a file
    // between two passes ("lock FAREAS.KBN" starts the import pass).
    std::function<void(const std::string& call)> beforeCall;

    std::unique_ptr<File> OpenRead(const std::string& path) override;
    std::unique_ptr<File> OpenReadWrite(const std::string& path) override;
    std::unique_ptr<File> CreateExclusive(const std::string& path) override;
    bool Remove(const std::string& path) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool MakeDirectory(const std::string& path) override;
    bool RemoveEmptyDirectory(const std::string& path) override;
    EntryKind Kind(const std::string& path) override { return real_.Kind(path); }
    std::vector<std::string> List(const std::string& dir) override { return real_.List(dir); }
    std::unique_ptr<Directory> OpenDirectory(const std::string& path) override;
    std::unique_ptr<File> CreateTemporary() override;
    std::unique_ptr<File> OpenStandardInput() override;

    // For the directories handed out: log, apply the faults, wrap what they open.
    void Note(const std::string& call);
    bool Applies(const std::string& path) const;
    std::unique_ptr<File> Wrap(std::unique_ptr<File> file, const std::string& path);

private:
    FileSystem& real_;
    std::mutex logMutex_;
};

} // namespace kbl::test
