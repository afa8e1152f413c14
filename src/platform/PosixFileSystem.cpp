/*
 * Implements the file interfaces with POSIX calls. PosixFileSystem opens paths through OpenWith,
 * which hands each descriptor to a PosixFile that owns it from then on. Failures come back as
 * null, false, -1 or an empty value, not as exceptions.
 */
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kbl {

namespace {

class PosixFile final : public File {
public:
    explicit PosixFile(int fd) : fd_(fd) {}
    ~PosixFile() override {
        // Negative after Close, so a number the system may have given to another file since is not
        // closed here.
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    std::ptrdiff_t Read(void* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, size);
            // A call interrupted by a signal before it moved any data is tried again. A short
            // count is returned as it is, so callers must loop if they need the full size.
            if (n >= 0 || errno != EINTR) {
                return n;
            }
        }
    }

    std::ptrdiff_t Write(const void* data, std::size_t size) override {
        for (;;) {
            const ssize_t n = ::write(fd_, data, size);
            // Retries only an interrupted call, as Read does; after a partial write the rest is
            // the caller's to send.
            if (n >= 0 || errno != EINTR) {
                return n;
            }
        }
    }

    bool Seek(std::uint64_t offset) override {
        return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0;
    }

    std::optional<std::uint64_t> Size() override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            return std::nullopt;
        }
        return static_cast<std::uint64_t>(st.st_size);
    }

    bool Truncate(std::uint64_t size) override {
        return ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
    }

    bool Sync() override { return ::fsync(fd_) == 0; }

    bool Close() override {
        const int fd = fd_;
        // Forgotten before closing, so a failed close is not repeated by the destructor; the
        // descriptor may already be free by then.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// The mode matters only when the flags create a file. O_CLOEXEC keeps the descriptor out of
// programs started later.
std::unique_ptr<File> OpenWith(const std::string& path, int flags, mode_t mode = 0) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<PosixFile>(fd);
}

class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<File> OpenRead(const std::string& path) override {
        return OpenWith(path, O_RDONLY);
    }
    std::unique_ptr<File> OpenReadWrite(const std::string& path) override {
        return OpenWith(path, O_RDWR);
    }
    std::unique_ptr<File> CreateExclusive(const std::string& path) override {
        // O_EXCL with O_CREAT never follows a link at the last component.
        return OpenWith(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    }
    bool Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0; }
    bool Rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    bool MakeDirectory(const std::string& path) override {
        return ::mkdir(path.c_str(), 0700) == 0;
    }

    EntryKind Kind(const std::string& path) override {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            // stat failed, so lstat asks about the name itself: a link whose target is gone still
            // counts as Other, while a name that is not there gives None.
            return ::lstat(path.c_str(), &st) == 0 ? EntryKind::Other : EntryKind::None;
        }
        if (S_ISDIR(st.st_mode)) {
            return EntryKind::Directory;
        }
        return S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Other;
    }

    std::vector<std::string> List(const std::string& directory) override {
        std::vector<std::string> names;
        DIR* dir = ::opendir(directory.c_str());
        // A directory that cannot be opened looks the same to the caller as an empty one.
        if (dir == nullptr) {
            return names;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        ::closedir(dir);
        // readdir promises no order, so sorting makes the listing repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

// Built at the first call and shared by all callers; it holds no state of its own.
FileSystem& SystemFileSystem() {
    static PosixFileSystem fs;
    return fs;
}

} // namespace kbl
