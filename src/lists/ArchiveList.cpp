#include "ArchiveList.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cstdio>
#include <cstdlib>
#include <sys/statvfs.h>

namespace kbl {

namespace {

constexpr std::size_t kBlock = std::size_t{64} * 1024;

// The archive library reads through the file seam, so a failing device fails here as well.
// 7z reads its index at the end first, so the source seeks too.
struct Source {
    File& file;
    std::vector<char> buffer = std::vector<char>(kBlock);
    std::int64_t position = 0;
};

la_ssize_t ReadSource(struct archive* a, void* data, const void** block) {
    auto* source = static_cast<Source*>(data);
    const std::ptrdiff_t n = source->file.Read(source->buffer.data(), source->buffer.size());
    if (n < 0) {
        archive_set_error(a, EIO, "read failed");
        return -1;
    }
    *block = source->buffer.data();
    source->position += n;
    return n;
}

la_int64_t SeekSource(struct archive*, void* data, la_int64_t offset, int whence) {
    auto* source = static_cast<Source*>(data);
    std::int64_t target = offset;
    if (whence == SEEK_CUR) {
        target += source->position;
    } else if (whence == SEEK_END) {
        const auto size = source->file.Size();
        if (!size) {
            return ARCHIVE_FATAL;
        }
        target += static_cast<std::int64_t>(*size);
    }
    if (target < 0 || !source->file.Seek(static_cast<std::uint64_t>(target))) {
        return ARCHIVE_FATAL;
    }
    source->position = target;
    return target;
}

struct ArchiveCloser {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
using Archive = std::unique_ptr<struct archive, ArchiveCloser>;

// Archives of files first; a stream compressed whole is tried only when that finds none,
// with the raw format so that its one stream is the list. A plain file matches neither.
Archive OpenArchive(Source& source, bool whole) {
    Archive a(archive_read_new());
    if (!a) {
        return nullptr;
    }
    archive_read_support_filter_gzip(a.get());
    archive_read_support_filter_xz(a.get());
    archive_read_support_filter_bzip2(a.get());
    archive_read_support_filter_lzma(a.get());
    if (whole) {
        archive_read_support_format_raw(a.get());
    } else {
        archive_read_support_format_zip(a.get());
        archive_read_support_format_7zip(a.get());
        archive_read_support_format_tar(a.get());
    }
    archive_read_set_read_callback(a.get(), ReadSource);
    archive_read_set_seek_callback(a.get(), SeekSource);
    archive_read_set_callback_data(a.get(), &source);
    if (archive_read_open1(a.get()) != ARCHIVE_OK) {
        return nullptr;
    }
    return a;
}

std::uint64_t TemporaryFolderFree() {
    const char* tmp = std::getenv("TMPDIR");
    struct statvfs s {};
    if (::statvfs(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp", &s) != 0) {
        return UINT64_MAX; // unknown: the size limit alone applies
    }
    return static_cast<std::uint64_t>(s.f_bavail) * s.f_frsize;
}

// Copies the entry the archive stands at into a new temporary file.
UnpackedList::Status CopyEntry(FileSystem& fs, struct archive* a, std::uint64_t limit,
                               std::unique_ptr<File>& out) {
    const std::uint64_t room = TemporaryFolderFree();
    out = fs.CreateTemporary();
    if (!out) {
        return UnpackedList::Status::CannotCopy;
    }
    std::vector<char> buffer(kBlock);
    std::uint64_t copied = 0;
    for (;;) {
        const la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
        if (n < 0) {
            return UnpackedList::Status::Corrupt;
        }
        if (n == 0) {
            break;
        }
        copied += static_cast<std::uint64_t>(n);
        if (copied > limit) {
            return UnpackedList::Status::TooLarge;
        }
        if (copied > room) {
            return UnpackedList::Status::NoSpace;
        }
        if (!WriteAll(*out, {buffer.data(), static_cast<std::size_t>(n)})) {
            return UnpackedList::Status::CannotCopy;
        }
    }
    return out->Seek(0) ? UnpackedList::Status::Ok : UnpackedList::Status::CannotCopy;
}

UnpackedList Finish(UnpackedList result, UnpackedList::Status status) {
    result.status = status;
    if (status != UnpackedList::Status::Ok) {
        result.file.reset();
    }
    return result;
}

// An archive of files: its regular files' names first, then the one wanted copied out.
UnpackedList FromArchiveOfFiles(FileSystem& fs, File& file, const std::string& member,
                                std::uint64_t limit, UnpackedList result) {
    if (!file.Seek(0)) {
        return Finish(std::move(result), UnpackedList::Status::Corrupt);
    }
    Source source{file};
    Archive a = OpenArchive(source, false);
    if (!a) {
        return Finish(std::move(result), UnpackedList::Status::Corrupt);
    }
    const std::string wanted =
        member.empty() && result.members.size() == 1 ? result.members[0] : member;
    struct archive_entry* entry = nullptr;
    // A warning still gives the entry, as it did when the members were listed.
    for (int r = archive_read_next_header(a.get(), &entry); r == ARCHIVE_OK || r == ARCHIVE_WARN;
         r = archive_read_next_header(a.get(), &entry)) {
        if (archive_entry_filetype(entry) == AE_IFREG && wanted == archive_entry_pathname(entry)) {
            if (archive_entry_size_is_set(entry) &&
                static_cast<std::uint64_t>(archive_entry_size(entry)) > limit) {
                return Finish(std::move(result), UnpackedList::Status::TooLarge);
            }
            result.member = wanted;
            const UnpackedList::Status copied = CopyEntry(fs, a.get(), limit, result.file);
            return Finish(std::move(result), copied);
        }
    }
    return Finish(std::move(result), UnpackedList::Status::Corrupt);
}

} // namespace

bool LooksPacked(File& file) {
    // zip (a file, an empty archive), gzip, xz, 7z, lzma
    static constexpr std::string_view kSignatures[] = {
        {"PK\x03\x04", 4},         {"PK\x05\x06", 4},
        {"\x1f\x8b", 2},           {"\xfd\x37\x7a\x58\x5a\x00", 6},
        {"7z\xbc\xaf\x27\x1c", 6}, {"\x5d\x00\x00", 3}};
    // One read: a plain list costs the passes no more than that.
    char head[512] = {};
    const std::ptrdiff_t n = file.Seek(0) ? file.Read(head, sizeof head) : -1;
    (void)file.Seek(0);
    if (n <= 0) {
        return false;
    }
    const std::string_view start(head, static_cast<std::size_t>(n));
    for (const std::string_view signature : kSignatures) {
        if (start.substr(0, signature.size()) == signature) {
            return true;
        }
    }
    // bzip2: "BZh", the block size digit, then the first block's magic, so that a list whose
    // first tag happens to start with BZh stays a list.
    if (start.size() >= 10 && start.substr(0, 3) == "BZh" && start[3] >= '1' && start[3] <= '9' &&
        start.substr(4, 6) == std::string_view("\x31\x41\x59\x26\x53\x59", 6)) {
        return true;
    }
    return start.size() >= 262 && start.substr(257, 5) == "ustar";
}

UnpackedList UnpackList(FileSystem& fs, File& file, const std::string& member,
                        std::uint64_t limit) {
    UnpackedList result;
    if (!LooksPacked(file)) {
        return result; // NotAnArchive, at its start
    }
    {
        Source source{file};
        Archive a = OpenArchive(source, false);
        struct archive_entry* entry = nullptr;
        const int first = a ? archive_read_next_header(a.get(), &entry) : ARCHIVE_FATAL;
        if (first == ARCHIVE_OK || first == ARCHIVE_WARN) {
            int r = first;
            while (r == ARCHIVE_OK || r == ARCHIVE_WARN) {
                if (archive_entry_filetype(entry) == AE_IFREG) {
                    result.members.emplace_back(archive_entry_pathname(entry));
                }
                r = archive_read_next_header(a.get(), &entry);
            }
            if (r != ARCHIVE_EOF) {
                return Finish(std::move(result), UnpackedList::Status::Corrupt);
            }
            if (result.members.empty()) {
                return Finish(std::move(result), UnpackedList::Status::Empty);
            }
            const bool named = !member.empty();
            if (!named && result.members.size() > 1) {
                return Finish(std::move(result), UnpackedList::Status::NeedsMember);
            }
            if (named && std::find(result.members.begin(), result.members.end(), member) ==
                             result.members.end()) {
                result.member = member;
                return Finish(std::move(result), UnpackedList::Status::NoSuchMember);
            }
            return FromArchiveOfFiles(fs, file, member, limit, std::move(result));
        }
        if (a && archive_format(a.get()) != 0) {
            // An archive that ends before its first file is empty; any other head is bad.
            return Finish(std::move(result), first == ARCHIVE_EOF ? UnpackedList::Status::Empty
                                                                  : UnpackedList::Status::Corrupt);
        }
    }
    // A stream compressed whole: the raw format reads it when a compression filter took it.
    if (!file.Seek(0)) {
        return Finish(std::move(result), UnpackedList::Status::Corrupt);
    }
    Source source{file};
    Archive a = OpenArchive(source, true);
    struct archive_entry* entry = nullptr;
    if (!a || archive_read_next_header(a.get(), &entry) != ARCHIVE_OK ||
        archive_filter_count(a.get()) < 2) {
        // It starts as a packed list does, but the library cannot read even that much.
        return Finish(std::move(result), UnpackedList::Status::Corrupt);
    }
    const UnpackedList::Status copied = CopyEntry(fs, a.get(), limit, result.file);
    return Finish(std::move(result), copied);
}

} // namespace kbl
