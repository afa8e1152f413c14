/*
 * Collects appended text in memory and moves it to the end of a temporary file each time 1 MiB has
 * gathered, so the file holds the older text and memory the newer. Drain relies on that split: it
 * replays the file, then memory, and resets everything for reuse. A failed spill keeps later text
 * in memory until then.
 */
#include "platform/TextSpool.h"

#include <algorithm>
#include <vector>

namespace kbl {

void TextSpool::Append(std::string_view text) {
    memory_.append(text);
    if (memory_.size() >= kInMemoryAtMost && !fileFailed_) {
        Spill();
    }
}

void TextSpool::Spill() {
    if (!file_) {
        file_ = fs_.CreateTemporary();
        if (!file_) {
            fileFailed_ = true;
            return;
        }
    }
    std::size_t done = 0;
    while (done < memory_.size()) {
        const std::ptrdiff_t n = file_->Write(memory_.data() + done, memory_.size() - done);
        if (n <= 0) {
            fileFailed_ = true; // the file holds what was written; the rest stays here
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    inFile_ += done;
    // Only what the file took leaves memory: if 600,000 of 1,048,576 bytes were written, the last
    // 448,576 stay and still follow the file's text.
    memory_.erase(0, done);
}

bool TextSpool::Drain(const std::function<void(std::string_view)>& write) {
    bool read = true;
    if (file_ && inFile_ > 0) {
        read = file_->Seek(0);
        std::vector<char> buffer(64 * 1024);
        for (std::uint64_t left = inFile_; read && left > 0;) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
            const std::ptrdiff_t n = file_->Read(buffer.data(), want);
            if (n <= 0) {
                read = false;
                break;
            }
            write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
            left -= static_cast<std::uint64_t>(n);
        }
    }
    if (read && !memory_.empty()) {
        write(memory_);
    }
    memory_.clear();
    file_.reset();
    inFile_ = 0;
    fileFailed_ = false;
    return read;
}

} // namespace kbl
