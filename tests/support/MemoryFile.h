/*
 * Serves a string's bytes through the File interface from one position that Read and Seek share.
 * Read moves it forward, Seek sets it, and the calls that would change the data report failure, so
 * the string keeps its content.
 */
#pragma once

#include "FileSystem.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace kbl::test {

// A read-only file over a string, handing out at most `chunk` bytes per read so buffer
// boundaries fall everywhere.
class MemoryFile : public File {
public:
    explicit MemoryFile(std::string data, std::size_t chunk = SIZE_MAX)
        : data_(std::move(data)), chunk_(chunk) {}
    std::ptrdiff_t Read(void* buffer, std::size_t size) override {
        // pos_ never passes data_.size(), so the subtraction cannot wrap. With 10 bytes, a chunk
        // of 4 and requests for 8, reads give 4, 4, 2, then 0 at the end.
        const std::size_t n = std::min({size, chunk_, data_.size() - pos_});
        std::memcpy(buffer, data_.data() + pos_, n);
        pos_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }
    std::ptrdiff_t Write(const void*, std::size_t) override { return -1; }
    bool Seek(std::uint64_t offset) override {
        // An offset past the end lands on the end, and the next Read gives 0.
        pos_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, data_.size()));
        return true;
    }
    std::optional<std::uint64_t> Size() override { return data_.size(); }
    std::optional<FileInfo> Info() override { return FileInfo{EntryKind::File, {}}; }
    LockStatus LockExclusive() override { return LockStatus::Unsupported; }
    bool LockedElsewhere() override { return false; }
    bool Truncate(std::uint64_t) override { return false; }
    bool Sync() override { return true; }
    bool Close() override { return true; }

private:
    std::string data_;
    std::size_t chunk_;
    std::size_t pos_ = 0;
};

} // namespace kbl::test
