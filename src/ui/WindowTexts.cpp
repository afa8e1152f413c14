/*
 * Puts together the texts the windows show: counts, warning lines, the host directory's status and
 * the controls' tooltips. The functions keep no state and return plain strings from their
 * arguments and from shared constants, so a changed limit shows up in the tips without an edit
 * here. Apart from ControlTip, which looks a text up by the control's name, each one fills a fixed
 * sentence.
 */
#include "WindowTexts.h"

#include "DestinationMaker.h"
#include "Messages.h"
#include "ShortText.h"

#include <algorithm>

namespace kbl::ui {

// All seven parameters have the same type, so two swapped arguments would compile and show under
// each other's captions; a caller has to keep this order.
std::string PreviewCountsText(std::int64_t newAreas, std::int64_t existing, std::int64_t duplicates,
                              std::int64_t blank, std::int64_t comments, std::int64_t bad,
                              std::int64_t withWarnings) {
    return "New: " + GroupedNumber(newAreas) + "    Existing: " + GroupedNumber(existing) +
           "    Duplicates: " + GroupedNumber(duplicates) + "    Blank: " + GroupedNumber(blank) +
           "    Comments: " + GroupedNumber(comments) + "    Bad: " + GroupedNumber(bad) +
           "    Lines with warnings: " + GroupedNumber(withWarnings);
}

// Line numbers keep plain digits.
std::string WarningListLine(std::int64_t line, std::string_view tag, std::string_view warning) {
    return "Line " + IntToText(line) + (tag.empty() ? "" : ", " + std::string(tag)) + ": " +
           std::string(warning);
}

// The reason is set between a colon and a full stop, so it should come without a full stop of its
// own.
std::string StartImportBlockedText(std::int64_t firstBad, std::string_view reason) {
    return "The import would stop at line " + IntToText(firstBad) + ": " + std::string(reason) +
           ". Correct the list first.";
}

std::string HostStatusText(std::string_view hostPath, HostState state, std::uint64_t areas) {
    const std::string head = "Kobranpath: ";
    // There is no default case, so a compiler can warn when a new HostState is not handled; the
    // empty text after the switch is for a value outside the enum.
    switch (state) {
    case HostState::NotSet:
        return head + "not set";
    case HostState::DirectoryMissing:
        return head + std::string(hostPath) + " not found";
    case HostState::DatabaseMissing:
    // Both database states share one sentence, and DatabaseStateText tells them apart. The ready
    // state differs by the colon after the file name.
    case HostState::DatabaseUnreadable:
        return head + std::string(hostPath) + " — FAREAS.KBN " + DatabaseStateText(state, areas);
    case HostState::Ready:
        return head + std::string(hostPath) + " — FAREAS.KBN: " + DatabaseStateText(state, areas);
    }
    return {};
}

// The total decides between singular and plural, not the number shown: "1 area", "0 of 1 area", "1
// of 20 areas", "0 areas". The file name is joined directly to hostPath, which therefore has to
// end in a separator.
std::string AreasCountText(std::int64_t shown, std::int64_t all, std::string_view hostPath) {
    std::string text = shown == all ? GroupedNumber(all) + (all == 1 ? " area" : " areas")
                                    : GroupedNumber(shown) + " of " + GroupedNumber(all) +
                                          (all == 1 ? " area" : " areas");
    return text + " in " + std::string(hostPath) + "FAREAS.KBN";
}

std::string HostDirDropQuestion(std::string_view folder) {
    return "Use " + std::string(folder) +
           " as the Kobran directory? The window then works on the FAREAS.KBN there.";
}

namespace {

std::string N(int value) {
    return IntToText(value);
}

std::string AtMost(int chars) {
    return "At most " + N(chars) + " characters.";
}

std::string Range(int maximum, std::string_view what) {
    return std::string(what) + " for every new area: a whole number from 0 to " + N(maximum) +
           ". A larger one turns back to 0 as it is typed.";
}

// Label, start value and command line name all come from the option's entry, so a tip follows its
// entry when that changes.
std::string YesNoTip(const YesNoOption& option) {
    return std::string(option.label) + " for every new area: Yes sets the flag in its record. " +
           (option.startYes ? "Yes" : "No") + " at start; kbl-import --" +
           std::string(option.cliName) + " sets it from a script.";
}

// The field's name goes into the text twice, in the middle of a sentence, so it is passed in lower
// case.
std::string OverwriteTip(std::string_view field) {
    return "Checked: every new area gets the text on the left as its " + std::string(field) +
           ". Unchecked: the " + std::string(field) + " comes from the list's line.";
}

} // namespace

// Gives the tooltip for a control by its name, or an empty text for a name it does not know. Fixed
// controls are looked up in the table, the yes/no lists after that in YesNoOptions().
std::string ControlTip(std::string_view control) {
    const std::string dosName(kDosNamePlaceholder);
    const std::string tag(kTagPlaceholder);
    // The texts are std::string, not views, because many are joined from limits at run time. The
    // table is local to the call, so the text found is returned as a copy.
    const std::pair<std::string_view, std::string> tips[] = {
        {"E_ImportFile",
         "The list to import, one area a line (see Format). " + AtMost(kImportFileFieldMax)},
        {"Button2", "Pick the list in a file dialog."},
        {"C_FileTyp", "The list's character set: DOS ASCII (the host's OEM code page) or "
                      "WINDOWS ANSI (its Windows code page)."},
        {"formatList", "The shape of the list's lines: tag;description;destination;group, an "
                       "echo list or an area list as networks publish them, or Auto to tell "
                       "from the first lines."},
        {"createDirectoriesBox", "After the import, make every new area's destination "
                                 "directory that does not exist yet; the summary names those "
                                 "that could not be made."},
        {"E_Tag", "The tag always comes from the list's line."},
        {"E_Desc", "The description every new area gets. " + AtMost(kDescFieldMax)},
        {"E_Dest", "The destination directory every new area gets. " + tag +
                       " is replaced by the area's tag, " + dosName +
                       " by a DOS directory name made from the tag (at most " +
                       N(static_cast<int>(kDosNameMax)) +
                       " characters, unique in its parent directory). " + AtMost(kDestFieldMax)},
        {"E_Group",
         "The group every new area gets: a whole number from 0 to " + N(kGroupValueMax) + "."},
        {"CB_OverwriteDesc", OverwriteTip("description")},
        {"CB_OverwriteDest", OverwriteTip("destination")},
        {"CB_OverwriteGroup", OverwriteTip("group")},
        {"C_Keep", "How every new area keeps its files: 0 keeps all files, 1 keeps all files "
                   "without sorting them."},
        {"E_Template", "The template name of every new area; " +
                           N(static_cast<int>(record::kTemplate.capacity)) +
                           " characters are stored."},
        {"E_Banner", "The banner name of every new area; " +
                         N(static_cast<int>(record::kBanner.capacity)) + " characters are stored."},
        {"E_MaxDays", Range(kMaxDaysValueMax, "Maximum days")},
        {"E_MaxSize", Range(kMaxSizeValueMax, "Maximum size")},
        {"E_MaxFile", Range(kMaxFileValueMax, "Maximum files")},
        {"C_UseAKA", "The address every new area uses: -1 the one that matches, 0 the main "
                     "address, 1 to " +
                         N(kUseAkaMax) + " that AKA."},
        {"C_LongDesc", "How every new area takes long descriptions."},
        {"C_Convert",
         "The packer every new area converts to: NONE, or packer 1 to " + N(kPackers) + "."},
    };
    // Names are compared letter by letter, case included. A control that is renamed needs its key
    // renamed too, or it ends up with an empty tip.
    for (const auto& [name, text] : tips) {
        if (name == control) {
            return text;
        }
    }
    // The yes/no lists have no entries above: each is found by the control name in its option, so
    // a new option gets its tip without a new line in the table.
    const auto& options = YesNoOptions();
    const auto yesNo = std::find_if(options.begin(), options.end(),
                                    [control](const auto& o) { return o.control == control; });
    return yesNo != options.end() ? YesNoTip(*yesNo) : std::string();
}

} // namespace kbl::ui
