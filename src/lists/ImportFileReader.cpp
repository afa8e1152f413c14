/*
 * Turns blocks of bytes into lines of limited length. Read first settles whether another line
 * exists, then ReadRest collects it over as many blocks as it spans. Both get their bytes through
 * Refill, which reads the file again once pos_ has reached len_ and remembers an end or a failure.
 */
#include "ImportFileReader.h"

#include <algorithm>

namespace kbl {

namespace {
constexpr char kCtrlZ = 0x1A;

bool EndsLine(char c) {
    return c == '\r' || c == '\n' || c == kCtrlZ;
}
} // namespace

ImportFileReader::ImportFileReader(File& file, std::size_t bufferSize, std::size_t maxLine)
    : file_(file), buffer_(std::max<std::size_t>(bufferSize, 1)), maxLine_(maxLine) {}

ImportFileReader::Fill ImportFileReader::Refill() {
    if (failed_) {
        return Fill::Failed;
    }
    if (pos_ < len_) {
        return Fill::Data;
    }
    // After a CTRL-Z len_ equals pos_, so the buffer looks used up; this test keeps Refill from
    // reading on behind it.
    if (ended_) {
        return Fill::End;
    }
    const std::ptrdiff_t n = file_.Read(buffer_.data(), buffer_.size());
    if (n < 0) {
        failed_ = true;
        return Fill::Failed;
    }
    pos_ = 0;
    len_ = static_cast<std::size_t>(n);
    if (n == 0) {
        ended_ = true;
        return Fill::End;
    }
    return Fill::Data;
}

ImportFileReader::Next ImportFileReader::Read(std::string& line) {
    line.clear();
    lineCut_ = false;
    const Fill fill = Refill();
    if (fill == Fill::Failed) {
        return Next::Failed;
    }
    // Tested before a line is begun, so a line end at the very end of the file adds no empty line:
    // "a\r\n" is one line.
    if (fill == Fill::End || buffer_[pos_] == kCtrlZ) {
        ended_ = true;
        len_ = pos_; // nothing behind a CTRL-Z is read
        return Next::End;
    }
    return ReadRest(line);
}

// The line that starts at pos_, which holds a byte of it.
ImportFileReader::Next ImportFileReader::ReadRest(std::string& line) {
    for (;;) {
        const Fill fill = Refill();
        if (fill == Fill::Failed) {
            return Next::Failed;
        }
        if (fill == Fill::End) {
            return Next::Line;
        }
        const char* begin = buffer_.data() + pos_;
        const char* end = buffer_.data() + len_;
        const char* stop = std::find_if(begin, end, EndsLine);
        // With 250 of 255 bytes kept and a piece of 10, room is 5: five bytes are added, lineCut_
        // is set, and pos_ still passes all 10.
        const std::size_t room = maxLine_ - std::min(maxLine_, line.size());
        const auto length = static_cast<std::size_t>(stop - begin);
        lineCut_ = lineCut_ || length > room;
        line.append(begin, std::min(room, length));
        pos_ += static_cast<std::size_t>(stop - begin);
        if (stop == end) {
            continue;
        }
        if (*stop == kCtrlZ) {
            ended_ = true;
            len_ = pos_;
            return Next::Line;
        }
        ++pos_;
        if (*stop == '\r') {
            // The LF may be the first byte of the next block, so the buffer is refilled before
            // looking; otherwise it would count as an empty line.
            const Fill next = Refill();
            if (next == Fill::Failed) {
                return Next::Failed;
            }
            if (next == Fill::Data && buffer_[pos_] == '\n') {
                ++pos_;
            }
        }
        return Next::Line;
    }
}

} // namespace kbl
