#pragma once

// The import file of one run, opened once before the busy flag is taken; both passes read this
// one open file, so a list replaced between them cannot be read half old, half new.

#include "FileSystem.h"

#include <memory>
#include <string>

namespace kbl {

struct ImportSource {
    enum class Status {
        Ok,
        NotAnImportFile, // a directory, a device, a socket: nothing a list can be read from
        CannotOpen,
        CannotRead, // a pipe's contents could not be taken
    };
    Status status = Status::CannotOpen;
    std::unique_ptr<File> file; // when Ok
    int error = 0;              // the system's reason (an errno) when CannotOpen or CannotRead
};

// Whether the name can stand for an import file at all: a regular file, or a pipe or FIFO
// unless `pipes` is false.
[[nodiscard]] bool MayBeImportFile(FileSystem& fs, const std::string& path, bool pipes = true);

// A regular file is read as it is. A pipe or FIFO can be read only once, and whoever writes it
// decides when it ends: it is read to its end now, into a private temporary file that the
// passes then read, so that no wait on a writer ever happens while the flag is held. Without
// `pipes`, a FIFO is NotAnImportFile and never opened: opening one waits for a writer.
ImportSource OpenImportSource(FileSystem& fs, const std::string& path, bool pipes = true);

// The same for the program's standard input.
ImportSource OpenStandardInputSource(FileSystem& fs);

} // namespace kbl
