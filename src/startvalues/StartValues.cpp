/*
 * Builds the table that ties each key to a getter and a setter on StartValues. Small factories
 * make the entries, one for each way a control holds its value: item text, selected index, number
 * text, free text or yes/no. Getters write what is held without checking it, while setters check
 * and throw SettingError before they change anything, so a get followed by a set validates and
 * normalizes a value. MakeKeys assembles the table once, and lookups hand out pointers into it.
 */
#include "StartValues.h"

#include "FileType.h"
#include "LocaleText.h"
#include "Messages.h"
#include "OptionLists.h"
#include "SettingValues.h"
#include "ShortText.h"

#include <algorithm>

namespace kbl {

namespace {

using Member = std::string ImportOptions::*;
using IndexMember = int ImportOptions::*;

// The names of a list of values as a choice is written: "dos|windows|utf-8|auto".
template <class Value>
std::string Names(const std::vector<Value>& values, std::string_view (*nameOf)(Value)) {
    std::string names;
    for (const Value value : values) {
        names += (names.empty() ? "" : "|") + std::string(nameOf(value));
    }
    return names;
}

// The position of an item in its list, or 0 for a text the list does not hold.
int IndexOf(const std::vector<std::string>& items, const std::string& item) {
    // Because 0 is also the first item's position, a text missing from the list is saved as if the
    // first item were chosen.
    const auto found = std::find(items.begin(), items.end(), item);
    return found == items.end() ? 0 : static_cast<int>(found - items.begin());
}

StartValueKey FileTypeKey() {
    return {"filetype", "Filetype",
            [](const StartValues& v) { return std::string(FileTypeName(FileTypeOf(v.fileType))); },
            [](StartValues& v, std::string_view value, std::string_view name) {
                const auto type = FileTypeFromName(value);
                if (!type) {
                    throw SettingError(
                        TakesChoiceText(name, Names(FileTypes(), FileTypeName), value));
                }
                v.fileType = std::string(FileTypeItem(*type));
            }};
}

StartValueKey FormatKey() {
    return {
        "format", "Format",
        [](const StartValues& v) { return std::string(ListFormatName(v.format)); },
        [](StartValues& v, std::string_view value, std::string_view name) {
            const auto& formats = ListFormats();
            const auto format = ListFormatFromName(value);
            // A name that ListFormatFromName knows is still refused when ListFormats does not
            // offer that format, so the choices named in the message are exactly those accepted.
            if (!format || std::find(formats.begin(), formats.end(), *format) == formats.end()) {
                throw SettingError(TakesChoiceText(name, Names(formats, ListFormatName), value));
            }
            v.format = *format;
        }};
}

// A list read by its item's text, saved as the number the item stands for: the item's
// position plus `first`.
StartValueKey ItemKey(std::string_view key, std::string_view label, Member member,
                      std::vector<std::string> (*items)(), int first) {
    // The list function itself is captured and called on every use, so the position and the bounds
    // come from the list as it is at that moment.
    return {key, label,
            [member, items, first](const StartValues& v) {
                return IntToText(IndexOf(items(), v.options.*member) + first);
            },
            [member, items, first](StartValues& v, std::string_view value, std::string_view name) {
                // With four items and a first number of 1, the bounds are 1 to 4, and 1 picks
                // items()[0]. The bounds and the subtraction below must change together, or the
                // index leaves the list.
                const int last = first + static_cast<int>(items().size()) - 1;
                const int n = NumberFromValue(name, value, first, last);
                v.options.*member = items()[static_cast<std::size_t>(n - first)];
            }};
}

// A list read by its selected index.
StartValueKey IndexKey(std::string_view key, std::string_view label, IndexMember member, int last) {
    // The getter writes the index as held, even one out of range; only the setter applies the
    // bounds 0 to last, both included.
    return {key, label, [member](const StartValues& v) { return IntToText(v.options.*member); },
            [member, last](StartValues& v, std::string_view value, std::string_view name) {
                v.options.*member = NumberFromValue(name, value, 0, last);
            }};
}

// A number field. An empty one is 0 to the import, and saved so.
StartValueKey NumberKey(std::string_view key, std::string_view label, Member member, int high,
                        std::size_t maxChars = 0) {
    return {
        key, label,
        [member](const StartValues& v) {
            // Text that is no number is returned untouched, so that passing it on to the setter
            // fails instead of silently saving something else.
            const std::string& text = v.options.*member;
            return text.empty() ? std::string("0") : text;
        },
        [member, high, maxChars](StartValues& v, std::string_view value, std::string_view name) {
            // Storing the parsed number as text again drops the spelling it came in, such as
            // leading zeros.
            v.options.*member = IntToText(NumberFromValue(name, value, 0, high, maxChars));
        }};
}

StartValueKey TextKey(std::string_view key, std::string_view label, Member member) {
    return {key, label, [member](const StartValues& v) { return v.options.*member; },
            [member](StartValues& v, std::string_view value, std::string_view name) {
                // An overlong text is refused, not cut, and the limit counts what CharacterCount
                // counts: 255 passes, 256 throws.
                if (const std::size_t n = CharacterCount(value); n > kShortTextMax) {
                    throw SettingError(TakesTextText(name, kShortTextMax, n));
                }
                v.options.*member = std::string(value);
            }};
}

// The entry keeps views of the option's name and label, so the text behind them must live as long
// as the table. The member pointer is copied so that the lambdas do not refer to the option
// itself.
StartValueKey YesNoKey(const YesNoOption& option) {
    const Member member = option.member;
    return {option.cliName, option.label,
            [member](const StartValues& v) {
                // Only a leading capital Y counts as yes; an empty text or anything else is
                // written as no.
                return std::string((v.options.*member).starts_with('Y') ? "yes" : "no");
            },
            [member](StartValues& v, std::string_view value, std::string_view name) {
                // The match is exact, so "Yes" or "y" is refused.
                if (value != "yes" && value != "no") {
                    throw SettingError(TakesChoiceText(name, "yes or no", value));
                }
                v.options.*member = std::string(value == "yes" ? kYes : kNo);
            }};
}

std::vector<StartValueKey> MakeKeys() {
    using O = ImportOptions;
    // The order here is the order in which SaveStartValues hands the entries on for writing. The
    // last index of long-desc is its item count less one, while convert takes kPackers itself as
    // its last index and so has kPackers + 1 values.
    std::vector<StartValueKey> keys{
        FileTypeKey(),
        FormatKey(),
        ItemKey("keep", "Keep", &O::C_Keep, KeepItems, 0),
        TextKey("template", "Template", &O::E_Template),
        TextKey("banner", "Banner", &O::E_Banner),
        NumberKey("max-days", "Max days", &O::E_MaxDays, kMaxDaysValueMax),
        ItemKey("use-aka", "Use aka", &O::C_UseAKA, UseAkaItems, kUseAkaMin),
        IndexKey("long-desc", "LongDesc", &O::C_LongDesc,
                 static_cast<int>(LongDescItems().size()) - 1),
        NumberKey("max-size", "Max size", &O::E_MaxSize, kMaxSizeValueMax),
        NumberKey("max-file", "Max file", &O::E_MaxFile, kMaxFileValueMax, kMaxFileFieldChars),
        IndexKey("convert", "Convert", &O::C_Convert, kPackers),
    };
    for (const YesNoOption& option : YesNoOptions()) {
        keys.push_back(YesNoKey(option));
    }
    return keys;
}

} // namespace

// The format is not set here and keeps its member default, Semicolon.
StartValues StartValues::BuiltIn() {
    StartValues values;
    values.options = ImportOptions::StartValues();
    values.fileType = std::string(kFileTypeDos);
    return values;
}

const std::vector<StartValueKey>& StartValueKeys() {
    // Built on the first call and never changed afterwards, so pointers from FindStartValueKey
    // stay valid while the program runs.
    static const std::vector<StartValueKey> keys = MakeKeys();
    return keys;
}

const StartValueKey* FindStartValueKey(std::string_view key) {
    const auto& keys = StartValueKeys();
    // Compares the whole key with case significant; an unknown key gives null, which callers must
    // test unless the key was checked before.
    const auto found = std::find_if(keys.begin(), keys.end(),
                                    [key](const StartValueKey& k) { return k.key == key; });
    return found == keys.end() ? nullptr : &*found;
}

} // namespace kbl
