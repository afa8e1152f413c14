/*
 * Words what the program tells its user, nearly all of it in functions that take values and return
 * a finished string. The Report functions and their relatives are the ones that reach a channel:
 * they note the failure there first, then show FailureText's sentence, with an explanation under
 * it where one is given. Helpers such as Quoted, CountText and GroupedNumber keep quoting, counts
 * and plurals alike across the texts. Many texts are clauses without a full stop, made to be set
 * into or behind another text, so a change of punctuation in one can show in several messages. The
 * functions share no variables and can be called in any order.
 */
#include "Messages.h"

#include "ShortText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace kbl {

// The detail fills the gap in the few texts that have one (a name, a line number, a count) and is
// ignored by the others. There is no default case, so a compiler that warns of unhandled
// enumerators can point at a new failure without a text; at run time such a value gives an empty
// string.
std::string FailureText(Failure failure, std::string_view detail) {
    const std::string d(detail);
    switch (failure) {
    case Failure::ImportFileNotFound:
        return "Importfile: " + d + " not found!";
    case Failure::HostPathNotFound:
        return "Kobranpath: " + d + " not found!";
    case Failure::Busy:
        return "KOBRAN/KOBCON/KOBLDR is busy in another task!";
    case Failure::CannotWriteBusyFile:
        return "Cannot write busyfile!";
    case Failure::CannotDeleteBusyFile:
        return "Cannot delete busyfile! Please delete the file manually!";
    case Failure::CannotDeleteIndex:
        return "Cannot delete FAREAS.IDX! Please delete the file manually!";
    case Failure::CannotOpenImportFile:
        return "Cannot open Importfile!";
    case Failure::CannotReadImportFileCheck:
        return "Cannot read Importfile!";
    case Failure::CannotReadImportFileImport:
        return "Cannot read importfile!";
    case Failure::LineNotCorrect:
        return "Line " + d + " not correct!";
    case Failure::CannotOpenAreaFile:
        return "Cannot open Kobran Fileareas!";
    case Failure::CannotReadAreaFile:
        return "Cannot read areasfile!";
    case Failure::CannotWriteAreaFile:
        return "Cannot write to Kobran Fileareas!";
    case Failure::AreaFileChanged:
        return "FAREAS.KBN was changed by another program during the import; " + d +
               " new areas were written before it.";
    // Here the detail opens the sentence and must read as its beginning: "2 warnings" gives "2
    // warnings; nothing was written."
    case Failure::StrictWarnings:
        return d + "; nothing was written.";
    case Failure::BusyFileReplaced:
        return "KOBRAN.BSY was removed or replaced during the import; it was left as it is.";
    case Failure::OutOfMemory:
        return "Not enough memory!";
    case Failure::CannotWriteJournal:
        return "Cannot write KBLUNDO.DAT; this import cannot be undone.";
    case Failure::CannotDeleteJournal:
        return "Cannot delete KBLUNDO.DAT! Please delete the file manually!";
    case Failure::CannotUpdateJournal:
        return "Cannot write KBLUNDO.DAT; the next undo finishes this one.";
    case Failure::JournalUntrusted:
        return "KBLUNDO.DAT was changed or not written by KBL; nothing in it can be undone.";
    case Failure::NothingToUndo:
        return "Nothing to undo.";
    case Failure::UndoRefused:
        return "The area file has changed since the last import; nothing was undone.";
    case Failure::UndoListFromPipe:
        return "The last import was interrupted, and its list came from a pipe, which cannot be "
               "read again to check which areas are its; nothing was undone.";
    case Failure::NoBusyFlag:
        return "There is no KOBRAN.BSY to remove.";
    case Failure::BusyFlagNotRegular:
        return "KOBRAN.BSY is not a regular file; it was left as it is.";
    case Failure::BusyFlagHeldByRun:
        return "KOBRAN.BSY belongs to an import that is running now; it was left as it is.";
    case Failure::BusyFlagNotOurs:
        return "KOBRAN.BSY was not written by KOBLDR, so a host program may be working; it was "
               "left as it is.";
    case Failure::BusyFlagChanged:
        return "KOBRAN.BSY changed in the meantime; it was left as it is.";
    case Failure::BusyFlagTooYoung:
        return "KOBRAN.BSY is less than an hour old, and without locks here nothing tells whether "
               "a run holds it; it was left as it is.";
    // The detail is the whole message, so the caller has to pass a complete sentence; an empty
    // detail leaves an empty text.
    case Failure::CannotUnpackImportFile:
        return std::string(detail);
    case Failure::CannotReadPreviewRows:
        return "Cannot read the dry run's lines back from the temporary folder (TMPDIR, else "
               "/tmp)!";
    }
    return {};
}

// The code tells the kind of failure and takes no detail, so it stays the same whatever name or
// number the message holds. The views point at string literals and stay valid as long as the
// program runs.
std::string_view FailureCode(Failure failure) {
    switch (failure) {
    case Failure::ImportFileNotFound:
        return "import-file-not-found";
    case Failure::HostPathNotFound:
        return "host-dir-not-found";
    case Failure::Busy:
        return "busy";
    case Failure::CannotWriteBusyFile:
        return "cannot-write-busy-flag";
    case Failure::CannotDeleteBusyFile:
        return "cannot-delete-busy-flag";
    case Failure::CannotDeleteIndex:
        return "cannot-delete-index";
    case Failure::CannotOpenImportFile:
        return "cannot-open-import-file";
    case Failure::CannotReadImportFileCheck:
    case Failure::CannotReadImportFileImport:
        return "cannot-read-import-file";
    case Failure::LineNotCorrect:
        return "line-not-correct";
    case Failure::CannotOpenAreaFile:
        return "cannot-open-database";
    case Failure::CannotReadAreaFile:
        return "cannot-read-database";
    case Failure::CannotWriteAreaFile:
        return "cannot-write-database";
    case Failure::AreaFileChanged:
        return "database-changed";
    case Failure::StrictWarnings:
        return "strict-refused";
    case Failure::BusyFileReplaced:
        return "busy-flag-replaced";
    case Failure::OutOfMemory:
        return "out-of-memory";
    case Failure::CannotWriteJournal:
        return "cannot-write-journal";
    case Failure::CannotDeleteJournal:
        return "cannot-delete-journal";
    case Failure::CannotUpdateJournal:
        return "cannot-update-journal";
    case Failure::JournalUntrusted:
        return "journal-untrusted";
    case Failure::NothingToUndo:
        return "nothing-to-undo";
    case Failure::UndoRefused:
        return "undo-refused";
    case Failure::UndoListFromPipe:
        return "undo-list-from-pipe";
    case Failure::NoBusyFlag:
        return "no-busy-flag";
    case Failure::BusyFlagNotRegular:
        return "busy-flag-not-regular";
    case Failure::BusyFlagHeldByRun:
        return "busy-flag-held";
    case Failure::BusyFlagNotOurs:
        return "busy-flag-not-ours";
    case Failure::CannotUnpackImportFile:
        return "cannot-unpack-import-file";
    case Failure::CannotReadPreviewRows:
        return "cannot-read-preview";
    case Failure::BusyFlagChanged:
        return "busy-flag-changed";
    case Failure::BusyFlagTooYoung:
        return "busy-flag-too-young";
    }
    // Reached by a value that no case holds; a caller gets a usable word even then, where
    // FailureText returns nothing.
    return "error";
}

namespace {

// A failure that only says the run found nothing to do: the window shows it in an Information
// box; a terminal says it as an error, and either way the run's outcome records it.
bool WindowInforms(const MessageBoxes& boxes, Failure failure) {
    return failure == Failure::NothingToUndo && boxes.Who() == Speaker::Window;
}

} // namespace

void Report(MessageBoxes& boxes, Failure failure, std::string_view detail) {
    // Noted before the box, which may stay open until somebody answers it; the run's outcome does
    // not wait for that.
    boxes.Note(failure);
    if (WindowInforms(boxes, failure)) {
        boxes.Information(FailureText(failure, detail));
    } else {
        boxes.Error(FailureText(failure, detail));
    }
}

// For failures whose text has no gap to fill: FailureText gets no detail here. A failure that
// needs one, such as LineNotCorrect, belongs to the overload that takes a detail as well.
void ReportExplained(MessageBoxes& boxes, Failure failure, const std::string& informative) {
    boxes.Note(failure);
    if (WindowInforms(boxes, failure)) {
        boxes.Information(FailureText(failure), informative);
    } else {
        boxes.Error(FailureText(failure), informative);
    }
}

// A pid of 0 or less means that the holder is not known, and the name is then ignored. Otherwise
// pid 412 with the name "edit" ends in ": process 412 (edit).", and with an empty name in ":
// process 412."
std::string DatabaseLockedText(std::int64_t pid, std::string_view name) {
    std::string said = "Another program holds FAREAS.KBN open for writing";
    if (pid <= 0) {
        return said + "; which one, the system does not say.";
    }
    said += ": process " + IntToText(pid);
    return said + (name.empty() ? "." : " (" + std::string(name) + ").");
}

// The window's text is fixed and makes no use of hostDir. A command's user gets a line to paste
// into a shell, so the directory passes through ShellWord: /srv/my host becomes '/srv/my host'.
std::string BusyFlagLeftOverText(Speaker who, std::string_view hostDir) {
    if (who == Speaker::Window) {
        return std::string(kBusyFlagLeftOverInWindow);
    }
    return "It looks left over from an interrupted import. If no host program is running, "
           "remove it with kbl-import --remove-busy-flag --host-dir " +
           ShellWord(hostDir); // no full stop after it: the command is pasted as it stands
}

// Returns the word as a POSIX shell reads it back unchanged. Letters, digits and the listed marks
// stay bare; an empty word is quoted too, since a bare one would vanish from the command. A
// harmless character left off the list costs no more than needless quotes, but one with a meaning
// to the shell must not be added to it.
std::string ShellWord(std::string_view word) {
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        // The cast is needed because isalnum is undefined for the negative values a plain char can
        // have, such as the bytes of a UTF-8 name.
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               std::string_view("/._-+:,@%=").find(c) != std::string_view::npos;
    });
    if (plain) {
        return std::string(word);
    }
    std::string quoted = "'";
    for (const char c : word) {
        // Nothing can be escaped inside single quotes, so a quote closes the word, adds an escaped
        // quote and opens it again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Shows an Error box to either speaker: unlike the overload without a detail, it does not ask
// WindowInforms.
void ReportExplained(MessageBoxes& boxes, Failure failure, std::string_view detail,
                     const std::string& informative) {
    boxes.Note(failure);
    boxes.Error(FailureText(failure, detail), informative);
}

std::string NotARegularFileText(std::string_view path) {
    return std::string(path) + ": not a regular file";
}

// Puts the path and the system's reason under the failure's message, and more on a line of its own
// below them. An empty more adds no line break, so the box does not end in a blank line.
void ReportFileError(MessageBoxes& boxes, Failure failure, std::string_view path, int error,
                     std::string_view more) {
    std::string informative = FileProblemText(path, error);
    if (!more.empty()) {
        informative += "\n";
        informative += more;
    }
    ReportExplained(boxes, failure, informative);
}

std::string NotAListFileText(std::string_view typed) {
    return std::string(typed) + ": not a file or pipe a list can be read from";
}

// The version is part of the text; the build number alone comes from a constant.
std::string VersionText() {
    return "Version 0.5a Build " + IntToText(kBuildNumber);
}

std::string SummaryText(std::int64_t newCount, std::int64_t existingCount) {
    return "Import complete. New areas: " + IntToText(newCount) +
           ", existing areas: " + IntToText(existingCount);
}

std::string DryRunSummaryText(std::int64_t newCount, std::int64_t existingCount) {
    return "Dry run: " + IntToText(newCount) + " new areas, " + IntToText(existingCount) +
           " existing; nothing was written.";
}

// Lists the counts that are not zero, in a fixed order: 2 warnings, 0 duplicates and 1 bad line
// give "2 warnings, 1 bad line". With nothing to tell the text is empty, which a caller can test
// for.
std::string ProblemsText(std::int64_t warnings, std::int64_t duplicates, std::int64_t bad) {
    std::string text;
    const auto add = [&text](std::int64_t n, std::string_view one, std::string_view many) {
        if (n > 0) {
            // The text so far decides on the comma, so a count left out at the front leaves no
            // stray separator.
            text +=
                (text.empty() ? "" : ", ") + IntToText(n) + " " + std::string(n == 1 ? one : many);
        }
    };
    add(warnings, "warning", "warnings");
    add(duplicates, "duplicate line", "duplicate lines");
    add(bad, "bad line", "bad lines");
    return text;
}

namespace {

// Puts the separator before every name but the first; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += text.empty() ? "" : ", ";
        text += name;
    }
    return text;
}

} // namespace

// For archives of two files or more, as the plural is fixed. The count is taken from the same list
// as the names, so the two cannot disagree.
std::string ArchiveNeedsMemberText(std::string_view name, const std::vector<std::string>& members) {
    return std::string(name) + " holds " + CountText(members.size()) +
           " files; name the list with --member: " + Joined(members);
}

// An archive without files has its own sentence in ArchiveEmptyText, since no names could follow
// the colon here.
std::string ArchiveNoSuchMemberText(std::string_view name, std::string_view member,
                                    const std::vector<std::string>& members) {
    return std::string(name) + " holds no file " + Quoted(member) +
           "; it holds: " + Joined(members);
}

std::string ArchiveEmptyText(std::string_view name) {
    return std::string(name) + " is an archive without a file in it.";
}

std::string ArchiveCorruptText(std::string_view name) {
    return std::string(name) + " is a damaged archive; nothing was imported.";
}

// The limit is handed over in MiB, not in bytes: 256 gives "more than 256 MiB".
std::string ArchiveTooLargeText(std::string_view name, std::uint64_t limitMiB) {
    return "The list in " + std::string(name) + " unpacks to more than " +
           IntToText(static_cast<std::int64_t>(limitMiB)) + " MiB; nothing was imported.";
}

std::string ArchiveNoSpaceText(std::string_view name) {
    return "The list in " + std::string(name) +
           " does not fit into the free space of the temporary folder (TMPDIR, else /tmp); "
           "nothing was imported.";
}

std::string ArchiveCannotCopyText(std::string_view name) {
    return "Cannot unpack " + std::string(name) +
           " into the temporary folder (TMPDIR, else /tmp); nothing was imported.";
}

// Takes the singular for 1 alone, so an empty count reads "0 fields". The text is a clause in
// lower case that explains a bad line, not a message by itself.
std::string SemicolonFieldsText(std::size_t fields) {
    return "it has " + CountText(fields) + (fields == 1 ? " field" : " fields") +
           " where a line needs four: tag;description;destination;group";
}

// The word compared must stay the one ListFormatName gives for ListFormat::None; if that name
// changes, the remark in brackets is lost without an error.
std::string ListFormatText(std::string_view name) {
    return "List format: " + std::string(name) + (name == "none" ? " (no area lines)" : "");
}

std::string FileTypeText(std::string_view name) {
    return "File type: " + std::string(name);
}

// The example is in single quotes because a shell would otherwise take the backslashes of the DOS
// path as escapes.
std::string FormatNeedsDestText(std::string_view name) {
    return "--format " + std::string(name) + " needs --dest, e.g. --dest 'C:\\FILES\\%DOSNAME%'";
}

// A dry run changes the first label alone; the second count is worded alike in both, for
// directories that could not be made.
std::string DirectoriesText(std::int64_t created, std::int64_t notCreated, bool dryRun) {
    return std::string(dryRun ? "Directories that would be created: " : "Directories created: ") +
           GroupedNumber(created) + ", not created: " + GroupedNumber(notCreated);
}

std::string NotCreatedText(std::string_view dest, std::string_view reason) {
    return "Not created: " + std::string(dest) + " (" + std::string(reason) + ")";
}

std::string WouldCreateText(std::string_view directory) {
    return "Would create: " + std::string(directory);
}

// The errors mkdir and open give most, in words that do not depend on the locale.
std::string ErrorText(int error) {
    // Error numbers that ask the same of the user share a text: EPERM reads like EACCES, and a
    // used-up quota (EDQUOT) like a full disk.
    switch (error) {
    case EACCES:
    case EPERM:
        return "permission denied";
    case EROFS:
        return "read-only file system";
    case ENOSPC:
    case EDQUOT:
        return "no space left";
    case ENAMETOOLONG:
        return "name too long";
    default:
        // strerror may answer in the locale's language, and a later call may overwrite its buffer;
        // the returned string holds a copy.
        return std::strerror(error);
    }
}

// An error of 0 means that there is no system reason, and the path stands alone. With EACCES,
// /tmp/a.txt gives "/tmp/a.txt: permission denied".
std::string FileProblemText(std::string_view path, int error) {
    return std::string(path) + (error == 0 ? "" : ": " + ErrorText(error));
}

// Which arguments count depends on the problem: at is the component or path complained of, drive
// the letter or 0 for the host directory, and error an errno value that CannotCreate alone uses.
// None gives an empty text.
std::string DirProblemText(DirProblem problem, std::string_view at, char drive, int error) {
    const std::string a(at);
    // With drive 0 this string starts with a NUL character. PlaceMissing therefore tests drive
    // before using it, and DriveNotMapped has to come with a real letter.
    const std::string d = std::string(1, drive) + ":";
    switch (problem) {
    case DirProblem::None:
        return {};
    case DirProblem::DriveNotMapped:
        return "drive " + d + " is not mapped";
    case DirProblem::NoHostDirectory:
        return "no Kobranpath for a destination without a drive";
    case DirProblem::PlaceMissing:
        return drive != 0 ? "the directory of drive " + d + " is not found"
                          : "the Kobranpath is not found";
    case DirProblem::DotComponent:
        return a + ": . and .. are not allowed";
    case DirProblem::LeavesPlace:
        return "a path from the root needs a drive letter";
    case DirProblem::InvalidName:
        return a + " is no valid directory name";
    case DirProblem::SymbolicLink:
        return a + " is a symbolic link";
    case DirProblem::NotADirectory:
        return a + " is not a directory";
    case DirProblem::CannotCreate:
        return "cannot create " + a + ": " + ErrorText(error);
    case DirProblem::HostFile:
        return a + ": it is a file of the host";
    }
    return {};
}

// Sets a value off from the sentence around it and escapes nothing. For text meant to be pasted
// into a shell, ShellWord is the one to use.
std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

std::string InQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The sizes of strings and vectors held in memory lie far below the signed limit, so the cast
// keeps their value.
std::string CountText(std::size_t n) {
    return IntToText(static_cast<std::int64_t>(n));
}

// With the name --drive and the value C the text reads "--drive takes X=DIR, a drive letter and a
// directory, not 'C'".
std::string TakesDriveText(std::string_view name, std::string_view given) {
    return std::string(name) + " takes X=DIR, a drive letter and a directory, not " + Quoted(given);
}

// Gives the length instead of the value, which would be too long to read in a message;
// TakesTextText does the same.
std::string TakesHostDirText(std::string_view name, std::size_t maxChars, std::size_t length) {
    return std::string(name) + " takes a directory of at most " + CountText(maxChars) +
           " characters, not one of " + CountText(length);
}

std::string TakesCodePageText(std::string_view name, std::string_view given) {
    return std::string(name) + " takes a code page number, not " + Quoted(given);
}

// The problem has to be a clause in lower case without a full stop, the form of the four code page
// texts that follow. Page 932 with 2 bytes, for instance, ends the sentence with "code page 932
// uses up to 2 bytes per character".
std::string CodePageUnfitText(std::string_view name, std::string_view problem) {
    return std::string(name) + " takes a single-byte code page that keeps ASCII; " +
           std::string(problem);
}

std::string CodePageUnknownText(int page) {
    return "code page " + IntToText(page) + " is unknown";
}

std::string CodePageMultiByteText(int page, int maxBytes) {
    return "code page " + IntToText(page) + " uses up to " + IntToText(maxBytes) +
           " bytes per character";
}

std::string CodePageUtf8Text(int page) {
    return "code page " + IntToText(page) + " is UTF-8, a multi-byte set";
}

std::string CodePageNotAsciiText(int page) {
    return "code page " + IntToText(page) + " does not keep ASCII in the bytes 0x20 to 0x7E";
}

std::string NeedsValueText(std::string_view name, std::string_view takes) {
    return std::string(name) + " needs a value (" + std::string(takes) + ")";
}

// For a value that looks like a forgotten one, because an option stands in its place. It also
// shows the way to mean it: --dest followed by --keep ends in "write --dest=--keep to mean that
// value".
std::string OptionAsValueText(std::string_view name, std::string_view takes,
                              std::string_view option) {
    return NeedsValueText(name, takes) + ", not the option " + std::string(option) + "; write " +
           std::string(name) + "=" + std::string(option) + " to mean that value";
}

std::string TakesNoValueText(std::string_view name, std::string_view given) {
    return std::string(name) + " takes no value, not " + Quoted(given);
}

std::string UnknownOptionText(std::string_view argument) {
    return "unknown option " + Quoted(argument);
}

std::string UnexpectedArgumentText(std::string_view argument) {
    return "unexpected argument " + Quoted(argument);
}

std::string InSettingsFileText(std::string_view path, int line, std::string_view text) {
    return std::string(path) + " line " + IntToText(line) + ": " + std::string(text);
}

// Names the byte by its value, since a control character printed as it is could disturb a
// terminal. The high four bits give the first digit and the low four the second, so there are two
// digits even for small values: 7 gives 0x07, 27 gives 0x1B.
std::string IniControlByteText(unsigned char byte) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string hex = "0x";
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0xF];
    return "byte " + hex + " is a control character; the settings file takes none but tabs";
}

std::string SettingsFileUnreadableText(std::string_view path) {
    return std::string(path) + ": the settings file cannot be read";
}

std::string SettingsFileMissingText(std::string_view path) {
    return std::string(path) + ": the settings file named by --config does not exist";
}

std::string SettingsFileNotAFileText(std::string_view path) {
    return std::string(path) + ": the settings file is not a file";
}

// The names are written out by hand, so a setting added or renamed elsewhere has to be changed in
// this text too.
std::string UnknownSettingText(std::string_view key) {
    return "unknown setting " + Quoted(key) +
           "; the settings are host-dir, drive, ansi-codepage and oem-codepage";
}

std::string UnknownStartValueText(std::string_view key) {
    return "unknown start value " + Quoted(key) +
           "; [start] names the window's options as kbl-import's long options do (keep, "
           "max-days, announce, ...)";
}

std::string SettingTwiceText(std::string_view setting, int firstLine) {
    return std::string(setting) + " is set twice, first on line " + IntToText(firstLine);
}

// The verb follows the last letter of what: "the drives" takes "are", "the host directory" takes
// "is". So what has to be a plural in s or a singular that does not end in one, and problem a
// clause without a full stop.
std::string NotSavedText(std::string_view problem, std::string_view what) {
    return std::string(problem) + "; " + std::string(what) + " " +
           (what.ends_with('s') ? "are" : "is") + " not saved.";
}

std::string SettingsNotReadBackText(std::string_view path, std::string_view what) {
    std::string thing(what);
    // front needs at least one character, so what must not be empty. The copy alone is
    // capitalised, as the name comes twice: "The drives would not read back the same from kbl.ini;
    // the drives are not saved."
    thing.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(thing.front())));
    return NotSavedText(thing + " would not read back the same from " + std::string(path), what);
}

std::string SettingsWriteFailedText(std::string_view path, std::string_view reason,
                                    std::string_view what) {
    return NotSavedText(
        "Cannot write the settings file " + std::string(path) + ": " + std::string(reason), what);
}

// An empty list of known sections means that the file takes none, and the advice changes
// accordingly. Otherwise the names are listed in the order given, so "a" and "b" read "the
// sections are [a], [b]".
std::string IniSectionText(std::string_view name, std::span<const std::string_view> known) {
    std::string names;
    for (const std::string_view section : known) {
        names += (names.empty() ? "[" : ", [") + std::string(section) + "]";
    }
    return "unknown section [" + std::string(name) + "]" +
           (names.empty() ? "; write the settings without [section] lines"
                          : "; the sections are " + names);
}

std::string IniSectionTwiceText(std::string_view name) {
    return "the section [" + std::string(name) + "] comes twice";
}

std::string TakesNumberText(std::string_view name, int low, int high, std::string_view given) {
    return std::string(name) + " takes a number from " + IntToText(low) + " to " + IntToText(high) +
           ", not " + Quoted(given);
}

// The length is named beside the range because a number can lie within the range and still be
// refused: 0000000007 is 7, but too long where four characters are allowed.
std::string TakesShortNumberText(std::string_view name, int low, int high, std::size_t maxChars,
                                 std::string_view given) {
    return std::string(name) + " takes a number from " + IntToText(low) + " to " + IntToText(high) +
           " of at most " + CountText(maxChars) + " characters, not " + Quoted(given);
}

// The choices arrive as finished words, such as "yes or no", and are not quoted; what the user
// gave is, so that an empty value still shows as ''.
std::string TakesChoiceText(std::string_view name, std::string_view choices,
                            std::string_view given) {
    return std::string(name) + " takes " + std::string(choices) + ", not " + Quoted(given);
}

std::string TakesTextText(std::string_view name, std::size_t maxChars, std::size_t length) {
    return std::string(name) + " takes a text of at most " + CountText(maxChars) +
           " characters, not one of " + CountText(length);
}

std::string GroupedNumber(std::int64_t n) {
    // Negated as an unsigned number, because the smallest int64 has no positive counterpart and
    // negating it as signed would overflow; its magnitude, 9223372036854775808, fits into uint64.
    std::string digits =
        std::to_string(n < 0 ? -static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n));
    // Works from the right, so an inserted comma never shifts a place still to come: 1234567
    // becomes 1234,567 and then 1,234,567. The test for more than 3 keeps a comma from leading, so
    // 123 stays as it is.
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
    return n < 0 ? "-" + digits : digits;
}

// Only exactly 1 takes the singular: 0 gives "0 areas", 1250 gives "1,250 areas".
std::string AreaCountText(std::uint64_t areas) {
    return GroupedNumber(static_cast<std::int64_t>(areas)) + (areas == 1 ? " area" : " areas");
}

std::string TryHelpText(std::string_view program) {
    return "Try '" + std::string(program) + " --help'.";
}

// The count of areas goes through GroupedNumber and the line number does not, so that it can be
// typed into an editor as shown.
std::string InterruptedText(std::int64_t line, std::int64_t written) {
    return "Import interrupted at line " + IntToText(line) + ": " + GroupedNumber(written) +
           " new areas written.";
}

namespace {

// "12 areas added on 2026-12-22 14:03 from areas.txt (PCUTIL, PCGAMES, …)"
std::string AddedAreas(std::uint64_t areas, std::string_view when, std::string_view list,
                       const std::vector<std::string>& tags, bool more) {
    std::string text =
        AreaCountText(areas) + " added on " + std::string(when) + " from " + std::string(list);
    // Without tags the brackets are left out altogether, even if more is set.
    if (!tags.empty()) {
        text += " (";
        for (std::size_t i = 0; i < tags.size(); ++i) {
            text += (i == 0 ? "" : ", ") + tags[i];
        }
        // The ellipsis stands for tags that were not passed in, so the areas counted in front can
        // outnumber those named. It is a UTF-8 character, as the channel's texts are; a front end
        // converts it for a terminal of another set.
        text += more ? ", …)" : ")";
    }
    return text;
}

} // namespace

// Shares AddedAreas with UndoWouldText, so the question and the announcement describe an import in
// the same words and a change there reaches both.
std::string UndoQuestionText(std::uint64_t areas, std::string_view when, std::string_view list,
                             const std::vector<std::string>& tags, bool more) {
    return "Remove the " + AddedAreas(areas, when, list, tags, more) + "?";
}

std::string UndoWouldText(std::uint64_t areas, std::string_view when, std::string_view list,
                          const std::vector<std::string>& tags, bool more) {
    return "Undo would remove the " + AddedAreas(areas, when, list, tags, more) + ".";
}

// Both totals come from the caller and nothing is subtracted here: 1250 and 1238 read "1,250 areas
// → 1,238 areas" behind the path.
std::string UndoDetailText(std::string_view databasePath, std::uint64_t areasNow,
                           std::uint64_t areasAfter) {
    return std::string(databasePath) + ": " + AreaCountText(areasNow) + " → " +
           AreaCountText(areasAfter);
}

std::string UndoCompleteText(std::uint64_t removed) {
    return "Undo complete. Removed areas: " + GroupedNumber(static_cast<std::int64_t>(removed));
}

// Needs at least one directory, or nothing follows the colon. As with the tags, more says that the
// list passed in is not the whole one.
std::string UndoDirectoriesText(const std::vector<std::string>& directories, bool more) {
    std::string text = "Directories that go too when empty: ";
    for (std::size_t i = 0; i < directories.size(); ++i) {
        text += (i == 0 ? "" : ", ") + directories[i];
    }
    return more ? text + ", …" : text;
}

std::string LeftOutsideText(std::string_view directory) {
    return "Left: " + std::string(directory) + " (outside the mapped drives)";
}

std::string AgeText(std::int64_t seconds) {
    // A time in the future, as after a clock was set back, gives negative seconds and counts as 0.
    // The division drops the rest, so 59 seconds are "0 min".
    const std::int64_t minutes = std::max<std::int64_t>(seconds, 0) / 60;
    const std::int64_t hours = minutes / 60;
    if (hours == 0) {
        return IntToText(minutes) + " min";
    }
    // The two largest units are shown and the rest is dropped: 3700 seconds are 61 minutes, hence
    // "1 h 1 min", while 90000 seconds are 25 hours, hence "1 d 1 h" with no minutes.
    if (hours < 24) {
        return IntToText(hours) + " h " + IntToText(minutes % 60) + " min";
    }
    return IntToText(hours / 24) + " d " + IntToText(hours % 24) + " h";
}

// Keeps two cases apart: no value for firstLine means that the flag could not be read, an empty
// string that it was read and holds no text. The missing value has to be tested first, since the
// later lines look into the optional.
std::string BusyFlagAgeText(std::int64_t ageSeconds, const std::optional<std::string>& firstLine) {
    const std::string head = "KOBRAN.BSY was written " + AgeText(ageSeconds) + " ago";
    if (!firstLine) {
        return head + " and cannot be read.";
    }
    if (firstLine->empty()) {
        return head + " and is empty.";
    }
    // The flag's own words end the text as they stand, so no full stop is added that could be
    // taken for part of them.
    return head + " and says: " + *firstLine;
}

} // namespace kbl
