#include "support/FaultyFileSystem.h"

#include <algorithm>

namespace kbl::test {

namespace {

std::string LastComponent(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

class FaultyFile : public File {
public:
    FaultyFile(std::unique_ptr<File> inner, Faults faults, int& openFiles,
               std::vector<std::string>& log, std::string name)
        : inner_(std::move(inner)), faults_(std::move(faults)), openFiles_(openFiles), log_(log),
          name_(std::move(name)) {
        ++openFiles_;
    }
    ~FaultyFile() override {
        if (open_) {
            --openFiles_;
        }
    }

    std::ptrdiff_t Read(void* buffer, std::size_t size) override {
        if (faults_.failingRead && --*faults_.failingRead == 0) {
            return -1;
        }
        if (faults_.readBudget) {
            if (*faults_.readBudget == 0) {
                return -1;
            }
            size = static_cast<std::size_t>(std::min<std::uint64_t>(size, *faults_.readBudget));
        }
        const std::ptrdiff_t n = inner_->Read(buffer, size);
        if (faults_.readBudget && n > 0) {
            *faults_.readBudget -= static_cast<std::uint64_t>(n);
        }
        return n;
    }

    std::ptrdiff_t Write(const void* data, std::size_t size) override {
        log_.push_back("write " + name_);
        if (faults_.writeBudget) {
            if (*faults_.writeBudget == 0) {
                return -1;
            }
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
        return faults_.failSize ? std::nullopt : inner_->Size();
    }
    bool Truncate(std::uint64_t size) override {
        return !faults_.failTruncate && inner_->Truncate(size);
    }
    bool Sync() override {
        log_.push_back("sync " + name_);
        return !faults_.failSync && inner_->Sync();
    }
    bool Close() override {
        log_.push_back("close " + name_);
        if (open_) {
            open_ = false;
            --openFiles_;
        }
        const bool closed = inner_->Close();
        return closed && !faults_.failClose;
    }

private:
    std::unique_ptr<File> inner_;
    Faults faults_;
    int& openFiles_;
    std::vector<std::string>& log_;
    std::string name_;
    bool open_ = true;
};

} // namespace

bool FaultyFileSystem::Applies(const std::string& path) const {
    return faults.pathContains.empty() || path.find(faults.pathContains) != std::string::npos;
}

std::unique_ptr<File> FaultyFileSystem::Wrap(std::unique_ptr<File> file, const std::string& path) {
    if (!file) {
        return nullptr;
    }
    return std::make_unique<FaultyFile>(std::move(file), Applies(path) ? faults : Faults{},
                                        openFiles, log, LastComponent(path));
}

std::unique_ptr<File> FaultyFileSystem::OpenRead(const std::string& path) {
    if (beforeOpenRead) {
        beforeOpenRead(path);
    }
    log.push_back("open " + LastComponent(path));
    return Wrap(real_.OpenRead(path), path);
}

std::unique_ptr<File> FaultyFileSystem::OpenReadWrite(const std::string& path) {
    log.push_back("open " + LastComponent(path));
    return Wrap(real_.OpenReadWrite(path), path);
}

std::unique_ptr<File> FaultyFileSystem::CreateExclusive(const std::string& path) {
    log.push_back("create " + LastComponent(path));
    if (Applies(path) && faults.failCreate) {
        return nullptr;
    }
    return Wrap(real_.CreateExclusive(path), path);
}

bool FaultyFileSystem::Remove(const std::string& path) {
    log.push_back("remove " + LastComponent(path));
    if (Applies(path) && faults.failRemove) {
        return false;
    }
    return real_.Remove(path);
}

bool FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
    log.push_back("rename " + LastComponent(to));
    if (Applies(to) && faults.failRename) {
        return false;
    }
    return real_.Rename(from, to);
}

bool FaultyFileSystem::MakeDirectory(const std::string& path) {
    log.push_back("mkdir " + LastComponent(path));
    return real_.MakeDirectory(path);
}

} // namespace kbl::test
