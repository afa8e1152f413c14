#pragma once

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

namespace kbl::cli {

// Everything kbl-import writes to its standard output and standard error goes through here. A
// write that fails (a full disk, a reader that went away) is noted with its reason and the run
// goes on to its ordinary end; Finish then tells whether everything really went out.
class Output {
public:
    Output(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

    void Out(std::string_view text) { Put(out_, text); }
    void Err(std::string_view text) { Put(err_, text); }
    void FlushOut() { Flush(out_); }
    void FlushErr() { Flush(err_); }

    // Flushes both streams and closes the standard output, the last step at which a failure
    // can still show; false when anything written did not go out.
    [[nodiscard]] bool Finish();

    // Output lost on the way here, for a reason of its own (an errno value).
    void NoteFailure(int error) {
        if (error_ == 0) {
            error_ = error;
        }
    }

    bool failed() const { return error_ != 0; }
    // The reader of the output went away (EPIPE): not a failure to say, only a reason to stop.
    bool readerGone() const { return error_ == EPIPE; }
    // The first failure's reason, in the system's words ("No space left on device").
    std::string reason() const;

private:
    void Put(std::FILE* stream, std::string_view text);
    void Flush(std::FILE* stream);
    void Note() { NoteFailure(errno != 0 ? errno : EIO); }

    std::FILE* out_;
    std::FILE* err_;
    int error_ = 0;
};

} // namespace kbl::cli
