/*
 * Writes to both streams and keeps only the first error; once that is EPIPE, Put drops further
 * standard output while standard error is still written.
 */
#include "Output.h"

#include <cerrno>
#include <cstring>

namespace kbl::cli {

void Output::Put(std::FILE* stream, std::string_view text) {
    if (stream == out_ && readerGone()) {
        return; // nobody reads it: writing on only makes the same error again
    }
    // Cleared so that Note cannot pick up an older call's errno; if it stays 0, Note records EIO.
    errno = 0;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stream) != text.size()) {
        Note();
    }
}

void Output::Flush(std::FILE* stream) {
    errno = 0;
    if (std::fflush(stream) != 0) {
        Note();
    }
}

bool Output::Finish() {
    Flush(out_);
    // Read before fclose, after which the stream may not be touched.
    const bool broken = std::ferror(out_) != 0;
    errno = 0;
    if (std::fclose(out_) != 0 || broken) {
        Note();
    }
    Flush(err_);
    if (std::ferror(err_) != 0) {
        Note();
    }
    return error_ == 0;
}

std::string Output::reason() const {
    return std::strerror(error_);
}

} // namespace kbl::cli
