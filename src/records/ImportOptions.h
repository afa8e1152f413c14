#pragma once

// The raw states of the main window's option controls, under the controls' names. Front ends
// fill it as the controls read; the import pass alone turns it into record fields.
//
// The round trip, on purpose: the window fills it with its lists' texts ("0 - Keep all files",
// "-1 - Match", "Yes"), and the batch command, which has numbers and yes/no options, writes the
// very texts the window's lists hold (KeepItems, UseAkaItem, "Yes"/"No" from OptionLists).
// The record builder then reads them back by their first characters, as the window's own
// import always has: the first character of C_Keep, the first two of C_UseAKA, a first "Y"
// for yes. So both programs fill records by one path, and a record never depends on which of
// them made it.

#include <string>

namespace kbl {

struct ImportOptions {
    // Edit fields: their texts in UTF-8, as the window and the command line give them (texts
    // typed are Unicode; the import takes them to the DOS set directly).
    std::string E_Template;
    std::string E_Banner;
    std::string E_Desc;
    std::string E_Dest;
    std::string E_Group;
    std::string E_MaxDays;
    std::string E_MaxSize;
    std::string E_MaxFile;
    // Drop-down lists read by their selected item's text (UTF-8).
    std::string C_Keep;
    std::string C_UseAKA;
    // Drop-down lists read by their selected index.
    int C_Convert = 0;
    int C_LongDesc = 0;
    // Yes/No lists: "Yes" or "No".
    std::string C_ConvertAll;
    std::string C_ConvertInc;
    std::string C_CompUnknown;
    std::string C_PassThru;
    std::string C_AllowReplace;
    std::string C_Announce;
    std::string C_AddFileID;
    std::string C_VirusScan;
    std::string C_DupeCheck;
    std::string C_Visible;
    std::string C_TinySB;
    std::string C_NoTouch;
    std::string C_Security;
    std::string C_SendOriginal;
    std::string C_AddPicSpecs;
    std::string C_UpdateMagic;
    std::string C_TouchAV;
    // Check boxes.
    bool CB_OverwriteDesc = false;
    bool CB_OverwriteDest = false;
    bool CB_OverwriteGroup = false;

    // What the main window shows when it opens.
    static ImportOptions StartValues();

    bool operator==(const ImportOptions&) const = default;
};

} // namespace kbl
