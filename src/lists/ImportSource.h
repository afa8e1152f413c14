#pragma once

// The import file of one run, opened once before the busy flag is taken; both passes read this
// one open file, so a list replaced between them cannot be read half old, half new.

#include "ArchiveList.h"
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
        Unpacking,  // an archive whose list could not be taken: see `unpacked`
    };
    Status status = Status::CannotOpen;
    std::unique_ptr<File> file; // when Ok
    int error = 0;              // the system's reason (an errno) when CannotOpen or CannotRead
    // What was inside when the list came in an archive or compressed (status Ok or Unpacking).
    UnpackedList unpacked;
};

// Whether the name can stand for an import file at all: a regular file, or a pipe or FIFO
// unless `pipes` is false.
[[nodiscard]] bool MayBeImportFile(FileSystem& fs, const std::string& path, bool pipes = true);

// A regular file is read as it is. A pipe or FIFO can be read only once, and whoever writes it
// decides when it ends: it is read to its end now, into a private temporary file that the
// passes then read, so that no wait on a writer ever happens while the flag is held. Without
// `pipes`, a FIFO is NotAnImportFile and never opened: opening one waits for a writer.
// A list in an archive or compressed is copied out the same way (see UnpackList); `member`
// names the file to take from an archive of several.
ImportSource OpenImportSource(FileSystem& fs, const std::string& path, bool pipes = true,
                              const std::string& member = {});

// The same for the program's standard input.
ImportSource OpenStandardInputSource(FileSystem& fs, const std::string& member = {});

} // namespace kbl
