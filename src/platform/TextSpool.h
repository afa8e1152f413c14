#pragma once

#include "platform/FileSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kbl {

// Text kept to be written later: in memory while it is small, and beyond that in a private
// temporary file, so that a million rows cost a file, not a million strings. If the file
// cannot be had or fills up, the rest stays in memory; nothing appended is ever dropped.
class TextSpool {
public:
    static constexpr std::size_t kInMemoryAtMost = 1 << 20;

    explicit TextSpool(FileSystem& fs) : fs_(fs) {}

    void Append(std::string_view text);

    // Hands everything kept to `write`, in order, in pieces, and empties the spool. False when
    // the temporary file could not be read back; what came before that was handed over.
    [[nodiscard]] bool Drain(const std::function<void(std::string_view)>& write);

private:
    void Spill();

    FileSystem& fs_;
    std::string memory_;
    std::unique_ptr<File> file_;
    std::uint64_t inFile_ = 0;
    bool fileFailed_ = false;
};

} // namespace kbl
