#pragma once

// Items, start values and the yes/no option table that the main window, the batch command
// and the record builder share.

#include "ImportOptions.h"
#include "RecordFormat.h"
#include "ShortText.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

inline constexpr std::string_view kFileTypeDos = "DOS ASCII";
inline constexpr std::string_view kFileTypeWindows = "WINDOWS ANSI";
inline constexpr std::string_view kFileTypeUtf8 = "UTF-8";
inline constexpr std::string_view kFileTypeAuto = "Detect from the file";
inline constexpr std::string_view kOutOfImportFile = "<Out of importfile>";
inline constexpr std::string_view kGroupOutOfImportFile = "<Ouf of importfile>";
inline constexpr std::string_view kYes = "Yes";
inline constexpr std::string_view kNo = "No";

inline constexpr int kUseAkaMin = -1;
inline constexpr int kUseAkaMax = 40;
inline constexpr int kPackers = 10;

std::vector<std::string> FileTypeItems();
// The window's "Format" list, in the order of ListFormats().
std::vector<std::string> ListFormatItems();
std::vector<std::string> KeepItems();
std::vector<std::string> UseAkaItems(); // "-1 - Match", "0 - Main", "1 - AKA 1" .. "40 - AKA 40"
std::vector<std::string> LongDescItems();
std::vector<std::string> ConvertItems(); // "NONE", "Packer 1" .. "Packer 10"
std::vector<std::string> YesNoItems();

// The item text of C_UseAKA for an address number.
std::string UseAkaItem(int aka);

// Which record word a yes/no option sets a bit of.
enum class FlagWord { Flags, Flags2 };

struct YesNoOption {
    std::string_view label;   // as in the window: "Convert all"
    std::string_view cliName; // as a batch option: "convert-all"
    std::string_view control; // the window's list: "C_ConvertAll"
    std::string ImportOptions::*member;
    FlagWord word;
    std::uint16_t bit;
    bool startYes;
};

// The seventeen yes/no options in the window's order (left column, then right).
const std::array<YesNoOption, 17>& YesNoOptions();

// Maxima of the window's number fields.
inline constexpr int kGroupValueMax = 255;
inline constexpr int kMaxDaysValueMax = 1825;
inline constexpr int kMaxSizeValueMax = 65535;
inline constexpr int kMaxFileValueMax = 16383;

constexpr int DecimalDigits(int value) {
    return value < 10 ? 1 : 1 + DecimalDigits(value / 10);
}

// Length limits of the window's edit fields: what the record field behind each can hold.
inline constexpr int kTagFieldMax = static_cast<int>(record::kTag.capacity);
inline constexpr int kDescFieldMax = static_cast<int>(record::kDesc.capacity);
inline constexpr int kDestFieldMax = static_cast<int>(record::kDest.capacity);
inline constexpr int kGroupFieldMax = static_cast<int>(record::kGroupDigits);
inline constexpr int kMaxFileFieldChars = DecimalDigits(kMaxFileValueMax);
inline constexpr int kImportFileFieldMax = static_cast<int>(kShortTextMax);

} // namespace kbl
