#pragma once

// Reads the import file line by line with the host's text-file rules: a line ends at CR (an LF
// right after it belongs to the line end) or at an LF alone; the file ends at its physical end
// or at the first CTRL-Z; a line keeps its first 255 bytes and the rest up to its end is
// skipped. Memory stays at one buffer and one line, whatever the file holds.

#include "FileSystem.h"
#include "ShortText.h"

#include <string>
#include <vector>

namespace kbl {

class ImportFileReader {
public:
    static constexpr std::size_t kMaxLine = kShortTextMax;

    enum class Next { Line, End, Failed };

    explicit ImportFileReader(File& file, std::size_t bufferSize = std::size_t{64} * 1024,
                              std::size_t maxLine = kMaxLine);

    // Line: `line` holds the next line. End: the file has no more lines. Failed: a read failed;
    // every later call answers Failed too, so a failure is never mistaken for the end or
    // skipped over by reading again.
    [[nodiscard]] Next Read(std::string& line);
    // The line last read was longer than the most a line keeps; its rest was skipped.
    bool lineCut() const { return lineCut_; }

private:
    enum class Fill { Data, End, Failed };
    Fill Refill();
    Next ReadRest(std::string& line);

    File& file_;
    std::vector<char> buffer_;
    std::size_t maxLine_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    bool lineCut_ = false;
};

} // namespace kbl
