#pragma once

// Reads the import file line by line with the host's text-file rules: a line ends at CR (an LF
// right after it belongs to the line end) or at an LF alone; the file ends at its physical end
// or at the first CTRL-Z; a line keeps its first 255 bytes and the rest up to its end is
// skipped. Memory stays at one buffer and one line, whatever the file holds.

#include "platform/FileSystem.h"

#include <string>
#include <vector>

namespace kbl {

class ImportFileReader {
public:
    static constexpr std::size_t kMaxLine = 255;

    explicit ImportFileReader(File& file, std::size_t bufferSize = 64 * 1024);

    // True at the end of the file. False when a read fails here: the next ReadLine reports it.
    bool AtEnd();
    // Fills line with the next line; false on a read failure.
    bool ReadLine(std::string& line);

private:
    enum class Fill { Data, End, Failed };
    Fill Refill();

    File& file_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool ended_ = false;
};

} // namespace kbl
