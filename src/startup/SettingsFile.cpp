#include "SettingsFile.h"

#include "IniFile.h"
#include "Messages.h"
#include "RecentLists.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <unistd.h>

namespace kbl {

namespace {

constexpr std::string_view kHostDirKey = "host-dir";
constexpr std::string_view kSections[] = {kStartSection, kRecentListsSection};

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadAll(FileSystem& fs, const std::string& path) {
    const auto file = fs.OpenRead(path);
    if (!file) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const std::ptrdiff_t n = file->Read(buffer, sizeof buffer);
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// The settings file's text; empty for a missing file. Throws StartupError.
std::string ReadText(FileSystem& fs, const std::string& path) {
    switch (fs.Kind(path)) {
    case EntryKind::None:
        return {};
    case EntryKind::File:
        break;
    default:
        throw StartupError(SettingsFileNotAFileText(path));
    }
    auto text = ReadAll(fs, path);
    if (!text) {
        throw StartupError(SettingsFileUnreadableText(path));
    }
    return std::move(*text);
}

void TakeEntry(const IniEntry& entry, StartupValues& values, std::map<std::string, int>& seen) {
    if (!entry.section.empty()) {
        values.sections[entry.section].push_back(entry);
        return;
    }
    const std::string& key = entry.key;
    if (key == "drive") {
        auto [letter, directory] = DriveFromValue(key, entry.value);
        // Each drive letter is a setting of its own.
        const std::string setting = "drive " + std::string(1, letter);
        if (const auto [first, added] = seen.emplace(setting, entry.line); !added) {
            throw SettingError(SettingTwiceText(setting, first->second));
        }
        values.drives[letter] = std::move(directory);
        return;
    }
    if (key != kHostDirKey && key != "ansi-codepage" && key != "oem-codepage") {
        throw SettingError(UnknownSettingText(key));
    }
    if (const auto [first, added] = seen.emplace(key, entry.line); !added) {
        throw SettingError(SettingTwiceText(key, first->second));
    }
    if (key == kHostDirKey) {
        values.hostPath = HostPathFromValue(key, entry.value);
        return;
    }
    const bool ansi = key == "ansi-codepage";
    const int page = CodePageFromValue(key, entry.value);
    CheckCodePageFits(key, page);
    (ansi ? values.ansiCodePage : values.oemCodePage) = page;
}

// The checked settings of a file's text, and its entries. Throws StartupError.
StartupValues ValuesFromText(const std::string& path, std::string_view text,
                             std::vector<IniEntry>* entriesOut = nullptr) {
    std::vector<IniEntry> entries;
    try {
        // The window's recent lists are no start-up settings; the reader passes over them.
        entries = ParseIni(WithoutRecentLists(text), kSections);
    } catch (const IniSyntaxError& e) {
        throw StartupError(InSettingsFileText(path, e.line(), e.what()));
    }
    StartupValues values;
    std::map<std::string, int> seen;
    for (const IniEntry& entry : entries) {
        try {
            TakeEntry(entry, values, seen);
        } catch (const SettingError& e) {
            throw StartupError(InSettingsFileText(path, entry.line, e.what()));
        }
    }
    if (entriesOut != nullptr) {
        *entriesOut = std::move(entries);
    }
    return values;
}

const IniEntry* HostDirEntry(const std::vector<IniEntry>& entries) {
    for (const IniEntry& entry : entries) {
        if (entry.section.empty() && entry.key == kHostDirKey) {
            return &entry;
        }
    }
    return nullptr;
}

// Where line `number` (from 1) starts: past the end for a line after the last.
std::size_t LineStart(std::string_view text, int number) {
    std::size_t at = 0;
    for (int i = 1; i < number && at <= text.size(); ++i) {
        const auto newline = text.find('\n', at);
        at = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
    }
    return std::min(at, text.size());
}

// The text with lines first..last (from 1; none when last < first) replaced by `lines`, whole
// lines each ending in an LF.
std::string ReplaceLines(std::string_view text, int first, int last, std::string_view lines) {
    const std::size_t begin = LineStart(text, first);
    const std::size_t end = last < first ? begin : LineStart(text, last + 1);
    std::string out(text.substr(0, begin));
    if (!out.empty() && out.back() != '\n') {
        out.push_back('\n');
    }
    return out + std::string(lines) + std::string(text.substr(end));
}

std::string WithNewline(std::string text) {
    if (!text.empty() && text.back() != '\n') {
        text.push_back('\n');
    }
    return text;
}

// The text with its line `number` (from 1) replaced; a CR ending the old line ends the new one.
std::string ReplaceLine(std::string_view text, int number, std::string_view line) {
    std::size_t begin = 0;
    for (int i = 1; i < number; ++i) {
        begin = text.find('\n', begin) + 1;
    }
    std::size_t end = std::min(text.find('\n', begin), text.size());
    const bool crlf = end > begin && text[end - 1] == '\r';
    return std::string(text.substr(0, begin)) + std::string(line) + (crlf ? "\r" : "") +
           std::string(text.substr(end));
}

std::string WithHostDir(std::string_view text, const std::vector<IniEntry>& entries,
                        std::string_view directory) {
    std::string line = std::string(kHostDirKey) + " = " + QuoteIniValue(directory);
    if (const IniEntry* old = HostDirEntry(entries)) {
        if (!old->comment.empty()) {
            line += " " + old->comment;
        }
        return ReplaceLine(text, old->line, line);
    }
    // A setting of no section goes before the first section, where it still belongs to none.
    if (const int section = FirstSectionLine(text); section > 0) {
        return ReplaceLines(text, section, section - 1, line + "\n");
    }
    return WithNewline(std::string(text.empty() ? kSettingsFileHeader : text)) + line + "\n";
}

// The entries of a good settings file; nothing for one the reader refuses.
std::optional<std::vector<IniEntry>> EntriesOf(const std::string& path, std::string_view text) {
    std::vector<IniEntry> entries;
    try {
        ValuesFromText(path, text, &entries);
    } catch (const StartupError&) {
        return std::nullopt;
    }
    return entries;
}

// True when the text is a good settings file whose host-dir is exactly the directory.
bool ReadsBackAs(const std::string& path, std::string_view text, std::string_view directory) {
    const auto entries = EntriesOf(path, text);
    const IniEntry* entry = entries ? HostDirEntry(*entries) : nullptr;
    return entry != nullptr && entry->value == directory;
}

std::string SectionText(std::string_view name, const std::vector<SectionEntry>& entries) {
    std::string text = "[" + std::string(name) + "]\n";
    for (const SectionEntry& entry : entries) {
        text += entry.key + " = " + IniValueText(entry.value) + "\n";
    }
    return text;
}

std::string WithSection(std::string_view text, std::string_view name,
                        const std::optional<std::vector<SectionEntry>>& entries) {
    const std::string section = entries ? SectionText(name, *entries) : std::string();
    if (const auto lines = SectionLines(text, name)) {
        std::string out = ReplaceLines(text, lines->first, lines->last, section);
        // The blank line a save put before a last section goes with it.
        while (!entries && out.ends_with("\n\n")) {
            out.pop_back();
        }
        return out;
    }
    if (!entries) {
        return std::string(text);
    }
    std::string out = WithNewline(std::string(text.empty() ? kSettingsFileHeader : text));
    return out + (out.ends_with("\n\n") ? "" : "\n") + section;
}

// True when the text is a good settings file whose section holds exactly those entries.
bool SectionReadsBackAs(const std::string& path, std::string_view text, std::string_view name,
                        const std::optional<std::vector<SectionEntry>>& expected) {
    const auto entries = EntriesOf(path, text);
    if (!entries) {
        return false;
    }
    std::vector<SectionEntry> found;
    for (const IniEntry& entry : *entries) {
        if (entry.section == name) {
            found.push_back({entry.key, entry.value});
        }
    }
    const auto same = [](const SectionEntry& a, const SectionEntry& b) {
        return a.key == b.key && a.value == b.value;
    };
    const std::vector<SectionEntry> none;
    const std::vector<SectionEntry>& wanted = expected ? *expected : none;
    return std::equal(found.begin(), found.end(), wanted.begin(), wanted.end(), same);
}

// The start-up settings of a text, one "key=value" a line in file order; empty for a text the
// reader refuses, which no good file gives.
std::string StartupSettingsText(const std::string& path, std::string_view text) {
    std::vector<IniEntry> entries;
    try {
        ValuesFromText(path, text, &entries);
    } catch (const StartupError&) {
        return {};
    }
    std::string settings = "good\n";
    for (const IniEntry& entry : entries) {
        if (!entry.section.empty()) {
            continue; // no start-up setting
        }
        settings += entry.key + "=" + entry.value + "\n";
    }
    return settings;
}

std::string LastErrorText() {
    return errno != 0 ? std::strerror(errno) : "the file system refused";
}

// The folder and those above it, as far as they are missing.
bool MakeDirectories(FileSystem& fs, const std::string& directory) {
    if (directory.empty() || fs.Kind(directory) == EntryKind::Directory) {
        return true;
    }
    const auto slash = directory.find_last_of('/');
    if (slash != std::string::npos && slash > 0 &&
        !MakeDirectories(fs, directory.substr(0, slash))) {
        return false;
    }
    return fs.MakeDirectory(directory);
}

std::string ParentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save replaces: the one a symbolic link points at, so the link stays.
std::string SaveTarget(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        const auto target = std::filesystem::weakly_canonical(path, error);
        if (!error) {
            return target.string();
        }
    }
    return path;
}

SaveOutcome WriteFailed(const std::string& path, const std::string& reason,
                        std::string_view what = kSavingHostDir) {
    return {false, SettingsWriteFailedText(path, reason, what)};
}

// Writes the text to a new file beside the target, checks it reads back, then renames it over
// the target: a reader sees the old file or the new one, never a part.
SaveOutcome WriteAndReplace(FileSystem& fs, const std::string& target, const std::string& text,
                            const std::function<bool(std::string_view)>& readsBack,
                            std::string_view what) {
    const std::string temporary = target + ".new-" + std::to_string(::getpid());
    (void)fs.Remove(temporary); // left by an earlier process of the same number, if at all
    errno = 0;
    auto file = fs.CreateExclusive(temporary);
    if (!file) {
        return WriteFailed(target, LastErrorText(), what);
    }
    // The new file keeps the old one's permissions (a sysop may have made it private).
    std::error_code error;
    if (const auto old = std::filesystem::status(target, error);
        !error && std::filesystem::exists(old)) {
        std::filesystem::permissions(temporary, old.permissions(), error);
    }
    auto discard = [&](SaveOutcome outcome) {
        file.reset();
        (void)fs.Remove(temporary);
        return outcome;
    };
    auto fail = [&] { return discard(WriteFailed(target, LastErrorText(), what)); };
    for (std::size_t done = 0; done < text.size();) {
        errno = 0;
        const std::ptrdiff_t n = file->Write(text.data() + done, text.size() - done);
        if (n <= 0) {
            return fail();
        }
        done += static_cast<std::size_t>(n);
    }
    errno = 0;
    if (!file->Sync() || !file->Close()) {
        return fail();
    }
    const auto back = ReadAll(fs, temporary);
    if (!back || !readsBack(*back)) {
        return discard({false, SettingsNotReadBackText(target, what)});
    }
    errno = 0;
    if (!fs.Rename(temporary, target)) {
        return fail();
    }
    // Makes the rename itself durable; some file systems cannot sync a folder, and the new
    // file is in place either way.
    if (auto folder = fs.OpenRead(ParentOf(target))) {
        [[maybe_unused]] const bool synced = folder->Sync();
    }
    return {true, {}};
}

} // namespace

std::span<const std::string_view> SettingsSections() {
    return kSections;
}

SettingsLocation DefaultSettingsLocation(const Environment& env) {
    // A relative XDG_CONFIG_HOME is to be ignored, as the XDG rules say.
    if (const auto config = env.Get("XDG_CONFIG_HOME"); config && config->front() == '/') {
        return {SettingsSource::DefaultFile, *config + "/kbl/kbl.ini"};
    }
    if (const auto home = env.Get("HOME")) {
        return {SettingsSource::DefaultFile, *home + "/.config/kbl/kbl.ini"};
    }
    return {SettingsSource::DefaultFile, ""};
}

std::optional<std::string> SettingsFileText(FileSystem& fs, const std::string& path) {
    return ReadAll(fs, path);
}

StartupValues ReadSettingsFile(FileSystem& fs, const std::string& path) {
    return ValuesFromText(path, ReadText(fs, path));
}

SaveOutcome SaveHostDir(const SettingsLocation& location, std::string_view directory,
                        FileSystem& fs) {
    if (location.source == SettingsSource::None) {
        return {false, std::string(kSettingsDisabled)};
    }
    if (location.path.empty()) {
        return {false, std::string(kSettingsNowhere)};
    }
    try {
        HostPathFromValue(kHostDirKey, directory);
    } catch (const SettingError& e) {
        return {false, NotSavedText(e.what())};
    }
    const std::string target = SaveTarget(location.path);
    std::string text;
    std::vector<IniEntry> entries;
    try {
        text = ReadText(fs, target);
        ValuesFromText(target, text, &entries);
    } catch (const StartupError& e) {
        return {false, NotSavedText(e.what())};
    }
    errno = 0;
    if (location.source == SettingsSource::DefaultFile && !MakeDirectories(fs, ParentOf(target))) {
        return WriteFailed(target, LastErrorText());
    }
    return WriteAndReplace(
        fs, target, WithHostDir(text, entries, directory),
        [&](std::string_view back) { return ReadsBackAs(target, back, directory); },
        kSavingHostDir);
}

SaveOutcome RewriteSettingsFile(const SettingsLocation& location, const SettingsRewrite& rewrite,
                                FileSystem& fs) {
    const std::string_view what = rewrite.what;
    if (location.source == SettingsSource::None) {
        return {false, NotSavedText(kNoSettingsFileInUse, what)};
    }
    if (location.path.empty()) {
        return {false, NotSavedText(kNoSettingsFilePlace, what)};
    }
    const std::string target = SaveTarget(location.path);
    std::string text;
    try {
        text = ReadText(fs, target);
        ValuesFromText(target, text);
    } catch (const StartupError& e) {
        return {false, NotSavedText(e.what(), what)};
    }
    errno = 0;
    if (location.source == SettingsSource::DefaultFile && !MakeDirectories(fs, ParentOf(target))) {
        return WriteFailed(target, LastErrorText(), what);
    }
    const std::string settings = StartupSettingsText(target, text);
    return WriteAndReplace(
        fs, target, rewrite.change(text),
        [&](std::string_view back) {
            // The start-up settings come back as they were, and the change as it was meant.
            return StartupSettingsText(target, back) == settings && rewrite.readsBack(back);
        },
        what);
}

SaveOutcome SaveSection(const SettingsLocation& location, std::string_view name,
                        const std::optional<std::vector<SectionEntry>>& entries,
                        std::string_view what, FileSystem& fs) {
    const std::string path = location.path.empty() ? std::string() : SaveTarget(location.path);
    if (!entries && !path.empty() && fs.Kind(path) == EntryKind::None) {
        return {true, {}}; // nothing to remove from a file that is not there
    }
    SettingsRewrite rewrite;
    rewrite.what = what;
    rewrite.change = [&](const std::string& text) { return WithSection(text, name, entries); };
    rewrite.readsBack = [&](std::string_view back) {
        return SectionReadsBackAs(path, back, name, entries);
    };
    return RewriteSettingsFile(location, rewrite, fs);
}

} // namespace kbl
