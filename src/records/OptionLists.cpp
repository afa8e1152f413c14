/*
 * Supplies the texts of the option lists, the table that ties each yes/no option to its field and
 * record bit, and the start values built from both. Some lists are read back by the first
 * characters of their text and others by position, so wording and order both carry meaning.
 */
#include "OptionLists.h"

#include "RecordFormat.h"
#include "ShortText.h"

namespace kbl {

std::vector<std::string> FileTypeItems() {
    return {std::string(kFileTypeDos), std::string(kFileTypeWindows), std::string(kFileTypeUtf8),
            std::string(kFileTypeAuto)};
}

std::vector<std::string> ListFormatItems() {
    return {"Semicolon list (tag;desc;dest;group)", "Echo list (TAG description)",
            "Area list (Area TAG level flags description)", "Detect from the file"};
}

// Only the first character is read back, so each item has to start with its own digit.
std::vector<std::string> KeepItems() {
    return {"0 - Keep all files", "1 - Keep all files, no sort"};
}

// The first two characters are read back: '-1' for Match, '0 ' for Main, '7 ' for 7 and '40' for
// 40. A number of three digits would not fit that rule.
std::string UseAkaItem(int aka) {
    if (aka == -1) {
        return "-1 - Match";
    }
    if (aka == 0) {
        return "0 - Main";
    }
    return IntToText(aka) + " - AKA " + IntToText(aka);
}

std::vector<std::string> UseAkaItems() {
    std::vector<std::string> items;
    // Gives 42 items, with address n at index n + 1.
    for (int aka = kUseAkaMin; aka <= kUseAkaMax; ++aka) {
        items.push_back(UseAkaItem(aka));
    }
    return items;
}

// This list is read by its selected index, so an item's position must equal the number it starts
// with.
std::vector<std::string> LongDescItems() {
    return {"0 - Normal", "1 - FILE_ID.DIZ/Normal", "2 - Normal/LDesc",
            "3 - Normal", "4 - FILE_ID.DI/LDesc",   "5 - LDesc/FILE_ID.DISC"};
}

std::vector<std::string> ConvertItems() {
    // NONE takes index 0, so the selected index is the packer number itself.
    std::vector<std::string> items{"NONE"};
    for (int packer = 1; packer <= kPackers; ++packer) {
        items.push_back("Packer " + IntToText(packer));
    }
    return items;
}

std::vector<std::string> YesNoItems() {
    return {std::string(kYes), std::string(kNo)};
}

const std::array<YesNoOption, 17>& YesNoOptions() {
    using O = ImportOptions;
    using namespace record;
    // The array's size has to match the rows: a missing row would leave a null member pointer,
    // which StartValues would then follow. Convert inc and Comp unknown have their bits in the
    // second flag word, so a bit means nothing without the word beside it.
    static const std::array<YesNoOption, 17> options{{
        {"Convert all", "convert-all", "C_ConvertAll", &O::C_ConvertAll, FlagWord::Flags,
         kConvertAll, false},
        {"Convert inc", "convert-inc", "C_ConvertInc", &O::C_ConvertInc, FlagWord::Flags2,
         kConvertInc, false},
        {"Comp unknown", "comp-unknown", "C_CompUnknown", &O::C_CompUnknown, FlagWord::Flags2,
         kCompUnknown, false},
        {"Pass through", "pass-through", "C_PassThru", &O::C_PassThru, FlagWord::Flags, kPassThru,
         false},
        {"Allow replace", "allow-replace", "C_AllowReplace", &O::C_AllowReplace, FlagWord::Flags,
         kAllowReplace, false},
        {"Announce", "announce", "C_Announce", &O::C_Announce, FlagWord::Flags, kAnnounce, false},
        {"Add FILE_ID", "add-file-id", "C_AddFileID", &O::C_AddFileID, FlagWord::Flags, kAddFileID,
         false},
        {"Virus scan", "virus-scan", "C_VirusScan", &O::C_VirusScan, FlagWord::Flags, kVirusScan,
         false},
        {"Dupe check", "dupe-check", "C_DupeCheck", &O::C_DupeCheck, FlagWord::Flags, kDupeCheck,
         true},
        {"Visible", "visible", "C_Visible", &O::C_Visible, FlagWord::Flags, kVisible, false},
        {"Tiny SB", "tiny-sb", "C_TinySB", &O::C_TinySB, FlagWord::Flags, kTinySB, false},
        {"No touch", "no-touch", "C_NoTouch", &O::C_NoTouch, FlagWord::Flags, kNoTouch, false},
        {"Security", "security", "C_Security", &O::C_Security, FlagWord::Flags, kSecurity, true},
        {"Send original", "send-original", "C_SendOriginal", &O::C_SendOriginal, FlagWord::Flags,
         kSendOriginal, false},
        {"Add pic specs", "add-pic-specs", "C_AddPicSpecs", &O::C_AddPicSpecs, FlagWord::Flags,
         kAddPicSpecs, false},
        {"Update magic", "update-magic", "C_UpdateMagic", &O::C_UpdateMagic, FlagWord::Flags,
         kUpdateMagic, false},
        {"Touch AV", "touch-av", "C_TouchAV", &O::C_TouchAV, FlagWord::Flags, kTouchAV, false},
    }};
    return options;
}

ImportOptions ImportOptions::StartValues() {
    // Template and banner stay empty, and the two index lists stay at 0, which selects NONE and '0
    // - Normal'.
    ImportOptions o;
    o.E_Desc = std::string(kOutOfImportFile);
    o.E_Dest = std::string(kOutOfImportFile);
    o.E_Group = std::string(kGroupOutOfImportFile);
    o.E_MaxDays = "0";
    o.E_MaxSize = "0";
    o.E_MaxFile = "0";
    o.C_Keep = KeepItems().front();
    o.C_UseAKA = UseAkaItems().front();
    // Each option in the table gets its text here. A yes/no field without a row would stay empty,
    // neither Yes nor No.
    for (const auto& option : YesNoOptions()) {
        o.*option.member = std::string(option.startYes ? kYes : kNo);
    }
    return o;
}

} // namespace kbl
