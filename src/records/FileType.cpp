/*
 * Translates between a list's declared type, its command-line name, its window text and the
 * character set it is read in. One table serves the name and item lookups, while FileTypeOf has
 * its own rule for reading an item's text back.
 */
#include "FileType.h"

#include "OptionLists.h"

#include <array>

namespace kbl {

namespace {

struct Named {
    FileType type;
    std::string_view name;
    std::string_view item;
};
constexpr std::array<Named, 4> kNames{{{FileType::Dos, "dos", kFileTypeDos},
                                       {FileType::Windows, "windows", kFileTypeWindows},
                                       {FileType::Utf8, "utf-8", kFileTypeUtf8},
                                       {FileType::Auto, "auto", kFileTypeAuto}}};

} // namespace

std::string_view FileTypeName(FileType type) {
    for (const auto& named : kNames) {
        if (named.type == type) {
            return named.name;
        }
    }
    // A type without a row in the table gives an empty name.
    return {};
}

std::optional<FileType> FileTypeFromName(std::string_view name) {
    for (const auto& named : kNames) {
        // The match is exact, including case.
        if (named.name == name) {
            return named.type;
        }
    }
    return std::nullopt;
}

const std::vector<FileType>& FileTypes() {
    static const std::vector<FileType> types{FileType::Dos, FileType::Windows, FileType::Utf8,
                                             FileType::Auto};
    return types;
}

std::string_view FileTypeItem(FileType type) {
    for (const auto& named : kNames) {
        if (named.type == type) {
            return named.item;
        }
    }
    return {};
}

FileType FileTypeOf(std::string_view text) {
    // These two are compared whole and first, as the rule on the first letter below would take
    // both for DOS.
    if (text == kFileTypeUtf8) {
        return FileType::Utf8;
    }
    if (text == kFileTypeAuto) {
        return FileType::Auto;
    }
    // Only a capital W counts, and the empty check guards the index.
    return !text.empty() && text[0] == 'W' ? FileType::Windows : FileType::Dos;
}

TextSet SetOf(FileType type) {
    switch (type) {
    case FileType::Windows:
        return TextSet::Windows;
    case FileType::Utf8:
        return TextSet::Utf8;
    case FileType::Dos:
    case FileType::Auto:
        break;
    }
    return TextSet::Dos;
}

// Not a full inverse of SetOf: Auto goes to the DOS set and comes back as Dos.
FileType FileTypeFor(TextSet set) {
    switch (set) {
    case TextSet::Windows:
        return FileType::Windows;
    case TextSet::Utf8:
        return FileType::Utf8;
    case TextSet::Dos:
        break;
    }
    return FileType::Dos;
}

TextSet FileTypeSet(std::string_view fileTypeText) {
    return SetOf(FileTypeOf(fileTypeText));
}

} // namespace kbl
