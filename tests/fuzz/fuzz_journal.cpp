// The undo journal's reader on arbitrary bytes, as one journal and as a history. A journal it
// trusts is exactly what the writer makes of it (every byte accounted for, LF or CR LF), reads
// back the same in either line end, holds only what an import can have written, and is never
// read from a cut copy: the last line without its end, or the finished step short of its last
// lines.

#include "RecordFormat.h"
#include "UndoJournal.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

std::string WithLineFeeds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            out += text[i];
        }
    }
    return out;
}

std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return out;
}

void CheckFits(const kbl::UndoJournal& j) {
    const kbl::JournalStart& s = j.start;
    const bool knownFormat =
        std::find(std::begin(kbl::kJournalFormats), std::end(kbl::kJournalFormats), s.format) !=
        std::end(kbl::kJournalFormats);
    if (s.database.empty() || s.database.find('/') != std::string::npos ||
        s.sizeBefore % kbl::record::kSize != 0 || !knownFormat ||
        (s.list != kbl::kStandardInputList && (s.list.empty() || s.list.front() != '/'))) {
        throw std::logic_error("a trusted journal's start out of its shape");
    }
    if (!j.end) {
        return;
    }
    const kbl::JournalEnd& e = *j.end;
    if (e.sizeAfter <= s.sizeBefore || e.sizeAfter % kbl::record::kSize != 0 ||
        (e.sizeAfter - s.sizeBefore) / kbl::record::kSize != e.tags.size() ||
        std::any_of(e.tags.begin(), e.tags.end(),
                    [](std::string_view t) { return t.size() > kbl::record::kTag.capacity; }) ||
        std::any_of(e.directories.begin(), e.directories.end(),
                    [](const std::string& d) { return d.empty() || d.front() != '/'; })) {
        throw std::logic_error("a trusted journal's end out of its shape");
    }
}

// A finished journal cut short: its last line without the line end, and the text without its
// last line or two, must not be trusted. (The start step alone is a journal of its own.)
void CheckCuts(const kbl::UndoJournal& j, const std::string& text) {
    if (kbl::ParseJournal(std::string_view(text).substr(0, text.size() - 1))) {
        throw std::logic_error("a journal read without its last line end");
    }
    if (!j.end) {
        return;
    }
    kbl::UndoJournal started = j;
    started.end.reset();
    const std::size_t startSize = kbl::FormatJournal(started).size();
    std::size_t cut = text.size() - 1;
    for (int line = 0; line < 2; ++line) {
        cut = text.rfind('\n', cut - 1);
        if (cut == std::string::npos || cut < startSize) {
            return;
        }
        if (kbl::ParseJournal(std::string_view(text).substr(0, cut + 1))) {
            throw std::logic_error("a finished journal read without its last lines");
        }
    }
}

// A trusted history is what the writer makes of it, of 1 to 16 entries each in its shape; one of
// a single entry is the journal of one.
void CheckHistory(std::string_view text) {
    const auto history = kbl::ParseHistory(text);
    if (!history) {
        return;
    }
    const std::string written = kbl::FormatHistory(*history);
    if (written != WithLineFeeds(text)) {
        throw std::logic_error("a trusted history is not what the writer makes of it");
    }
    if (kbl::ParseHistory(WithCrLf(written)) != history) {
        throw std::logic_error("a history written anew does not read the same");
    }
    if (history->entries.empty() || history->entries.size() > kbl::kHistoryEntries) {
        throw std::logic_error("a trusted history of no entry, or of too many");
    }
    for (const kbl::UndoJournal& entry : history->entries) {
        CheckFits(entry);
    }
    if ((history->entries.size() == 1) != kbl::ParseJournal(text).has_value()) {
        throw std::logic_error("a history of one entry is not read as its journal");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckHistory(text);
    const auto journal = kbl::ParseJournal(text);
    if (!journal) {
        return 0;
    }
    const std::string written = kbl::FormatJournal(*journal);
    if (written != WithLineFeeds(text)) {
        throw std::logic_error("a trusted journal is not what the writer makes of it");
    }
    if (kbl::ParseJournal(written) != journal || kbl::ParseJournal(WithCrLf(written)) != journal) {
        throw std::logic_error("a journal written anew does not read the same");
    }
    CheckFits(*journal);
    CheckCuts(*journal, written);
    return 0;
}
