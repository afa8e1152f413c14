#pragma once

namespace kbl {

// Why a destination's directory was not made (see DirectoryCreator); DirProblemText says it.
enum class DirProblem {
    None,
    DriveNotMapped,  // a drive letter the drive table does not hold
    NoHostDirectory, // a path without a drive, and no host directory to put it under
    PlaceMissing,    // the drive's or the host directory cannot be opened
    DotComponent,    // a . or .. component
    LeavesPlace,     // a path from the root without a drive: it would leave the host directory
    InvalidName,     // a control character, or a byte the code page has no character for
    SymbolicLink,    // a component is a symbolic link
    NotADirectory,   // a component is a file (or anything but a directory)
    CannotCreate,    // mkdir or opening failed; error says why
    HostFile,        // the host directory itself, or a name the host or KBL keeps there
};

} // namespace kbl
