#include "UndoJournal.h"

#include "RecordFormat.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

namespace kbl {

namespace {

// A history of one entry says what earlier versions said of their one journal, so that they
// still read it.
constexpr std::string_view kHeader =
    "# KBL undo journal: what the last import added to the area database.\n"
    "# kbl-import --undo takes it back. Do not edit: a changed journal is not trusted.\n";
constexpr std::string_view kHistoryHeader =
    "# KBL undo journal: what the last imports added to the area database, newest first.\n"
    "# kbl-import --undo takes them back, one a run. Do not edit: a changed journal is not "
    "trusted.\n";
constexpr std::string_view kVersion = "1";
constexpr std::string_view kEntryStart = "journal=";
// Far beyond the journal of the largest database a count can hold a tag list for.
constexpr std::uint64_t kMaxJournalBytes = 256ull << 20;

// A value is kept printable ASCII: control bytes, DEL, bytes above 0x7F and '%' are written
// as %HH.
bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c >= 0x7F || c == '%';
}

std::string Escaped(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (NeedsEscape(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> Unescaped(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (NeedsEscape(c) && c != '%') {
            return std::nullopt;
        }
        if (c != '%') {
            out += value[i];
            continue;
        }
        if (i + 2 >= value.size()) {
            return std::nullopt;
        }
        const int high = HexDigit(value[i + 1]);
        const int low = HexDigit(value[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

void Line(std::string& out, std::string_view key, std::string_view value) {
    out.append(key).append("=").append(Escaped(value)).append("\n");
}

void Line(std::string& out, std::string_view key, std::uint64_t value) {
    Line(out, key, std::to_string(value));
}

} // namespace

std::string_view ListSetName(TextSet set) {
    switch (set) {
    case TextSet::Windows:
        return "windows";
    case TextSet::Utf8:
        return "utf-8";
    case TextSet::Dos:
        break;
    }
    return "dos";
}

namespace {

std::optional<TextSet> SetFromName(std::string_view name) {
    for (const TextSet set : {TextSet::Dos, TextSet::Windows, TextSet::Utf8}) {
        if (ListSetName(set) == name) {
            return set;
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> Number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// "2026-12-22T14:03:05+01:00"
bool IsTimestamp(std::string_view t) {
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd+dd:dd";
    if (t.size() != kShape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < t.size(); ++i) {
        const bool digit = t[i] >= '0' && t[i] <= '9';
        const bool ok = kShape[i] == 'd'   ? digit
                        : kShape[i] == '+' ? (t[i] == '+' || t[i] == '-')
                                           : t[i] == kShape[i];
        if (!ok) {
            return false;
        }
    }
    return true;
}

// The values as the lines give them; a key seen twice (but for the lists) spoils them.
struct Lines {
    std::map<std::string, std::string, std::less<>> single;
    TagList tags;
    std::vector<std::string> directories;
};

std::optional<Lines> SplitLines(std::string_view text) {
    Lines lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            return std::nullopt; // a last line without its end: cut short
        }
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!line.empty() && line.front() == '#') {
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view key = line.substr(0, eq);
        auto value = Unescaped(line.substr(eq + 1));
        if (!value) {
            return std::nullopt;
        }
        if (key == "tag") {
            if (value->size() > record::kTag.capacity) {
                return std::nullopt; // no tag the database could hold
            }
            lines.tags.push_back(*value);
        } else if (key == "directory") {
            lines.directories.push_back(std::move(*value));
        } else if (!lines.single.emplace(std::string(key), std::move(*value)).second) {
            return std::nullopt;
        }
    }
    return lines;
}

class Taker {
public:
    explicit Taker(Lines& lines) : lines_(lines) {}
    std::optional<std::string> Text(std::string_view key) {
        const auto it = lines_.single.find(key);
        if (it == lines_.single.end()) {
            return std::nullopt;
        }
        std::string value = std::move(it->second);
        lines_.single.erase(it);
        return value;
    }
    std::optional<std::uint64_t> Count(std::string_view key) {
        const auto text = Text(key);
        return text ? Number(*text) : std::nullopt;
    }
    std::optional<Hash128> Hash(std::string_view key) {
        const auto text = Text(key);
        return text ? Hash128::FromHex(*text) : std::nullopt;
    }
    bool Has(std::string_view key) const { return lines_.single.count(key) != 0; }
    bool AllTaken() const { return lines_.single.empty(); }

private:
    Lines& lines_;
};

bool IsWholeRecords(std::uint64_t bytes) {
    return bytes % record::kSize == 0;
}

std::optional<JournalStart> TakeStart(Taker& take) {
    JournalStart s;
    const auto version = take.Text("journal");
    const auto database = take.Text("database");
    const auto sizeBefore = take.Count("size-before");
    const auto hashBefore = take.Hash("hash-before");
    const auto time = take.Text("time");
    const auto list = take.Text("list");
    const auto listSize = take.Count("list-size");
    const auto listHash = take.Hash("list-hash");
    const auto format = take.Text("format");
    const auto member = take.Text("member"); // optional
    const auto set = take.Text("file-type");
    const auto ansi = take.Count("ansi-codepage");
    const auto oem = take.Count("oem-codepage");
    if (!version || *version != kVersion || !database || !sizeBefore || !hashBefore || !time ||
        !list || !listSize || !listHash || !format || !set || !ansi || !oem) {
        return std::nullopt;
    }
    const bool fits = !database->empty() && database->find('/') == std::string::npos &&
                      IsWholeRecords(*sizeBefore) && IsTimestamp(*time) &&
                      (*list == kStandardInputList || (!list->empty() && list->front() == '/')) &&
                      std::find(std::begin(kJournalFormats), std::end(kJournalFormats), *format) !=
                          std::end(kJournalFormats) &&
                      SetFromName(*set) && *ansi > 0 && *ansi < 100000 && *oem > 0 && *oem < 100000;
    if (!fits) {
        return std::nullopt;
    }
    s.database = *database;
    s.sizeBefore = *sizeBefore;
    s.hashBefore = *hashBefore;
    s.time = *time;
    s.list = *list;
    if (member) {
        if (member->empty()) {
            return std::nullopt;
        }
        s.member = *member;
    }
    s.listSize = *listSize;
    s.listHash = *listHash;
    s.format = *format;
    s.listSet = *SetFromName(*set);
    s.codePages = {static_cast<int>(*ansi), static_cast<int>(*oem)};
    return s;
}

std::optional<JournalEnd> TakeEnd(Taker& take, Lines& lines, std::uint64_t sizeBefore) {
    JournalEnd e;
    const auto sizeAfter = take.Count("size-after");
    const auto hashAdded = take.Hash("hash-added");
    const auto areas = take.Count("areas-added");
    const auto directories = take.Count("directories-made");
    if (!sizeAfter || !hashAdded || !areas || !directories) {
        return std::nullopt;
    }
    const bool fits =
        *sizeAfter > sizeBefore && IsWholeRecords(*sizeAfter) &&
        (*sizeAfter - sizeBefore) / record::kSize == *areas && lines.tags.size() == *areas &&
        lines.directories.size() == *directories &&
        std::all_of(lines.tags.begin(), lines.tags.end(),
                    [](std::string_view t) { return t.size() <= record::kTag.capacity; }) &&
        std::all_of(lines.directories.begin(), lines.directories.end(),
                    [](const std::string& d) { return !d.empty() && d.front() == '/'; });
    if (!fits) {
        return std::nullopt;
    }
    e.sizeAfter = *sizeAfter;
    e.hashAdded = *hashAdded;
    e.tags = std::move(lines.tags);
    e.directories = std::move(lines.directories);
    return e;
}

std::optional<UndoJournal> Interpret(std::string_view text) {
    auto lines = SplitLines(text);
    if (!lines) {
        return std::nullopt;
    }
    Taker take(*lines);
    UndoJournal journal;
    auto start = TakeStart(take);
    if (!start) {
        return std::nullopt;
    }
    journal.start = std::move(*start);
    if (take.Has("size-after")) {
        auto end = TakeEnd(take, *lines, journal.start.sizeBefore);
        if (!end) {
            return std::nullopt;
        }
        journal.end = std::move(*end);
    } else if (!lines->tags.empty() || !lines->directories.empty()) {
        return std::nullopt;
    }
    if (!take.AllTaken()) {
        return std::nullopt; // a key this journal does not know
    }
    return journal;
}

std::string WithoutCarriageReturns(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            out += text[i];
        }
    }
    return out;
}

std::optional<std::string> ReadAll(File& file) {
    const auto size = file.Size();
    if (!size || *size > kMaxJournalBytes) {
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(*size), '\0');
    if (!ReadExactly(file, text.data(), text.size())) {
        return std::nullopt; // failed, or shrank while read
    }
    char more = 0;
    if (file.Read(&more, 1) != 0) {
        return std::nullopt; // grew while read
    }
    return text;
}

// At most what AppendEntry writes: a step of a million tags is one string grown once, and
// what it does not use is address space the system never hands out.
std::size_t MostBytes(const UndoJournal& journal) {
    constexpr std::size_t kLine = 24; // a key, "=", a line end
    const JournalStart& s = journal.start;
    std::size_t bytes = 16 * (kLine + 40) +
                        3 * (s.database.size() + s.list.size() + s.member.size() + s.time.size());
    if (journal.end) {
        for (const std::string_view tag : journal.end->tags) {
            bytes += kLine + 3 * tag.size();
        }
        for (const std::string& directory : journal.end->directories) {
            bytes += kLine + 3 * directory.size();
        }
    }
    return bytes;
}

void AppendEntry(std::string& out, const UndoJournal& journal) {
    const JournalStart& s = journal.start;
    Line(out, "journal", kVersion);
    Line(out, "database", s.database);
    Line(out, "size-before", s.sizeBefore);
    Line(out, "hash-before", s.hashBefore.Hex());
    Line(out, "time", s.time);
    Line(out, "list", s.list);
    Line(out, "list-size", s.listSize);
    Line(out, "list-hash", s.listHash.Hex());
    if (!s.member.empty()) {
        Line(out, "member", s.member);
    }
    Line(out, "format", s.format);
    Line(out, "file-type", ListSetName(s.listSet));
    Line(out, "ansi-codepage", static_cast<std::uint64_t>(s.codePages.ansi));
    Line(out, "oem-codepage", static_cast<std::uint64_t>(s.codePages.oem));
    if (journal.end) {
        const JournalEnd& e = *journal.end;
        Line(out, "size-after", e.sizeAfter);
        Line(out, "hash-added", e.hashAdded.Hex());
        Line(out, "areas-added", e.tags.size());
        for (const std::string_view tag : e.tags) {
            Line(out, "tag", tag);
        }
        Line(out, "directories-made", e.directories.size());
        for (const std::string& directory : e.directories) {
            Line(out, "directory", directory);
        }
    }
}

// Where each entry's first line begins; nothing before the first but the header.
std::vector<std::size_t> EntryStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size();) {
        if (text.substr(at, kEntryStart.size()) == kEntryStart) {
            starts.push_back(at);
        }
        const std::size_t end = text.find('\n', at);
        at = end == std::string_view::npos ? text.size() : end + 1;
    }
    return starts;
}

} // namespace

std::string FormatJournal(const UndoJournal& journal) {
    return FormatHistory(UndoHistory{{journal}});
}

std::string FormatHistory(const UndoHistory& history) {
    const std::string_view header = history.entries.size() == 1 ? kHeader : kHistoryHeader;
    std::size_t bytes = header.size();
    for (const UndoJournal& entry : history.entries) {
        bytes += MostBytes(entry);
    }
    std::string out;
    out.reserve(bytes);
    out.append(header);
    for (const UndoJournal& entry : history.entries) {
        AppendEntry(out, entry);
    }
    return out;
}

std::optional<UndoJournal> ParseJournal(std::string_view text) {
    auto history = ParseHistory(text);
    if (!history || history->entries.size() != 1) {
        return std::nullopt;
    }
    return std::move(history->entries.front());
}

std::optional<UndoHistory> ParseHistory(std::string_view text) {
    const std::string plain = WithoutCarriageReturns(text);
    const std::string_view all(plain);
    const std::vector<std::size_t> starts = EntryStarts(all);
    if (starts.empty() || starts.size() > kHistoryEntries) {
        return std::nullopt;
    }
    UndoHistory history;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : all.size();
        auto entry = Interpret(all.substr(starts[i], end - starts[i]));
        if (!entry) {
            return std::nullopt;
        }
        history.entries.push_back(std::move(*entry));
    }
    // Read back, it must say exactly what was read: no other order, spelling or number form.
    if (FormatHistory(history) != plain) {
        return std::nullopt;
    }
    return history;
}

JournalFile ReadJournal(const OpenedHostDirectory& host) {
    JournalFile result;
    const auto entry = host.Find(kJournalFileName);
    if (!entry) {
        return result;
    }
    result.status = JournalFile::Status::Untrusted;
    auto file = host.directory().OpenRead(*entry);
    const auto text = file ? ReadAll(*file) : std::nullopt;
    auto history = text ? ParseHistory(*text) : std::nullopt;
    if (history) {
        result.status = JournalFile::Status::Ok;
        result.history = std::move(*history);
    }
    return result;
}

std::optional<std::string> ReadJournalText(const OpenedHostDirectory& host) {
    const auto entry = host.Find(kJournalFileName);
    auto file = entry ? host.directory().OpenRead(*entry) : nullptr;
    return file ? ReadAll(*file) : std::nullopt;
}

bool WriteJournal(const OpenedHostDirectory& host, const UndoJournal& journal) {
    return WriteJournalText(host, FormatJournal(journal));
}

bool WriteHistory(const OpenedHostDirectory& host, const UndoHistory& history) {
    return history.entries.empty() ? RemoveJournal(host)
                                   : WriteJournalText(host, FormatHistory(history));
}

bool WriteJournalText(const OpenedHostDirectory& host, std::string_view text) {
    Directory& dir = host.directory();
    const std::string temporary(kJournalTemporaryName);
    if (dir.Identity(temporary)) {
        (void)dir.Remove(temporary); // left by a run that died; the flag keeps other runs out
    }
    auto file = dir.CreateExclusive(temporary);
    if (!file) {
        return false;
    }
    const bool written = WriteAll(*file, text) && file->Sync();
    const bool closed = file->Close();
    if (!written || !closed || !dir.Rename(temporary, host.CreateTarget(kJournalFileName))) {
        (void)dir.Remove(temporary);
        return false;
    }
    return dir.Sync();
}

bool RemoveJournal(const OpenedHostDirectory& host) {
    const auto entry = host.Find(kJournalFileName);
    if (!entry) {
        return true;
    }
    if (!host.directory().Remove(*entry)) {
        return false;
    }
    // Synced, as a journal a power cut brings back would vouch for what it no longer describes.
    (void)host.directory().Sync();
    return true;
}

bool TidyJournal(const OpenedHostDirectory& host) {
    Directory& dir = host.directory();
    const std::string temporary(kJournalTemporaryName);
    if (dir.Identity(temporary) && dir.Remove(temporary)) {
        (void)dir.Sync();
    }
    JournalFile read = ReadJournal(host);
    if (read.status != JournalFile::Status::Ok) {
        return false;
    }
    auto& entries = read.history.entries;
    bool retired = false;
    while (!entries.empty() && !entries.front().end) {
        const JournalStart& start = entries.front().start;
        auto database = dir.OpenRead(start.database);
        const auto size = database ? database->Size() : std::nullopt;
        if (!size || *size != start.sizeBefore) {
            break;
        }
        entries.erase(entries.begin());
        retired = true;
    }
    return retired && WriteHistory(host, read.history);
}

} // namespace kbl
