#pragma once

// A file system that passes everything to the real one and writes down every change a run
// makes below one directory (creations, writes, cuts, removals, renames, links) with the
// barriers that make them durable (a file's sync, a directory's sync). From that log,
// CrashStates builds each state the directory can be left in by a power cut at any moment of
// the run:
//  - Ordered: the disk keeps the changes in the order they were made, up to some moment; the
//    last write may be torn.
//  - Unsynced: whatever no barrier covered may be missing, each change on its own: an entry of
//    a directory not synced since, the data of a file not synced since (or its new length,
//    filled with zeros, as on file systems that do not order data before metadata).
// Files outside the directory are read and written as usual, and not recorded.

#include "FileSystem.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kbl::test {

struct DiskChange {
    enum class Kind { Create, Write, Truncate, SyncFile, Remove, Rename, Link, SyncDirectory };
    Kind kind = Kind::Create;
    std::string name;         // Create, Remove: the entry; Rename, Link: from
    std::string to;           // Rename, Link
    int file = -1;            // Create, Write, Truncate, SyncFile
    std::uint64_t offset = 0; // Write: where; Truncate: the new size
    std::string data;         // Write
};

// The directory's entries: names to files, files to their bytes.
struct Disk {
    std::map<std::string, int> names;
    std::map<int, std::string> files;
};

// What a state holds, name by name: what tests compare and write out.
using DiskState = std::map<std::string, std::string>;

DiskState StateOf(const Disk& disk);

enum class CrashRule { Ordered, Unsynced };

// Every distinct state a cut during the logged run can leave, the states before and after it
// included.
std::vector<DiskState> CrashStates(const Disk& start, const std::vector<DiskChange>& log,
                                   CrashRule rule);

// What is sure to be on the disk once the logged run has ended: only what its barriers made
// durable.
DiskState DurableState(const Disk& start, const std::vector<DiskChange>& log);

// Reads the directory's regular files; puts a state in its place (every file removed first).
DiskState ReadState(const std::string& directory);
void WriteState(const std::string& directory, const DiskState& state);

class CrashRecorder : public FileSystem {
public:
    // directory: the one whose changes are logged; a flat directory of files.
    CrashRecorder(FileSystem& real, std::string directory);

    // From now on the log starts from the directory as it is.
    void Start();
    const Disk& start() const { return start_; }
    const std::vector<DiskChange>& log() const { return log_; }

    std::unique_ptr<File> OpenRead(const std::string& path) override;
    std::unique_ptr<File> OpenReadWrite(const std::string& path) override;
    std::unique_ptr<File> CreateExclusive(const std::string& path) override;
    bool Remove(const std::string& path) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool MakeDirectory(const std::string& path) override { return real_.MakeDirectory(path); }
    bool RemoveEmptyDirectory(const std::string& path) override {
        return real_.RemoveEmptyDirectory(path);
    }
    EntryKind Kind(const std::string& path) override { return real_.Kind(path); }
    std::vector<std::string> List(const std::string& dir) override { return real_.List(dir); }
    std::unique_ptr<Directory> OpenDirectory(const std::string& path) override;
    std::unique_ptr<File> CreateTemporary() override { return real_.CreateTemporary(); }
    std::unique_ptr<File> OpenStandardInput() override { return real_.OpenStandardInput(); }

    // For the files and directories handed out.
    bool Inside(const std::string& path, std::string& name) const;
    bool IsWatched(const std::string& directory) const;
    void Note(DiskChange change);
    std::unique_ptr<File> Opened(std::unique_ptr<File> file, const std::string& name);
    std::unique_ptr<File> Created(std::unique_ptr<File> file, const std::string& name);
    void Removed(const std::string& name);
    void Moved(const std::string& from, const std::string& to, bool keepFrom);

private:
    FileSystem& real_;
    std::string directory_;
    Disk start_;
    std::map<std::string, int> names_; // as the run sees them now
    int nextFile_ = 0;
    std::vector<DiskChange> log_;
    std::mutex logMutex_;
};

} // namespace kbl::test
