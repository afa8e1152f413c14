#pragma once

// Maps the DOS-style names of the host's world ('C:\KOBRAN\FAREAS.KBN') onto this system's
// files. A name is first taken exactly as given; only when that names nothing do the DOS rules
// apply: '\' and '/' separate components, a component matches an entry of the same name, or else
// the first entry (in byte order) whose DOS form (spaces removed, upper-cased) equals its DOS
// form, and a leading drive letter resolves through the drive table. Entry names are UTF-8, so
// a name in UTF-8 is upper-cased by the full Unicode rules: 'ärger.txt' finds 'ÄRGER.TXT'.

#include "FileSystem.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

// Drive letter (upper case) to the directory that stands for its root.
using DriveMap = std::map<char, std::string>;

class PathResolver {
public:
    PathResolver(FileSystem& fs, DriveMap drives) : fs_(fs), drives_(std::move(drives)) {}

    // The existing entry the name stands for, or nothing.
    std::optional<std::string> Resolve(std::string_view name) const;

    FileSystem& fs() const { return fs_; }
    const DriveMap& drives() const { return drives_; }

    static std::string DosForm(std::string_view component);

    // Of a directory's entries (in byte order), the one a component names: the entry of that
    // very name, else the first whose DOS form equals the component's.
    static std::optional<std::string> MatchEntry(const std::vector<std::string>& names,
                                                 std::string_view component);

private:
    std::optional<std::string> ResolveDos(std::string_view name) const;

    FileSystem& fs_;
    DriveMap drives_;
};

// Whether the name starts with a drive letter and a colon ('C:').
bool HasDriveLetter(std::string_view name);
inline bool IsPathSeparator(char c) {
    return c == '\\' || c == '/';
}

// Surrounding 0x20 bytes removed.
std::string_view TrimSpaces(std::string_view s);

} // namespace kbl
