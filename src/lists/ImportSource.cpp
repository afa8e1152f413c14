#include "ImportSource.h"

#include <cerrno>
#include <vector>

namespace kbl {

namespace {

std::unique_ptr<File> CopyToTemporary(FileSystem& fs, File& pipe) {
    auto copy = fs.CreateTemporary();
    if (!copy) {
        return nullptr;
    }
    std::vector<char> buffer(std::size_t{64} * 1024);
    for (;;) {
        const std::ptrdiff_t n = pipe.Read(buffer.data(), buffer.size());
        if (n < 0 || (n > 0 && !WriteAll(*copy, {buffer.data(), static_cast<std::size_t>(n)}))) {
            return nullptr;
        }
        if (n == 0) {
            break;
        }
    }
    return copy->Seek(0) ? std::move(copy) : nullptr;
}

// A list that came in an archive is replaced by its copy; a plain one stays as it is.
ImportSource Unpacked(FileSystem& fs, ImportSource source, const std::string& member) {
    source.unpacked = UnpackList(fs, *source.file, member);
    switch (source.unpacked.status) {
    case UnpackedList::Status::NotAnArchive:
        return source;
    case UnpackedList::Status::Ok:
        (void)source.file->Close(); // read only: nothing to lose
        source.file = std::move(source.unpacked.file);
        return source;
    default:
        (void)source.file->Close();
        source.file.reset();
        source.status = ImportSource::Status::Unpacking;
        return source;
    }
}

// What the open file really is decides, not what its name said a moment before.
ImportSource TakeAsIs(FileSystem& fs, std::unique_ptr<File> file) {
    if (!file) {
        return {ImportSource::Status::CannotOpen, nullptr, errno};
    }
    const auto info = file->Info();
    if (!info) {
        return {ImportSource::Status::CannotRead, nullptr, errno};
    }
    if (info->kind == EntryKind::File) {
        return {ImportSource::Status::Ok, std::move(file)};
    }
    if (info->kind != EntryKind::Fifo) {
        return {ImportSource::Status::NotAnImportFile, nullptr};
    }
    errno = 0;
    auto copy = CopyToTemporary(fs, *file);
    const int error = errno;
    (void)file->Close(); // read only: nothing to lose
    if (!copy) {
        return {ImportSource::Status::CannotRead, nullptr, error};
    }
    return {ImportSource::Status::Ok, std::move(copy)};
}

} // namespace

bool MayBeImportFile(FileSystem& fs, const std::string& path, bool pipes) {
    const EntryKind kind = fs.Kind(path);
    return kind == EntryKind::File || (pipes && kind == EntryKind::Fifo);
}

ImportSource Take(FileSystem& fs, std::unique_ptr<File> file, const std::string& member) {
    ImportSource source = TakeAsIs(fs, std::move(file));
    return source.status == ImportSource::Status::Ok ? Unpacked(fs, std::move(source), member)
                                                     : std::move(source);
}

ImportSource OpenImportSource(FileSystem& fs, const std::string& path, bool pipes,
                              const std::string& member) {
    // Devices are never opened: opening one can do things (a tape rewinds, a terminal waits).
    if (!MayBeImportFile(fs, path, pipes)) {
        return {ImportSource::Status::NotAnImportFile, nullptr};
    }
    return Take(fs, fs.OpenRead(path), member);
}

ImportSource OpenStandardInputSource(FileSystem& fs, const std::string& member) {
    return Take(fs, fs.OpenStandardInput(), member);
}

} // namespace kbl
