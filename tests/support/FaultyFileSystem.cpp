/*
 * Passes file and directory calls on to a real file system, logging those that tests check the
 * order of and making chosen ones fail. A logged call first goes through Note; then the faults are
 * checked, and only then is the real object asked. Files come out of Wrap with a copy of the
 * faults as they stand at that moment, so budgets and countdowns are each file's own, while
 * creating, removing, renaming and directory syncing read the shared faults at every call. What is
 * handed out refers back to the file system, which must outlive it.
 */
#include "support/FaultyFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <new>

namespace kbl::test {

namespace {

std::string LastComponent(const std::string& path) {
    // With no slash, npos + 1 wraps to 0 and the whole name is kept; a path that ends in a slash
    // gives an empty string.
    return path.substr(path.find_last_of('/') + 1);
}

class FaultyFile : public File {
public:
    FaultyFile(std::unique_ptr<File> inner, Faults faults, FaultyFileSystem& fs, std::string name)
        : inner_(std::move(inner)), faults_(std::move(faults)), fs_(fs), name_(std::move(name)) {
        ++fs_.openFiles;
    }
    ~FaultyFile() override {
        // A file dropped without Close is counted off here, and leaves no close entry in the log.
        if (open_) {
            --fs_.openFiles;
        }
    }

    std::ptrdiff_t Read(void* buffer, std::size_t size) override {
        // Counts down first: with 2, the first read leaves 1 and goes through, the second reaches
        // 0 and fails, and later ones go below 0 and work again.
        if (faults_.failingRead && --*faults_.failingRead == 0) {
            errno = EIO;
            return -1;
        }
        if (faults_.readBudget) {
            if (*faults_.readBudget == 0) {
                errno = EIO;
                return -1;
            }
            // A budget of 10 with full reads of 8 gives 8, then 2, then EIO, even if the file has
            // ended by then.
            size = static_cast<std::size_t>(std::min<std::uint64_t>(size, *faults_.readBudget));
        }
        const std::ptrdiff_t n = inner_->Read(buffer, size);
        // Only bytes really read are charged; a result of -1 cast to unsigned would wrap and raise
        // the budget.
        if (faults_.readBudget && n > 0) {
            *faults_.readBudget -= static_cast<std::uint64_t>(n);
        }
        return n;
    }

    std::ptrdiff_t Write(const void* data, std::size_t size) override {
        fs_.Note("write " + name_);
        if (faults_.writeBudget) {
            if (*faults_.writeBudget == 0) {
                errno = ENOSPC; // as a full disk says it
                return -1;
            }
            // The write that crosses the limit is cut short but succeeds, so the caller meets
            // ENOSPC only when it writes the rest: with 100 bytes left, 150 are cut to 100 and the
            // next write fails.
            size = static_cast<std::size_t>(std::min<std::uint64_t>(size, *faults_.writeBudget));
        }
        const std::ptrdiff_t n = inner_->Write(data, size);
        if (faults_.writeBudget && n > 0) {
            *faults_.writeBudget -= static_cast<std::uint64_t>(n);
        }
        return n;
    }

    bool Seek(std::uint64_t offset) override { return inner_->Seek(offset); }
    std::optional<std::uint64_t> Size() override {
        // The same countdown as for reads, tested before failSize, so the throw wins when both are
        // set.
        if (faults_.throwingSize && --*faults_.throwingSize == 0) {
            throw std::bad_alloc(); // as a check that runs out of memory
        }
        return faults_.failSize ? std::nullopt : inner_->Size();
    }
    std::optional<FileInfo> Info() override { return inner_->Info(); }
    bool Truncate(std::uint64_t size) override {
        return !faults_.failTruncate && inner_->Truncate(size);
    }
    bool AppendAtEnd() override { return inner_->AppendAtEnd(); }
    std::optional<std::uint64_t> Position() override { return inner_->Position(); }
    bool Sync() override {
        fs_.Note("sync " + name_);
        if (faults_.failSync) {
            errno = EIO;
            return false;
        }
        return inner_->Sync();
    }
    LockStatus LockExclusive() override {
        fs_.Note("lock " + name_);
        // With a scripted answer the inner file is not asked, so no real lock is taken.
        return faults_.lock ? *faults_.lock : inner_->LockExclusive();
    }
    bool LockedElsewhere() override { return inner_->LockedElsewhere(); }
    std::optional<LockHolder> LockHolderNow() override { return inner_->LockHolderNow(); }
    bool Close() override {
        fs_.Note("close " + name_);
        if (open_) {
            open_ = false;
            --fs_.openFiles;
        }
        // The inner file is closed even under failClose, which changes only the answer. A second
        // Close reaches it again, but openFiles falls only once.
        const bool closed = inner_->Close();
        return closed && !faults_.failClose;
    }

private:
    std::unique_ptr<File> inner_;
    Faults faults_;
    FaultyFileSystem& fs_;
    std::string name_;
    bool open_ = true;
};

// Names are entries of one directory; the faults' pathContains is matched against them.
class FaultyDirectory : public Directory {
public:
    FaultyDirectory(std::unique_ptr<Directory> inner, FaultyFileSystem& fs)
        : inner_(std::move(inner)), fs_(fs) {}

    std::vector<std::string> List() override { return inner_->List(); }
    int NewDescriptor() const override { return inner_->NewDescriptor(); }
    EntryKind Kind(const std::string& name) override { return inner_->Kind(name); }
    std::optional<FileIdentity> Identity(const std::string& name) override {
        return inner_->Identity(name);
    }
    std::unique_ptr<File> OpenRead(const std::string& name) override {
        fs_.Note("open " + name);
        return fs_.Wrap(inner_->OpenRead(name), name);
    }
    std::unique_ptr<File> OpenReadWrite(const std::string& name) override {
        fs_.Note("open " + name);
        return fs_.Wrap(inner_->OpenReadWrite(name), name);
    }
    std::unique_ptr<File> CreateExclusive(const std::string& name) override {
        fs_.Note("create " + name);
        if (fs_.Applies(name) && fs_.faults.failCreate) {
            // Set after Note, so that nothing the callback does can overwrite it.
            errno = fs_.faults.createError;
            return nullptr;
        }
        return fs_.Wrap(inner_->CreateExclusive(name), name);
    }
    bool Remove(const std::string& name) override {
        fs_.Note("remove " + name);
        if (fs_.Applies(name) && fs_.faults.failRemove) {
            errno = EACCES;
            return false;
        }
        return inner_->Remove(name);
    }
    bool Rename(const std::string& from, const std::string& to) override {
        fs_.Note("rename " + to);
        if (fs_.Applies(to) && fs_.faults.failRename) {
            return false;
        }
        return inner_->Rename(from, to);
    }
    LinkStatus Link(const std::string& from, const std::string& to) override {
        fs_.Note("link " + to);
        if (fs_.faults.noHardLinks) {
            return LinkStatus::Unsupported;
        }
        return inner_->Link(from, to);
    }
    bool Sync() override {
        fs_.Note("sync (directory)");
        return !fs_.faults.failDirectorySync && inner_->Sync();
    }

private:
    std::unique_ptr<Directory> inner_;
    FaultyFileSystem& fs_;
};

} // namespace

void FaultyFileSystem::Note(const std::string& call) {
    // Runs before the mutex is taken, so a callback may itself use this file system without
    // locking logMutex_ twice; the entries of such calls then come ahead of this one.
    if (beforeCall) {
        beforeCall(call);
    }
    const std::lock_guard lock(logMutex_); // appends are written on a thread of their own
    log.push_back(call);
}

bool FaultyFileSystem::Applies(const std::string& path) const {
    // Callers pass a full path or, from a directory, a bare entry name: "sub/" matches
    // "/tmp/sub/a" but not the entry "a".
    return faults.pathContains.empty() || path.find(faults.pathContains) != std::string::npos;
}

std::unique_ptr<File> FaultyFileSystem::Wrap(std::unique_ptr<File> file, const std::string& path) {
    if (!file) {
        return nullptr;
    }
    // A file the faults do not apply to is wrapped all the same, with none set, so that it is
    // still logged and counted.
    return std::make_unique<FaultyFile>(std::move(file), Applies(path) ? faults : Faults{}, *this,
                                        LastComponent(path));
}

std::unique_ptr<File> FaultyFileSystem::OpenRead(const std::string& path) {
    Note("open " + LastComponent(path));
    return Wrap(real_.OpenRead(path), path);
}

std::unique_ptr<File> FaultyFileSystem::OpenReadWrite(const std::string& path) {
    Note("open " + LastComponent(path));
    return Wrap(real_.OpenReadWrite(path), path);
}

std::unique_ptr<File> FaultyFileSystem::CreateExclusive(const std::string& path) {
    Note("create " + LastComponent(path));
    if (Applies(path) && faults.failCreate) {
        errno = faults.createError;
        return nullptr;
    }
    return Wrap(real_.CreateExclusive(path), path);
}

bool FaultyFileSystem::Remove(const std::string& path) {
    Note("remove " + LastComponent(path));
    if (Applies(path) && faults.failRemove) {
        errno = EACCES;
        return false;
    }
    return real_.Remove(path);
}

bool FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
    Note("rename " + LastComponent(to));
    if (Applies(to) && faults.failRename) {
        return false;
    }
    return real_.Rename(from, to);
}

bool FaultyFileSystem::MakeDirectory(const std::string& path) {
    Note("mkdir " + LastComponent(path));
    return real_.MakeDirectory(path);
}

bool FaultyFileSystem::RemoveEmptyDirectory(const std::string& path) {
    Note("rmdir " + LastComponent(path));
    if (Applies(path) && faults.failRemove) {
        errno = EACCES;
        return false;
    }
    return real_.RemoveEmptyDirectory(path);
}

std::unique_ptr<Directory> FaultyFileSystem::OpenDirectory(const std::string& path) {
    // Opening a directory is neither logged nor made to fail; only what is done through it is.
    auto directory = real_.OpenDirectory(path);
    if (!directory) {
        return nullptr;
    }
    return std::make_unique<FaultyDirectory>(std::move(directory), *this);
}

std::unique_ptr<File> FaultyFileSystem::CreateTemporary() {
    Note("create (temporary)");
    // The fixed name stands in for a path, so a pathContains such as "temp" picks it. The error is
    // EACCES here, whatever createError says.
    if (Applies("(temporary)") && faults.failCreate) {
        errno = EACCES;
        return nullptr;
    }
    return Wrap(real_.CreateTemporary(), "(temporary)");
}

std::unique_ptr<File> FaultyFileSystem::OpenStandardInput() {
    Note("open (standard input)");
    return Wrap(real_.OpenStandardInput(), "(standard input)");
}

} // namespace kbl::test
