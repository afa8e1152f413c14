#pragma once

// The texts only the window shows: its menu items, buttons and captions, and its status line.
// UTF-8, like every text of the core; Qt takes them as they are.

#include "HostStatus.h"
#include "OptionLists.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kbl::ui {

// The menu's Exit asks first.
inline constexpr std::string_view kExitQuestion = "Exit module?";
// Said on stderr when there is no display to open the window on.
inline constexpr std::string_view kNoDesktopText =
    "no display to open a window on; use kbl-import on a machine without a desktop";
// Browse's filter for lists as networks ship them, beside the text files.
inline constexpr std::string_view kPackedListsFilter =
    "Zipped or compressed lists (*.ZIP *.7Z *.GZ *.XZ *.BZ2 *.TGZ *.TAR)";
// Asked after Browse picked an archive of several files.
inline constexpr std::string_view kMemberTitle = "Which list?";
inline constexpr std::string_view kMemberLabel = "The archive holds several files. Import:";
// The about box's third text, under the product title and the version.
inline constexpr std::string_view kAboutMaker = "Made by the KBL developers";
// The window's preview.
inline constexpr std::string_view kPreviewButton = "&Preview";
inline constexpr std::string_view kPreviewMenuItem = "&Preview…";
inline constexpr std::string_view kPreviewTitle = "Preview";
// The File menu's item and the preview window's button.
inline constexpr std::string_view kStartImportButton = "Start &Import";
inline constexpr std::string_view kCloseButton = "Close";
inline constexpr std::string_view kPreviewFilterLabel = "&Show:";
// The filter's items, in the order of PreviewFilter.
inline constexpr std::string_view kPreviewFilterItems[] = {
    "All lines", "New", "Existing", "Duplicates", "With warnings", "Bad lines"};
inline constexpr std::string_view kPreviewColumns[] = {
    "Line", "Tag", "Status", "Description", "Destination", "Group", "Warnings"};
inline constexpr std::string_view kRunWarningsCaption = "For every new area:";
inline constexpr std::string_view kListWarningsCaption = "Of the list as a whole:";
// The preview window's counts.
std::string PreviewCountsText(std::int64_t newAreas, std::int64_t existing, std::int64_t duplicates,
                              std::int64_t blank, std::int64_t comments, std::int64_t bad,
                              std::int64_t withWarnings);
// The preview's search field, its button to the first bad line, and why Start Import waits.
inline constexpr std::string_view kPreviewSearchLabel = "S&earch:";
inline constexpr std::string_view kPreviewSearchHint = "Tag, description or destination";
inline constexpr std::string_view kFirstBadButton = "First &bad line";
std::string StartImportBlockedText(std::int64_t firstBad, std::string_view reason);
// The summary box's button to the warnings of its import, and their window.
inline constexpr std::string_view kShowWarningsButton = "&Show…";
inline constexpr std::string_view kWarningsTitle = "Warnings";
// One line of that window: "Line 3, TAG: code: text".
std::string WarningListLine(std::int64_t line, std::string_view tag, std::string_view warning);

// The window's status line, e.g. "Kobranpath: /srv/kobran/ — FAREAS.KBN: 1,234 areas". UTF-8.
std::string HostStatusText(std::string_view hostPath, HostState state, std::uint64_t areas);
// The Options menu: start values saved for later windows.
inline constexpr std::string_view kOptionsMenu = "&Options";
inline constexpr std::string_view kSaveStartValuesItem = "&Save as start values";
inline constexpr std::string_view kResetStartValuesItem = "&Reset to start values";
inline constexpr std::string_view kForgetStartValuesItem = "&Forget saved start values";
inline constexpr std::string_view kNoStartValuesStore =
    "No settings file is in use (--no-config): start values are not saved.";
inline constexpr std::string_view kStartValuesNotRead = "Saved start values not read!";
inline constexpr std::string_view kStartValuesNotSaved = "Start values not saved!";
inline constexpr std::string_view kStartValuesNotForgotten = "Saved start values not forgotten!";
// After the status bar's Kobranpath while the options show what was saved.
inline constexpr std::string_view kSavedStartValuesNote = "saved start values";
// The File menu's items for undo and for a busy flag left behind.
inline constexpr std::string_view kUndoMenuItem = "&Undo last import…";
// The import history: the File menu's item, its window and columns, and its undo button.
inline constexpr std::string_view kHistoryMenuItem = "Import &history…";
inline constexpr std::string_view kHistoryTitle = "Import history";
inline constexpr std::string_view kHistoryWhenColumn = "When";
inline constexpr std::string_view kHistoryAreasColumn = "Areas";
inline constexpr std::string_view kHistoryDirsColumn = "Dirs";
inline constexpr std::string_view kHistoryFormatColumn = "Format";
inline constexpr std::string_view kHistoryUndoColumn = "Undo";
inline constexpr std::string_view kHistoryListColumn = "List";
inline constexpr std::string_view kUndoNewestButton = "Undo newest";
inline constexpr std::string_view kRemoveBusyFlagMenuItem = "&Remove busy flag…";
// Choosing the host directory in the window.
inline constexpr std::string_view kHostDirMenuItem = "Kobran &directory…";
inline constexpr std::string_view kHostDirDialogTitle = "Kobran directory";
inline constexpr std::string_view kHostPathNotSaved = "Kobranpath not saved!";
// File › Areas…: the area database as a table.
inline constexpr std::string_view kAreasMenuItem = "&Areas…";
inline constexpr std::string_view kAreasTitle = "Areas";
inline constexpr std::string_view kTagPatternLabel = "&Tag pattern:";
inline constexpr std::string_view kTagPatternHint = "PC*, FIDO?, [A-C]*UTIL";
inline constexpr std::string_view kTagPatternTip =
    "Only the areas whose tag matches, in any case: * any run of characters, ? one character, "
    "[...] one of a set, as kbl-import --list --tag takes it.";
inline constexpr std::string_view kAreasWhileBusy =
    "KOBRAN.BSY is present; the database may be changing.";
// Under the table: "3 of 1,234 areas in /srv/kobran/FAREAS.KBN", or all of them.
std::string AreasCountText(std::int64_t shown, std::int64_t all, std::string_view hostPath);
// File › Recent lists, and its one item while it has none.
inline constexpr std::string_view kRecentListsMenu = "Recent &lists";
inline constexpr std::string_view kNoRecentLists = "(none)";
// Asked of a folder dropped on the status bar.
std::string HostDirDropQuestion(std::string_view folder);
// A chosen directory the host path cannot take (the detail says why); the old one stays.
inline constexpr std::string_view kHostPathNotChanged = "Kobranpath not changed!";

// The tooltip of a control of the main window, by its object name; empty for one without.
std::string ControlTip(std::string_view control);

// F1: the manual page, in a window of its own.
inline constexpr std::string_view kHelpTitle = "kbl(1)";
inline constexpr std::string_view kHelpUnavailable = "The manual page kbl(1) cannot be shown.";
inline constexpr std::string_view kHelpElsewhere =
    "Install the package, or read the README; kbl-import --help lists every option.";

} // namespace kbl::ui
