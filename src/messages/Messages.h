#pragma once

// Every text the core shows, in one place (UTF-8, like every text inside the program). Core
// code reports a Failure; this turns it into the user's words. Texts only one front end shows
// live in its own table (cli/CommandTexts.h, ui/WindowTexts.h), the preview's warnings beside
// the preview (PreviewTexts.h).

#include "DirProblem.h"
#include "MessageBoxes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kbl {

enum class Failure {
    ImportFileNotFound, // detail: the file name
    HostPathNotFound,   // detail: the host path
    Busy,
    CannotWriteBusyFile,
    CannotDeleteBusyFile,
    CannotDeleteIndex,
    CannotOpenImportFile,
    CannotReadImportFileCheck,
    CannotReadImportFileImport,
    LineNotCorrect, // detail: the line number
    CannotOpenAreaFile,
    CannotReadAreaFile,
    CannotWriteAreaFile,
    AreaFileChanged,  // by another program during the import; detail: the records written before
    StrictWarnings,   // detail: ProblemsText of what the preview found
    BusyFileReplaced, // the flag this run created was gone or another file at release
    OutOfMemory,
    CannotWriteJournal,
    CannotDeleteJournal,
    CannotUpdateJournal, // after an undo's cut: the entry stays for the next undo to finish
    JournalUntrusted,    // what --history finds is no journal this program wrote
    NothingToUndo,
    UndoRefused,      // the database is not as the journal says the import left it
    UndoListFromPipe, // an interrupted import's list came from a pipe: nothing proves its records
    NoBusyFlag,
    BusyFlagNotRegular,
    BusyFlagHeldByRun,
    BusyFlagNotOurs,
    BusyFlagChanged,        // between the question and its removal
    BusyFlagTooYoung,       // no locks to tell a live flag, and not old enough to be left over
    CannotUnpackImportFile, // detail: the whole text, one of the Archive...Text below
    CannotReadPreviewRows,  // the preview's rows, kept in a temporary file, could not be read back
};

std::string FailureText(Failure failure, std::string_view detail = {});
// The failure's name for programs ("cannot-open-database"): stable, whatever its text says.
std::string_view FailureCode(Failure failure);

// Pieces the texts are made of: 'text', "text", and a count in digits.
std::string Quoted(std::string_view text);
std::string InQuotes(std::string_view text);
std::string CountText(std::size_t n);

// The one way a failure is said: noted on the channel (so that a run's outcome records it),
// then shown as an Error.
void Report(MessageBoxes& boxes, Failure failure, std::string_view detail = {});
// The same with an informative text below the message (UTF-8), such as what the busy flag says.
void ReportExplained(MessageBoxes& boxes, Failure failure, const std::string& informative);
void ReportExplained(MessageBoxes& boxes, Failure failure, std::string_view detail,
                     const std::string& informative);
// A file the system could not open, read or write: failure's text, then as its informative text
// the path as the system spells it and the system's reason ("/srv/kobran/FAREAS.KBN: No such
// file or directory"), and `more` on a line of its own where given.
void ReportFileError(MessageBoxes& boxes, Failure failure, std::string_view path, int error,
                     std::string_view more = {});
std::string NotARegularFileText(std::string_view path);
// Below the database's error when the host directory has no FAREAS.KBN at all.
inline constexpr std::string_view kDatabaseMissingHint =
    "KOBRAN creates FAREAS.KBN when it is set up; is --host-dir the KOBRAN directory?";
// Below "Importfile: NAME not found!" (whose NAME is the DOS form), with the name as it was
// typed, when a name is there but no list can be read from it (a directory, a device).
std::string NotAListFileText(std::string_view typed);

inline constexpr std::string_view kStartQuestion = "Start import?";

inline constexpr std::string_view kProductTitle = "KOBRAN Advanced Import";
inline constexpr int kBuildNumber = 1000;
// "Version 0.5a Build 1000", as the about box and --version show it.
std::string VersionText();

std::string SummaryText(std::int64_t newCount, std::int64_t existingCount);
// What the dry run says in place of the summary.
std::string DryRunSummaryText(std::int64_t newCount, std::int64_t existingCount);
// "1 warning, 2 duplicate lines": what a strict import found, each kind by its own name.
std::string ProblemsText(std::int64_t warnings, std::int64_t duplicates, std::int64_t bad);

// The progress window's headlines: of a pass that reads the list without writing, and of the
// import pass; its second line starts with the prefix, then the line number.
inline constexpr std::string_view kCheckingHeadline = "Checking Importfile. Do not interrupt!";
inline constexpr std::string_view kImportingHeadline = "Importing new fileareas. Do not interrupt!";
// A preview only reads: stopping it harms nothing, so its headline does not warn against it.
inline constexpr std::string_view kPreviewingHeadline =
    "Previewing Importfile. Nothing is written.";
inline constexpr std::string_view kProgressLinePrefix = "Line: ";

// List formats. `name` is the batch command's name of a format ("echolist"); "none" is a list
// without area lines.
std::string ListFormatText(std::string_view name); // "List format: echolist"
// The file type --filetype auto chose: "File type: utf-8".
std::string FileTypeText(std::string_view name);
// A format without destinations and no Dest text to give them: the batch command's usage error,
// and the window's message too.
std::string FormatNeedsDestText(std::string_view name);

// A list in an archive or compressed whole that could not be taken out. `name` is the import
// file as given (UTF-8), `members` the files inside, as the archive names them.
std::string ArchiveNeedsMemberText(std::string_view name, const std::vector<std::string>& members);
std::string ArchiveNoSuchMemberText(std::string_view name, std::string_view member,
                                    const std::vector<std::string>& members);
std::string ArchiveEmptyText(std::string_view name);
std::string ArchiveCorruptText(std::string_view name);
std::string ArchiveTooLargeText(std::string_view name, std::uint64_t limitMiB);
std::string ArchiveNoSpaceText(std::string_view name);
std::string ArchiveCannotCopyText(std::string_view name);

// Under "Line N not correct!": the rule the line broke. A semicolon list's line has four
// fields; `fields` is how many it had.
std::string SemicolonFieldsText(std::size_t fields);
inline constexpr std::string_view kAreaLineNeedsTag =
    "an Area line needs a tag after the word Area";
// After the rule when the first line of a semicolon list looks like a published list's.
inline constexpr std::string_view kIsItAutoHint = "(is it --format auto?)";

// Directories made for the new areas. Destinations and paths are given as shown (UTF-8).
std::string DirectoriesText(std::int64_t created, std::int64_t notCreated, bool dryRun);
std::string NotCreatedText(std::string_view dest, std::string_view reason);
std::string WouldCreateText(std::string_view directory);
// Why a destination's directory was not made; `at` is the destination up to the component
// concerned, `error` an errno where the problem has one.
std::string DirProblemText(DirProblem problem, std::string_view at, char drive, int error);

// Start-up settings and options, on the command line and in the settings file. `name` is the
// option ("--group") or the setting ("host-dir") as the user wrote it; `given` the value.
std::string TakesDriveText(std::string_view name, std::string_view given);
std::string TakesHostDirText(std::string_view name, std::size_t maxChars, std::size_t length);
std::string TakesCodePageText(std::string_view name, std::string_view given);
std::string CodePageUnfitText(std::string_view name, std::string_view problem);
std::string CodePageUnknownText(int page);
std::string CodePageMultiByteText(int page, int maxBytes);
inline constexpr int kUtf8CodePage = 65001;
std::string CodePageUtf8Text(int page);
std::string CodePageNotAsciiText(int page);

// The values of options and of the settings they are saved as: `name` is the option
// ("--max-days"), the setting ("max-days") or the window's field ("Max days").
std::string TakesNumberText(std::string_view name, int low, int high, std::string_view given);
std::string TakesShortNumberText(std::string_view name, int low, int high, std::size_t maxChars,
                                 std::string_view given);
std::string TakesChoiceText(std::string_view name, std::string_view choices,
                            std::string_view given);
std::string TakesTextText(std::string_view name, std::size_t maxChars, std::size_t length);

// The command line.
std::string NeedsValueText(std::string_view name, std::string_view takes);
std::string OptionAsValueText(std::string_view name, std::string_view takes,
                              std::string_view option);
std::string TakesNoValueText(std::string_view name, std::string_view given);
std::string UnknownOptionText(std::string_view argument);
std::string UnexpectedArgumentText(std::string_view argument);

// The settings file.
std::string InSettingsFileText(std::string_view path, int line, std::string_view text);
std::string SettingsFileUnreadableText(std::string_view path);
std::string SettingsFileNotAFileText(std::string_view path);
std::string SettingsFileMissingText(std::string_view path); // named by --config

std::string UnknownSettingText(std::string_view key);
// A key of [start] that names no start value.
std::string UnknownStartValueText(std::string_view key);
// The setting as the file names it: "host-dir", or "drive C" for one drive letter.
std::string SettingTwiceText(std::string_view setting, int firstLine);
inline constexpr std::string_view kIniNotKeyValue = "expected a line 'name = value'";
inline constexpr std::string_view kIniNotSection = "expected a line '[section]'";
// A `[name]` line whose section the file does not have: `known` are those it has.
std::string IniSectionText(std::string_view name, std::span<const std::string_view> known);
std::string IniSectionTwiceText(std::string_view name);
inline constexpr std::string_view kIniUnbalancedQuote = "the value's quote is not closed";
inline constexpr std::string_view kIniTextAfterQuote = "text after the value's closing quote";
inline constexpr std::string_view kIniMustQuote =
    "a value holding spaces, quotes, ';' or '#' must be in quotes";
// A control byte other than a tab, or a CR not ending its line: "byte 0x00 is a control ...".
std::string IniControlByteText(unsigned char byte);

// Saving the host directory to the settings file.
inline constexpr std::string_view kSettingsFileHeader =
    "# Start-up settings of kbl and kbl-import: host-dir, drive, ansi-codepage, oem-codepage\n";
inline constexpr std::string_view kSettingsDisabled =
    "No settings file is in use (--no-config); the host directory is not saved.";
inline constexpr std::string_view kSettingsNowhere =
    "No settings file: neither XDG_CONFIG_HOME nor HOME is set; the host directory is not "
    "saved.";
inline constexpr std::string_view kNoSettingsFileInUse = "No settings file is in use (--no-config)";
inline constexpr std::string_view kNoSettingsFilePlace =
    "No settings file: neither XDG_CONFIG_HOME nor HOME is set";
// What a save into the settings file keeps, as its failures name it.
inline constexpr std::string_view kSavingHostDir = "the host directory";
inline constexpr std::string_view kSavingRecentLists = "the recent lists";
inline constexpr std::string_view kSavingStartValues = "the start values";
std::string NotSavedText(std::string_view problem, std::string_view what = kSavingHostDir);
std::string SettingsNotReadBackText(std::string_view path, std::string_view what = kSavingHostDir);
std::string SettingsWriteFailedText(std::string_view path, std::string_view reason,
                                    std::string_view what = kSavingHostDir);

// Said in place of the summary when a termination signal stopped the run: before anything was
// written, or after `written` records up to line `line`.
inline constexpr std::string_view kInterruptedNothingWritten =
    "Import interrupted: nothing was written.";
std::string InterruptedText(std::int64_t line, std::int64_t written);

// Said when something the program cannot go on without failed beyond any message of its own.
inline constexpr std::string_view kInternalError = "Internal error!";

// Under a usage error: "Try 'kbl-import --help'.".
std::string TryHelpText(std::string_view program);

// "1 area", "1,234 areas".
std::string AreaCountText(std::uint64_t areas);

// The undo journal and undo.
inline constexpr std::string_view kStandardInputName = "standard input";
// "Remove the 12 areas added on 2026-12-22 14:03 from areas.txt (PCUTIL, PCGAMES, …)?", UTF-8;
// `when` is "2026-12-22 14:03", `tags` the first few tags as shown, `more` whether others follow.
std::string UndoQuestionText(std::uint64_t areas, std::string_view when, std::string_view list,
                             const std::vector<std::string>& tags, bool more);
// What --undo --dry-run says in place of the question.
std::string UndoWouldText(std::uint64_t areas, std::string_view when, std::string_view list,
                          const std::vector<std::string>& tags, bool more);
// The question's informative text, UTF-8: the database, and its areas now and afterwards.
std::string UndoDetailText(std::string_view databasePath, std::uint64_t areasNow,
                           std::uint64_t areasAfter);
inline constexpr std::string_view kUndoInterruptedDetail =
    "That import was interrupted: these are the areas it wrote before it stopped.";
inline constexpr std::string_view kUndoPartialRecordDetail =
    "A partial record at the end is removed too.";
inline constexpr std::string_view kUndoZeroRecordsDetail =
    "Records an interruption left empty (all zeros) are removed too.";
std::string UndoCompleteText(std::uint64_t removed);
// The question's (and the dry run's) line of the directories that go when empty, the first few
// named: "Directories that go too when empty: /srv/c/FILES/A, …".
std::string UndoDirectoriesText(const std::vector<std::string>& directories, bool more);
// A directory of the journal undo leaves: "Left: /tmp/x (outside the mapped drives)".
std::string LeftOutsideText(std::string_view directory);
// Said when a stop came before the cut began.
inline constexpr std::string_view kUndoInterrupted = "Undo interrupted: nothing was changed.";
// An undo that was stopped after its cut, taken up again.
inline constexpr std::string_view kUndoFinished =
    "Undo complete. Removed areas: 0 (the areas were already removed; the rest is done now).";
inline constexpr std::string_view kUndoWouldFinish =
    "The areas of the last import were already removed; undo would finish the rest (its "
    "directories, FAREAS.IDX and KBLUNDO.DAT).";
inline constexpr std::string_view kDryRunNothingWritten = "Dry run: nothing was written.";

// Whether an entry of the undo history can be undone, and why not.
inline constexpr std::string_view kUndoStateNow = "yes";
inline constexpr std::string_view kUndoStateLater = "after the newer ones";
inline constexpr std::string_view kUndoStateNothingWritten = "no: it wrote no area";
inline constexpr std::string_view kUndoStateChanged =
    "no: the area file has changed since this import";
inline constexpr std::string_view kUndoStateCannotRead = "no: the area file cannot be read";
inline constexpr std::string_view kUndoStateListFromPipe =
    "no: interrupted, and its list came from a pipe";
inline constexpr std::string_view kUndoStateBlocked = "no: a newer import cannot be undone";
inline constexpr std::string_view kUndoStateInterrupted = " (interrupted)";

// The busy message's detail when another program holds the area database's lock rather than
// a busy flag being there: its process id and name as far as the system tells (pid 0: it does
// not say; name empty: it could not be read).
std::string DatabaseLockedText(std::int64_t pid, std::string_view name);

// A count as the texts this system adds show it, in groups of three: "99,980". The host's own
// texts (the import summary, "Line 3 not correct!") and line numbers keep plain digits.
std::string GroupedNumber(std::int64_t n);

// The system's reason for an error number, in words that do not depend on the locale.
std::string ErrorText(int error);
// A failure's detail naming the file and the reason: "/srv/kobran/KOBRAN.BSY: permission
// denied"; the path alone where the system gave no reason (error 0).
std::string FileProblemText(std::string_view path, int error);

// The busy flag explained: "KOBRAN.BSY was written 3 h 12 min ago and says: Written by KOBLDR".
// `firstLine` is UTF-8; nothing when the flag could not be read.
std::string BusyFlagAgeText(std::int64_t ageSeconds, const std::optional<std::string>& firstLine);
// "12 min", "3 h 12 min", "2 d 5 h".
std::string AgeText(std::int64_t seconds);
inline constexpr std::string_view kBusyFlagNotAFile =
    "KOBRAN.BSY is there, but is no regular file.";
inline constexpr std::string_view kBusyFlagUnreadable = "KOBRAN.BSY is there, but cannot be read.";
inline constexpr std::string_view kBusyFlagLeftOverInWindow =
    "It looks left over from an interrupted import. If no host program is running, remove it "
    "with File \u203A Remove busy flag\u2026";
// How the user removes a flag left over, in the words of the channel's front end. The command
// names the host directory the run used (`hostDir`), so that it can be pasted as it stands
// (which is why no full stop follows it).
std::string BusyFlagLeftOverText(Speaker who, std::string_view hostDir);
// A word as a shell reads it back: as it is when that is safe, else in single quotes.
std::string ShellWord(std::string_view word);
// Why a run is busy when only the temporary flag file is there: its maker may still be busy
// with it, and an empty one cannot tell a live maker from a dead one for a while.
inline constexpr std::string_view kBusyFlagInTheMaking =
    "KBLBSY.TMP is there: another run is making its busy flag, or a run stopped while making it "
    "left it; a left-over one goes a minute after it was made.";
inline constexpr std::string_view kBusyFlagForceHint =
    "kbl-import --remove-busy-flag --force removes it all the same.";
inline constexpr std::string_view kRemoveBusyFlagQuestion = "Remove KOBRAN.BSY?";
// Asked after kRemoveBusyFlagQuestion, of a flag another program wrote, where the user may
// decide on the spot rather than by an option.
inline constexpr std::string_view kRemoveForeignFlagQuestion =
    "KOBRAN.BSY was not written by KBL. Remove it anyway?";
inline constexpr std::string_view kBusyFlagRemoved = "KOBRAN.BSY removed.";
inline constexpr std::string_view kStaleIndexRemoved =
    "FAREAS.IDX removed too: the host rebuilds it.";

} // namespace kbl
