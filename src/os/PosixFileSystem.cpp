/*
 * Carries out the file system interfaces with Linux system calls. SystemFileSystem gives out one
 * shared object, whose open calls return files and directories that own a descriptor and close it
 * on destruction. The file system looks a path up afresh at each call, while an opened directory
 * looks names up from its descriptor and so stays with the same directory even if that is renamed.
 * Failures are reported through return values: null, false, an empty optional or an empty list.
 */
#include "FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kbl {

namespace {

// The first process /proc/locks names as holding a lock on the file `st` describes; 0 when it
// names none. Its lines: "1: OFDLCK ADVISORY  WRITE 1234 fe:00:10953606 0 EOF", waiters
// marked "->".
std::int64_t PidInProcLocks(const struct stat& st) {
    std::FILE* locks = std::fopen("/proc/locks", "re");
    if (locks == nullptr) {
        return 0;
    }
    std::int64_t found = 0;
    char line[256];
    while (found == 0 && std::fgets(line, sizeof line, locks) != nullptr) {
        char kind[16], mode[16], access[16];
        long long pid = 0;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        // Waiting requests are skipped because they hold nothing. "%*s" stores nothing and is not
        // counted, so a full match is 7. Device numbers are hexadecimal and the inode decimal:
        // "fe:00:10953606" reads as 254, 0 and 10953606. A pid that is not positive names no
        // process. In `major == major(...)` the first is the local variable, the second the macro
        // from sys/sysmacros.h; minor likewise.
        if (std::strstr(line, "->") == nullptr &&
            std::sscanf(line, "%*s %15s %15s %15s %lld %x:%x:%llu", kind, mode, access, &pid,
                        &major, &minor, &inode) == 7 &&
            pid > 0 && major == major(st.st_dev) && minor == minor(st.st_dev) &&
            inode == static_cast<unsigned long long>(st.st_ino)) {
            found = pid;
        }
    }
    std::fclose(locks);
    return found;
}

// The process's command name (/proc/PID/comm), empty when it cannot be read.
std::string ProcessName(std::int64_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/comm";
    std::FILE* comm = std::fopen(path.c_str(), "re");
    if (comm == nullptr) {
        return {};
    }
    char name[64] = {};
    const bool read = std::fgets(name, sizeof name, comm) != nullptr;
    std::fclose(comm);
    std::string shown = read ? name : "";
    // The kernel ends the name with a newline, which is not part of it.
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) {
        shown.pop_back();
    }
    return shown;
}

EntryKind KindOf(const struct stat& st) {
    if (S_ISREG(st.st_mode)) {
        return EntryKind::File;
    }
    if (S_ISDIR(st.st_mode)) {
        return EntryKind::Directory;
    }
    return S_ISFIFO(st.st_mode) ? EntryKind::Fifo : EntryKind::Other;
}

// Device and inode together tell files apart; an inode number alone may recur on another file
// system.
FileIdentity IdentityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

FileInfo InfoOf(const struct stat& st) {
    return FileInfo{KindOf(st), IdentityOf(st), static_cast<std::int64_t>(st.st_mtim.tv_sec)};
}

// A whole-file lock request of the given type.
struct flock WholeFile(short type) {
    // The zeroed fields matter: l_start 0 with l_len 0 covers the file to its end however far it
    // grows, and the F_OFD_ commands require l_pid to be 0.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

// Sole owner of its descriptor; fd_ is -1 once Close has run, and calls made after that fail.
class PosixFile final : public File {
public:
    explicit PosixFile(int fd) : fd_(fd) {}
    ~PosixFile() override {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    // Retries only when a signal interrupted the call before anything was read. The count may be
    // less than size, 0 means the end, and -1 leaves the reason in errno.
    std::ptrdiff_t Read(void* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, size);
            if (n >= 0 || errno != EINTR) {
                return n;
            }
        }
    }

    // May write fewer bytes than asked, so the caller has to compare the count with size and go on
    // from there.
    std::ptrdiff_t Write(const void* data, std::size_t size) override {
        for (;;) {
            const ssize_t n = ::write(fd_, data, size);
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

    std::optional<FileInfo> Info() override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            return std::nullopt;
        }
        return InfoOf(st);
    }

    bool Truncate(std::uint64_t size) override {
        return ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
    }

    bool AppendAtEnd() override {
        // The present flags are read first because F_SETFL replaces the whole set. Once O_APPEND
        // is on, each write goes to the end whatever Seek did before. The flag belongs to the open
        // file description, so duplicates of this descriptor get it too.
        const int flags = ::fcntl(fd_, F_GETFL);
        return flags >= 0 && ::fcntl(fd_, F_SETFL, flags | O_APPEND) == 0;
    }

    std::optional<std::uint64_t> Position() override {
        const off_t at = ::lseek(fd_, 0, SEEK_CUR);
        // A pipe or a terminal has no position and gives nothing.
        if (at < 0) {
            return std::nullopt;
        }
        return static_cast<std::uint64_t>(at);
    }

    bool Sync() override { return ::fsync(fd_) == 0; }

    // Starts writing dirty pages without waiting for them, and the result is ignored. It makes
    // nothing durable; that takes Sync.
    void StartWriteback(std::uint64_t offset, std::uint64_t size) override {
        (void)::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(size),
                                SYNC_FILE_RANGE_WRITE);
    }

    // Does not wait. The lock belongs to the open file description, so it also conflicts with a
    // second open of the same file in this process, and it goes when the last descriptor for that
    // description is closed. A write lock needs a descriptor open for writing; on a read-only one
    // the call fails and the answer is Unsupported.
    LockStatus LockExclusive() override {
        struct flock lock = WholeFile(F_WRLCK);
        if (::fcntl(fd_, F_OFD_SETLK, &lock) == 0) {
            return LockStatus::Locked;
        }
        // ENOLCK, EOPNOTSUPP, EINVAL and the like: a file system without such locks.
        return errno == EAGAIN || errno == EACCES ? LockStatus::HeldElsewhere
                                                  : LockStatus::Unsupported;
    }

    bool LockedElsewhere() override {
        struct flock lock = WholeFile(F_WRLCK);
        // The call overwrites lock with a conflicting lock, or sets its type to F_UNLCK when there
        // is none. A lock held through this same description does not conflict. A failed query
        // also answers false.
        return ::fcntl(fd_, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    }

    // A process's own lock names it; a lock on an open file description names none, but
    // /proc/locks may, by the file's device and inode.
    std::optional<LockHolder> LockHolderNow() override {
        struct flock lock = WholeFile(F_WRLCK);
        if (::fcntl(fd_, F_OFD_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) {
            return std::nullopt;
        }
        std::int64_t pid = lock.l_pid;
        struct stat st {};
        // l_pid is -1 for a lock on an open file description, and only then is /proc/locks
        // searched.
        if (pid <= 0 && ::fstat(fd_, &st) == 0) {
            pid = PidInProcLocks(st);
        }
        // A lock whose holder cannot be named gives the same empty answer as no lock, so
        // LockedElsewhere is the call that tells whether one exists.
        if (pid <= 0) {
            return std::nullopt;
        }
        return LockHolder{pid, ProcessName(pid)};
    }

    // fd_ is cleared before the close so that the destructor cannot close the number again after
    // another open has reused it. Linux frees the descriptor even when close reports an error, so
    // a failed close must not be repeated; the false tells of a late write error.
    bool Close() override {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Takes over the descriptor and turns a failed open into null, so callers can pass the result of
// open straight in.
std::unique_ptr<File> Adopt(int fd) {
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<PosixFile>(fd);
}

std::unique_ptr<File> OpenWith(const std::string& path, int flags, mode_t mode = 0) {
    return Adopt(::open(path.c_str(), flags | O_CLOEXEC, mode));
}

// Takes over dir and closes it. The sort is by byte value, which gives PathResolver::MatchEntry
// the order in which its first match is defined. A read error ends the list like the end of the
// directory.
std::vector<std::string> ListOpen(DIR* dir) {
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Opening "." makes a new open file description that starts at the first entry. A duplicate of
// directoryFd would share its position, and a second listing would find nothing left to read.
std::vector<std::string> ListDirectoryAt(int directoryFd) {
    // fdopendir takes the descriptor it is given, and reads on from its position.
    const int copy = ::openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (dir == nullptr) {
        // When fdopendir fails, the descriptor is still ours to close; when it succeeds, closedir
        // in ListOpen closes it.
        if (copy >= 0) {
            ::close(copy);
        }
        return {};
    }
    return ListOpen(dir);
}

namespace {

class PosixDirectory final : public Directory {
public:
    explicit PosixDirectory(int fd) : fd_(fd) {}
    ~PosixDirectory() override { ::close(fd_); }

    // The caller owns the duplicate and must close it; -1 on failure.
    int NewDescriptor() const override { return ::fcntl(fd_, F_DUPFD_CLOEXEC, 0); }
    // A copy would close the same descriptor a second time.
    PosixDirectory(const PosixDirectory&) = delete;
    PosixDirectory& operator=(const PosixDirectory&) = delete;

    std::vector<std::string> List() override { return ListDirectoryAt(fd_); }

    EntryKind Kind(const std::string& name) override {
        struct stat st {};
        if (::fstatat(fd_, name.c_str(), &st, 0) != 0) {
            // The first call follows links and fails on a dangling one. The second looks at the
            // link itself, so a dangling link is Other and its name counts as taken.
            return ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? EntryKind::Other
                                                                               : EntryKind::None;
        }
        return KindOf(st);
    }

    // Unlike Kind, this describes a link itself and not what it points to.
    std::optional<FileIdentity> Identity(const std::string& name) override {
        struct stat st {};
        if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            return std::nullopt;
        }
        return IdentityOf(st);
    }

    std::unique_ptr<File> OpenRead(const std::string& name) override {
        return OpenRegular(name, O_RDONLY);
    }
    std::unique_ptr<File> OpenReadWrite(const std::string& name) override {
        return OpenRegular(name, O_RDWR);
    }
    std::unique_ptr<File> CreateExclusive(const std::string& name) override {
        // O_EXCL with O_CREAT never follows a link at the last component.
        return Adopt(::openat(fd_, name.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    }
    bool Remove(const std::string& name) override { return ::unlinkat(fd_, name.c_str(), 0) == 0; }
    // Replaces an existing `to` in one step, where Link leaves it alone and answers Exists.
    bool Rename(const std::string& from, const std::string& to) override {
        return ::renameat(fd_, from.c_str(), fd_, to.c_str()) == 0;
    }
    LinkStatus Link(const std::string& from, const std::string& to) override {
        if (::linkat(fd_, from.c_str(), fd_, to.c_str(), 0) == 0) {
            return LinkStatus::Linked;
        }
        switch (errno) {
        case EEXIST:
            return LinkStatus::Exists;
        case EPERM: // what vfat answers
        case EOPNOTSUPP:
        case ENOSYS:
            return LinkStatus::Unsupported;
        default:
            return LinkStatus::Failed;
        }
    }
    // Makes changes to the directory's entries durable, such as a create or a rename; syncing the
    // file alone does not promise that.
    bool Sync() override { return ::fsync(fd_) == 0; }

private:
    // O_NONBLOCK so that a FIFO put in a file's place cannot hold the open; for a regular file
    // the flag changes nothing.
    std::unique_ptr<File> OpenRegular(const std::string& name, int flags) {
        auto file = Adopt(::openat(fd_, name.c_str(), flags | O_NONBLOCK | O_CLOEXEC));
        if (!file) {
            return nullptr;
        }
        // The check is made on the opened descriptor, not on the name, so the file examined is the
        // one returned even if the name is changed meanwhile. On a refusal the unique_ptr closes
        // it.
        const auto info = file->Info();
        if (!info || info->kind != EntryKind::File) {
            return nullptr;
        }
        return file;
    }

    int fd_;
};

int OpenTemporary() {
    const char* dir = std::getenv("TMPDIR");
    const std::string base = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    // O_TMPFILE takes a directory and makes a file with no name in it, which vanishes when its
    // last descriptor is closed.
    const int fd = ::open(base.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        return fd;
    }
    // A file system without unnamed files: a named one, unlinked at once.
    std::string name = base + "/kbl-XXXXXX";
    // mkostemp writes the chosen name over the X's, so name must be writable, and the unlink needs
    // the result. The open descriptor keeps the file alive after that.
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) {
        ::unlink(name.c_str());
    }
    return named;
}

class PosixFileSystem final : public FileSystem {
public:
    // Unlike PosixDirectory::OpenRead, this does not insist on a regular file; opening a FIFO here
    // waits until a writer opens it.
    std::unique_ptr<File> OpenRead(const std::string& path) override {
        return OpenWith(path, O_RDONLY);
    }
    std::unique_ptr<File> OpenReadWrite(const std::string& path) override {
        return OpenWith(path, O_RDWR);
    }
    std::unique_ptr<File> CreateExclusive(const std::string& path) override {
        return OpenWith(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    }
    bool Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0; }
    bool Rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    bool MakeDirectory(const std::string& path) override {
        return ::mkdir(path.c_str(), 0700) == 0;
    }
    bool RemoveEmptyDirectory(const std::string& path) override {
        return ::rmdir(path.c_str()) == 0; // never follows a link, never removes anything else
    }

    EntryKind Kind(const std::string& path) override {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            return ::lstat(path.c_str(), &st) == 0 ? EntryKind::Other : EntryKind::None;
        }
        return KindOf(st);
    }

    std::vector<std::string> List(const std::string& directory) override {
        DIR* dir = ::opendir(directory.c_str());
        // A directory that cannot be opened looks the same as an empty one.
        return dir != nullptr ? ListOpen(dir) : std::vector<std::string>{};
    }

    std::unique_ptr<Directory> OpenDirectory(const std::string& path) override {
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return nullptr;
        }
        return std::make_unique<PosixDirectory>(fd);
    }

    std::unique_ptr<File> CreateTemporary() override { return Adopt(OpenTemporary()); }

    std::unique_ptr<File> OpenStandardInput() override {
        // A duplicate, so closing the File leaves descriptor 0 open. The two share one read
        // position.
        return Adopt(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
    }
};

} // namespace

FileSystem& SystemFileSystem() {
    // Built on the first call, and the reference stays good until the program exits.
    static PosixFileSystem fs;
    return fs;
}

} // namespace kbl
