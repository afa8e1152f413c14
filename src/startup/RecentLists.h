#pragma once

// The lists the window imported or previewed last, kept in the settings file's own section
// after the start-up settings, the latest first:
//
//     [recent]
//     list = "/home/sysop/lists/fido areas.txt"
//     list = "/home/sysop/lists/filegate.zip"
//
// Each name is bytes as the file system spells it. The start-up reader passes over the
// section (WithoutRecentLists), and a section this reader cannot make sense of holds no lists
// rather than stopping either program: the window writes it anew at its next import.

#include "FileSystem.h"
#include "SettingsFile.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

inline constexpr std::string_view kRecentListsSection = "recent";
inline constexpr std::string_view kRecentListKey = "list";
inline constexpr std::size_t kRecentListsKept = 8;

// The text with every line of a [recent] section blank, so that the lines around them keep
// their numbers.
std::string WithoutRecentLists(std::string_view text);
// The lists a settings file's text holds, in order.
std::vector<std::string> RecentListsIn(std::string_view text);
// The text with its [recent] sections replaced by one at the end holding `lists` (none for
// no lists), every other line kept.
std::string WithRecentLists(std::string_view text, const std::vector<std::string>& lists);

// Whether the settings file can keep that name: one with a line break or other control byte,
// or with both kinds of quote, would not read back the same.
bool KeepsAsRecentList(std::string_view list);
// The lists with `list` first, an earlier place of it dropped, and at most kRecentListsKept.
std::vector<std::string> WithRecentList(std::vector<std::string> lists, const std::string& list);

// The lists of the settings file at `path`; none when it is missing or cannot be read.
std::vector<std::string> ReadRecentLists(FileSystem& fs, const std::string& path);
// Writes them into the settings file of that location with SaveHostDir's care, the start-up
// settings and every comment kept.
SaveOutcome SaveRecentLists(const SettingsLocation& location, const std::vector<std::string>& lists,
                            FileSystem& fs = SystemFileSystem());

} // namespace kbl
