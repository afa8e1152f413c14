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
    std::vector<char> buffer(64 * 1024);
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

// What the open file really is decides, not what its name said a moment before.
ImportSource Take(FileSystem& fs, std::unique_ptr<File> file) {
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

ImportSource OpenImportSource(FileSystem& fs, const std::string& path, bool pipes) {
    // Devices are never opened: opening one can do things (a tape rewinds, a terminal waits).
    if (!MayBeImportFile(fs, path, pipes)) {
        return {ImportSource::Status::NotAnImportFile, nullptr};
    }
    return Take(fs, fs.OpenRead(path));
}

ImportSource OpenStandardInputSource(FileSystem& fs) {
    return Take(fs, fs.OpenStandardInput());
}

} // namespace kbl
