#include "IniFile.h"

#include "Messages.h"

#include <algorithm>
#include <optional>

namespace kbl {

namespace {

constexpr std::string_view kBlank = " \t\r";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(kBlank);
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(kBlank) - first + 1);
}

bool IsCommentStart(char c) {
    return c == ';' || c == '#';
}

// A quoted value and what follows it: nothing, or a comment.
void ReadQuoted(std::string_view rest, int line, IniEntry& entry) {
    const char quote = rest.front();
    const auto close = rest.find(quote, 1);
    if (close == std::string_view::npos) {
        throw IniSyntaxError(line, kIniUnbalancedQuote);
    }
    entry.value = rest.substr(1, close - 1);
    const std::string_view after = Trimmed(rest.substr(close + 1));
    if (!after.empty() && !IsCommentStart(after.front())) {
        throw IniSyntaxError(line, kIniTextAfterQuote);
    }
    entry.comment = after;
}

// A bare value is the rest of the line. Whatever could be read two ways must be quoted:
// spaces (CLI11 splits there), ';' and '#' (a comment, or part of the value?), quotes.
void ReadBare(std::string_view rest, int line, IniEntry& entry) {
    if (rest.find_first_of(" \t;#\"'") != std::string_view::npos) {
        throw IniSyntaxError(line, kIniMustQuote);
    }
    entry.value = rest;
}

// A NUL or other control byte would be cut at, or read past, by whatever takes the value next
// (a path given to the system ends at its NUL), so the line is refused rather than guessed at.
// A tab is a blank, and a CR before the line's LF ends a line as DOS editors write it.
void CheckBytes(std::string_view line, bool endsInNewline, int number) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte == '\t' || (byte == '\r' && endsInNewline && i + 1 == line.size())) {
            continue;
        }
        if (byte < 0x20 || byte == 0x7F) {
            throw IniSyntaxError(number, IniControlByteText(byte));
        }
    }
}

// The name of a `[name]` line; nothing when the line is none.
std::optional<std::string_view> SectionName(std::string_view content) {
    if (content.empty() || content.front() != '[') {
        return std::nullopt;
    }
    const auto close = content.find(']');
    const std::string_view after =
        close == std::string_view::npos ? "" : Trimmed(content.substr(close + 1));
    if (close == std::string_view::npos || (!after.empty() && !IsCommentStart(after.front()))) {
        return std::string_view{};
    }
    return Trimmed(content.substr(1, close - 1));
}

// Each line with its number, the text between the LFs as it stands, and whether an LF ends it.
template <class Take> void ForEachLine(std::string_view text, Take take) {
    int line = 0;
    for (std::size_t start = 0; start <= text.size();) {
        const auto newline = text.find('\n', start);
        const auto end = newline == std::string_view::npos ? text.size() : newline;
        take(++line, text.substr(start, end - start), newline != std::string_view::npos);
        start = end + 1;
    }
}

} // namespace

int FirstSectionLine(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    int first = 0;
    ForEachLine(text, [&first](int line, std::string_view raw, bool) {
        if (first == 0 && SectionName(Trimmed(raw))) {
            first = line;
        }
    });
    return first;
}

std::optional<std::string_view> IniSectionName(std::string_view line) {
    const auto name = SectionName(Trimmed(line));
    return name && !name->empty() ? name : std::nullopt;
}

std::optional<IniLines> SectionLines(std::string_view text, std::string_view name) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::optional<IniLines> lines;
    bool inside = false;
    ForEachLine(text, [&](int line, std::string_view raw, bool endsInNewline) {
        if (!endsInNewline && raw.empty()) {
            return; // after the last LF: no line of its own
        }
        if (const auto section = SectionName(Trimmed(raw))) {
            inside = !lines && *section == name;
            if (inside) {
                lines = IniLines{line, line};
            }
            return;
        }
        if (inside) {
            lines->last = line;
        }
    });
    return lines;
}

std::vector<IniEntry> ParseIni(std::string_view text, std::span<const std::string_view> sections) {
    // A byte order mark, as some editors write at the start of UTF-8 text, is no character of
    // the first line.
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<IniEntry> entries;
    std::string section;
    std::vector<std::string_view> seen;
    ForEachLine(text, [&](int line, std::string_view raw, bool endsInNewline) {
        const std::string_view content = Trimmed(raw);
        CheckBytes(raw, endsInNewline, line);
        if (content.empty() || IsCommentStart(content.front())) {
            return;
        }
        if (const auto name = SectionName(content)) {
            if (name->empty()) {
                throw IniSyntaxError(line, kIniNotSection);
            }
            if (std::find(sections.begin(), sections.end(), *name) == sections.end()) {
                throw IniSyntaxError(line, IniSectionText(*name, sections));
            }
            if (std::find(seen.begin(), seen.end(), *name) != seen.end()) {
                throw IniSyntaxError(line, IniSectionTwiceText(*name));
            }
            seen.push_back(*name);
            section = *name;
            return;
        }
        const auto eq = content.find('=');
        if (eq == std::string_view::npos || Trimmed(content.substr(0, eq)).empty()) {
            throw IniSyntaxError(line, kIniNotKeyValue);
        }
        IniEntry entry;
        entry.section = section;
        entry.key = Trimmed(content.substr(0, eq));
        entry.line = line;
        const std::string_view rest = Trimmed(content.substr(eq + 1));
        if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
            ReadQuoted(rest, line, entry);
        } else {
            ReadBare(rest, line, entry);
        }
        entries.push_back(std::move(entry));
    });
    return entries;
}

std::string QuoteIniValue(std::string_view value) {
    const char quote = value.find('"') == std::string_view::npos ? '"' : '\'';
    return quote + std::string(value) + quote;
}

std::string IniValueText(std::string_view value) {
    const bool bare = !value.empty() && value.find_first_of(" \t;#\"'") == std::string_view::npos;
    return bare ? std::string(value) : QuoteIniValue(value);
}

} // namespace kbl
