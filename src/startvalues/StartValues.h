#pragma once

// The values the window's options start with, and the one table that names each of them for
// the settings file and for kbl-import: a key is the batch option's long name without its
// dashes ("max-days"), and a value is written as that option takes it ("365", "yes", "dos").
// The window saves them under [start]; kbl-import takes them with --start-values. The
// Overwrite boxes and their texts (Desc, Dest, Group) belong to one import and have no key.

#include "ImportOptions.h"
#include "ListFormat.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

struct StartValues {
    // The option controls as ImportOptions holds them.
    ImportOptions options;
    // The Import page's lists: C_FileTyp's item text, and the list's format.
    std::string fileType;
    ListFormat format = ListFormat::Semicolon;

    // What the window shows when it opens and nothing is saved.
    static StartValues BuiltIn();

    bool operator==(const StartValues&) const = default;
};

struct StartValueKey {
    std::string_view key;   // "max-days": kbl-import's --max-days
    std::string_view label; // the window's label: "Max days"
    // The value as the settings file and kbl-import's option write it; what the window holds
    // as it stands, so a field that is no number comes back as it is and fails `set`.
    std::function<std::string(const StartValues&)> get;
    // Takes a value written so; throws SettingError naming `name` (the key, the option or the
    // label) with what it takes.
    std::function<void(StartValues&, std::string_view value, std::string_view name)> set;
};

// Every key, in the window's order: the Import page's, the Options page's, the Advanced page's.
const std::vector<StartValueKey>& StartValueKeys();
const StartValueKey* FindStartValueKey(std::string_view key);

} // namespace kbl
