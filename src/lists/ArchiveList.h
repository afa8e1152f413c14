#pragma once

// Lists as networks ship them: zipped (FILEBONE.ZIP), in a 7z or tar archive, or compressed
// whole with gzip, xz or bzip2. What the content is decides, never the name: a plain text
// file is no archive, whatever it is called. The list inside is copied out, before the busy
// flag is taken, into a private temporary file that the passes then read like any list.

#include "FileSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kbl {

// The most an unpacked list may take: far beyond any area list, and a bomb stops here.
inline constexpr std::uint64_t kUnpackedListMax = 256ull << 20;

struct UnpackedList {
    enum class Status {
        NotAnArchive, // read the file as it is
        Ok,           // `file` holds the list, `member` names it
        NeedsMember,  // several files inside and no member named: `members` lists them
        NoSuchMember, // the member named is not inside: `members` lists what is
        Empty,        // an archive without a file
        Corrupt,      // recognised, but cannot be read to the end
        TooLarge,     // more than kUnpackedListMax
        NoSpace,      // more than the temporary folder has free
        CannotCopy,   // the temporary file could not be made or written
    };
    Status status = Status::NotAnArchive;
    std::unique_ptr<File> file;
    std::string member; // inside the archive; empty for a stream compressed whole
    std::vector<std::string> members;
};

// `file` is read from its start; on NotAnArchive it is left at its start for the passes.
// `member` (empty: none named) picks one of several files. The copy stops at `limit` bytes and
// at the free space of the temporary folder ($TMPDIR, else /tmp).
// Whether the file starts as a packed list would (the signatures of the packings UnpackList
// reads), from one read of its start; leaves it at its start.
bool LooksPacked(File& file);

UnpackedList UnpackList(FileSystem& fs, File& file, const std::string& member,
                        std::uint64_t limit = kUnpackedListMax);

} // namespace kbl
