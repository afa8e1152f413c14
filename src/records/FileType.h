#pragma once

// The character set a list is declared in: the window's "Filetype" item, or kbl-import's
// --filetype. "DOS ASCII" and "WINDOWS ANSI" keep their rule (a first "W" means Windows text,
// anything else DOS text); "UTF-8" is Unicode text, and the list can be asked to say itself.

#include "CodePage.h"

#include <optional>
#include <string_view>
#include <vector>

namespace kbl {

enum class FileType { Dos, Windows, Utf8, Auto };

// "dos", "windows", "utf-8", "auto": the names of kbl-import's --filetype, and how the choice
// of auto is told.
std::string_view FileTypeName(FileType type);
std::optional<FileType> FileTypeFromName(std::string_view name);
// Every type in the order of the window's list.
const std::vector<FileType>& FileTypes();

// The window's item for a type ("DOS ASCII", ...), and the type of an item's text.
std::string_view FileTypeItem(FileType type);
FileType FileTypeOf(std::string_view fileTypeText);

// The set a list of that type is read in; Auto, not yet resolved, reads as DOS text.
TextSet SetOf(FileType type);
FileType FileTypeFor(TextSet set);
TextSet FileTypeSet(std::string_view fileTypeText);

} // namespace kbl
