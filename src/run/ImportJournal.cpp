#include "ImportJournal.h"

#include "Messages.h"
#include "RecordFormat.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <optional>

namespace kbl {

namespace {

// Named as made, directories may be relative to this run's working directory (a relative host
// directory or drive); undo may run from anywhere else.
bool MadeAbsolute(std::vector<std::string>& directories) {
    std::optional<std::filesystem::path> here; // asked of the system once, when first needed
    for (std::string& directory : directories) {
        const std::filesystem::path path(directory);
        if (path.is_absolute()) {
            continue;
        }
        if (!here) {
            std::error_code error;
            here = std::filesystem::current_path(error);
            if (error) {
                return false;
            }
        }
        directory = (*here / path).string();
    }
    return true;
}

} // namespace

ImportJournal::ImportJournal(const OpenedHostDirectory& host, MessageBoxes& boxes, bool keep,
                             std::optional<JournalStart> list)
    : host_(host), boxes_(boxes), keep_(keep), list_(std::move(list)) {}

void ImportJournal::GiveUp() {
    gaveUp_ = true;
    Report(boxes_, Failure::CannotWriteJournal);
    if (!RemoveJournal(host_)) {
        Report(boxes_, Failure::CannotDeleteJournal);
    }
}

bool ImportJournal::WriteEntry() {
    // The entries are lent to the history and taken back: a step of a million tags is not
    // copied to be written.
    UndoHistory history;
    const std::size_t kept = std::min(older_.entries.size(), kHistoryEntries - 1);
    history.entries.reserve(kept + 1);
    history.entries.push_back(std::move(journal_));
    for (std::size_t i = 0; i < kept; ++i) {
        history.entries.push_back(std::move(older_.entries[i])); // the oldest beyond go
    }
    const bool written = WriteHistory(host_, history);
    journal_ = std::move(history.entries.front());
    for (std::size_t i = 0; i < kept; ++i) {
        older_.entries[i] = std::move(history.entries[i + 1]);
    }
    return written;
}

void ImportJournal::LeaveHistory() {
    if (older_.entries.empty() || older_.entries.front().end) {
        return;
    }
    older_.entries.erase(older_.entries.begin());
    if (!WriteHistory(host_, older_) && !RemoveJournal(host_)) {
        Report(boxes_, Failure::CannotDeleteJournal);
    }
}

bool ImportJournal::BeforeFirstAppend(const std::string& database, std::uint64_t sizeBefore,
                                      const Hash128& hashBefore) {
    // Kept until the pass is known to have appended something: until then the earlier import
    // is still the last one, and the database still ends where its entry says.
    previous_ = ReadJournalText(host_);
    touched_ = true;
    if (auto history = previous_ ? ParseHistory(*previous_) : std::nullopt) {
        older_ = std::move(*history); // one that is not trusted is replaced
    }
    if (!keep_) {
        LeaveHistory();
        return false;
    }
    if (!list_) {
        GiveUp();
        return false;
    }
    journal_.start = *list_;
    journal_.start.database = database;
    journal_.start.sizeBefore = sizeBefore;
    journal_.start.hashBefore = hashBefore;
    journal_.start.time = LocalTimestamp();
    started_ = WriteEntry();
    if (!started_) {
        GiveUp();
    }
    return started_;
}

void ImportJournal::AfterSync(std::uint64_t recordsAdded, const Hash128& hashAdded, TagList tags,
                              std::vector<std::string> directories) {
    if (!started_ || recordsAdded == 0) {
        return;
    }
    JournalEnd end;
    end.sizeAfter = journal_.start.sizeBefore + recordsAdded * record::kSize;
    end.hashAdded = hashAdded;
    end.tags = std::move(tags);
    if (!MadeAbsolute(directories)) {
        GiveUp();
        return;
    }
    end.directories = std::move(directories);
    journal_.end = std::move(end);
    if (!WriteEntry()) {
        // Its first step alone would still take the import back while the list stays as it
        // was; but the message says it cannot be undone, and so it must be.
        GiveUp();
    }
}

void ImportJournal::DirectoriesMade(std::vector<std::string> directories) {
    if (!started_ || gaveUp_ || !journal_.end) {
        return;
    }
    if (!MadeAbsolute(directories)) {
        GiveUp();
        return;
    }
    journal_.end->directories = std::move(directories);
    if (!WriteEntry()) {
        GiveUp();
    }
}

void ImportJournal::AfterPass(std::uint64_t recordsAdded) {
    if (!touched_ || recordsAdded != 0) {
        return;
    }
    touched_ = false;
    const bool restored = previous_ ? WriteJournalText(host_, *previous_) : RemoveJournal(host_);
    if (!restored && previous_) {
        Report(boxes_, Failure::CannotWriteJournal);
    } else if (!restored) {
        Report(boxes_, Failure::CannotDeleteJournal);
    }
}

std::string LocalTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[40] = {};
    if (localtime_r(&now, &local) == nullptr ||
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local) != 24) {
        return "1970-01-01T00:00:00+00:00";
    }
    const std::string_view stamp(text);
    return std::string(stamp.substr(0, 22)) + ":" + std::string(stamp.substr(22)); // +01:00
}

} // namespace kbl
