/*
 * Keeps the recently used lists, newest first, in a section of the settings text. LinesOf and
 * RecentLines mark the lines that belong to it, and from that marking WithoutRecentLists blanks
 * the section, RecentListsIn reads it and WithRecentLists replaces it. ReadRecentLists and
 * SaveRecentLists tie these to the file. A save first reduces its lists to what the reader would
 * give back, because the result is compared with them.
 */
#include "RecentLists.h"

#include "IniFile.h"
#include "Messages.h"

#include <algorithm>

namespace kbl {

namespace {

constexpr std::string_view kBlank = " \t\r";

std::string_view Trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(kBlank);
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(kBlank) - first + 1);
}

// One line of the text: where it starts, and its length without the line break.
struct Line {
    std::size_t start = 0;
    // A CR before the LF is counted in it.
    std::size_t length = 0;
    std::size_t next = 0; // where the line after it starts
};

// A final LF starts no further line: "a" LF "b" gives starts 0 and 2 with next 2 and 3, and an LF
// after "b" only moves the last next to 4.
std::vector<Line> LinesOf(std::string_view text) {
    std::vector<Line> lines;
    for (std::size_t start = 0; start < text.size();) {
        const auto newline = text.find('\n', start);
        const auto end = newline == std::string_view::npos ? text.size() : newline;
        lines.push_back({start, end - start, end == text.size() ? end : end + 1});
        start = lines.back().next;
    }
    return lines;
}

std::string_view TextOf(std::string_view text, const Line& line) {
    return text.substr(line.start, line.length);
}

bool IsRecentHead(std::string_view line) {
    return IniSectionName(line) == kRecentListsSection;
}

// For each line, whether it belongs to a [recent] section (its head line included).
std::vector<bool> RecentLines(std::string_view text, const std::vector<Line>& lines) {
    std::vector<bool> inside(lines.size(), false);
    bool recent = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view content = Trimmed(TextOf(text, lines[i]));
        // Any line starting with '[' ends the section unless it is a proper head of it, so a
        // broken head such as "[recent" leaves the lines below it outside.
        if (content.starts_with('[')) {
            recent = IsRecentHead(content);
        }
        inside[i] = recent;
    }
    return inside;
}

} // namespace

std::string WithoutRecentLists(std::string_view text) {
    const std::vector<Line> lines = LinesOf(text);
    const std::vector<bool> recent = RecentLines(text, lines);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!recent[i]) {
            out += text.substr(lines[i].start, lines[i].next - lines[i].start);
        } else if (lines[i].next > lines[i].start + lines[i].length) {
            // An empty line stands in for each one taken out, so the lines after the section keep
            // their numbers.
            out += '\n';
        }
    }
    return out;
}

std::vector<std::string> RecentListsIn(std::string_view text) {
    const std::vector<Line> lines = LinesOf(text);
    const std::vector<bool> recent = RecentLines(text, lines);
    std::vector<std::string> lists;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = TextOf(text, lines[i]);
        // The head holds no entry, and ParseIni, called below without section names, would refuse
        // it.
        if (!recent[i] || IsRecentHead(line)) {
            continue;
        }
        std::vector<IniEntry> entries;
        try {
            // With its line break, which a CR before it needs to be one.
            entries = ParseIni(text.substr(lines[i].start, lines[i].next - lines[i].start));
        } catch (const IniSyntaxError&) {
            continue; // a line spoilt by hand costs that list only
        }
        for (IniEntry& entry : entries) {
            // Other keys, empty values, repeats and whatever exceeds the limit are passed over;
            // the first of two equal names keeps its place.
            if (entry.key == kRecentListKey && !entry.value.empty() &&
                lists.size() < kRecentListsKept &&
                std::find(lists.begin(), lists.end(), entry.value) == lists.end()) {
                lists.push_back(std::move(entry.value));
            }
        }
    }
    return lists;
}

// The section moves to the end of the text, and comments written inside the old one are lost. With
// no lists the section goes altogether.
std::string WithRecentLists(std::string_view text, const std::vector<std::string>& lists) {
    const std::vector<Line> lines = LinesOf(text);
    const std::vector<bool> recent = RecentLines(text, lines);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!recent[i]) {
            out += text.substr(lines[i].start, lines[i].next - lines[i].start);
        }
    }
    while (out.ends_with("\n\n")) { // the blank line that stood before the old section
        out.pop_back();
    }
    if (lists.empty()) {
        return out;
    }
    if (!out.empty()) {
        // Text ending in LF needs one more for a blank line before the head, text without it needs
        // two. Since the loop above trims them again, repeated saves add no further blank lines.
        out += out.back() == '\n' ? "\n" : "\n\n";
    }
    out += "[" + std::string(kRecentListsSection) + "]\n";
    for (const std::string& list : lists) {
        out += std::string(kRecentListKey) + " = " + QuoteIniValue(list) + "\n";
    }
    return out;
}

// Refuses what would not survive a save: the reader skips empty values and rejects control bytes,
// and QuoteIniValue has no quote left for a name holding both kinds. A tab is refused as well.
bool KeepsAsRecentList(std::string_view list) {
    const bool controls = std::any_of(list.begin(), list.end(), [](char c) {
        // Where char is signed, a UTF-8 byte would be negative and pass for a control byte without
        // this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    const bool bothQuotes =
        list.find('"') != std::string_view::npos && list.find('\'') != std::string_view::npos;
    return !list.empty() && !controls && !bothQuotes;
}

std::vector<std::string> WithRecentList(std::vector<std::string> lists, const std::string& list) {
    if (!KeepsAsRecentList(list)) {
        return lists;
    }
    // Removing the name before inserting it moves it to the front without a repeat: a, b, c with b
    // gives b, a, c. The cut below then drops the oldest.
    std::erase(lists, list);
    lists.insert(lists.begin(), list);
    if (lists.size() > kRecentListsKept) {
        lists.resize(kRecentListsKept);
    }
    return lists;
}

std::vector<std::string> ReadRecentLists(FileSystem& fs, const std::string& path) {
    // No path, no such file or no text from it all give an empty list, not an error.
    if (path.empty() || fs.Kind(path) != EntryKind::File) {
        return {};
    }
    const auto text = SettingsFileText(fs, path);
    if (!text) {
        return {};
    }
    return RecentListsIn(*text);
}

SaveOutcome SaveRecentLists(const SettingsLocation& location, const std::vector<std::string>& lists,
                            FileSystem& fs) {
    std::vector<std::string> kept; // as the reader will give them back
    // Going from the back leaves the first list in front: a, b, a grows as a, then b a, then a b.
    // Names that cannot be kept drop out on the way.
    for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
        kept = WithRecentList(std::move(kept), *list);
    }
    SettingsRewrite rewrite;
    rewrite.what = kSavingRecentLists;
    // Both functions refer to kept, which must therefore outlive the rewrite.
    rewrite.change = [&kept](const std::string& text) { return WithRecentLists(text, kept); };
    rewrite.readsBack = [&kept](std::string_view back) { return RecentListsIn(back) == kept; };
    return RewriteSettingsFile(location, rewrite, fs);
}

} // namespace kbl
