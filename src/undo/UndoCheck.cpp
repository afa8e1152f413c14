#include "UndoCheck.h"

#include "ArchiveList.h"
#include "AreaLine.h"
#include "AreaRecord.h"
#include "ContentHash.h"
#include "LineLoop.h"
#include "ListFormat.h"
#include "ListLines.h"
#include "RecordBuilder.h"
#include "ShortText.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace kbl {

namespace {

constexpr std::size_t kRecordsPerRead = 256;

using Status = UndoCheck::Status;

// What one read of the database from its start to its end gives.
struct Scan {
    Hash128 before;                // of the bytes up to the size before
    Hash128 after;                 // of the bytes behind it
    std::vector<std::string> tags; // of the whole records behind it that are not all zeros
    std::uint64_t zeroRecords = 0;
};

bool AllZeros(const std::uint8_t* bytes, std::size_t size) {
    return std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b == 0; });
}

// Reads in whole records from the start, so that a read never splits a record behind the
// size before (a multiple of the record size).
std::optional<Scan> ScanDatabase(File& file, std::uint64_t size, std::uint64_t sizeBefore) {
    if (!file.Seek(0)) {
        return std::nullopt;
    }
    ContentHash before;
    ContentHash after;
    Scan scan;
    std::vector<std::uint8_t> buffer(kRecordsPerRead * record::kSize);
    for (std::uint64_t at = 0; at < size;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - at));
        if (!ReadExactly(file, buffer.data(), n)) {
            return std::nullopt; // failed, or shrank while read
        }
        const auto head = static_cast<std::size_t>(
            std::min<std::uint64_t>(n, sizeBefore - std::min(sizeBefore, at)));
        before.Add(buffer.data(), head);
        after.Add(buffer.data() + head, n - head);
        for (std::size_t r = head; r + record::kSize <= n; r += record::kSize) {
            if (AllZeros(buffer.data() + r, record::kSize)) {
                ++scan.zeroRecords;
            } else {
                scan.tags.emplace_back(TagOf(buffer.data() + r));
            }
        }
        at += n;
    }
    scan.before = before.Digest();
    scan.after = after.Digest();
    return scan;
}

// The stored tags of the list's area lines, read as the import read them; nothing when the
// list is not the very one the import read.
std::optional<std::unordered_set<std::string>> ListTags(const JournalStart& start, FileSystem& fs) {
    if (start.list == kStandardInputList || fs.Kind(start.list) != EntryKind::File) {
        return std::nullopt; // a pipe cannot be read again; a device is never opened
    }
    auto opened = fs.OpenRead(start.list);
    const auto info = opened ? opened->Info() : std::nullopt;
    if (!info || info->kind != EntryKind::File) {
        return std::nullopt;
    }
    if (!start.member.empty()) {
        // A packed list is compared as the import read it: unpacked.
        const bool whole = start.member == kStandardInputList;
        UnpackedList unpacked = UnpackList(fs, *opened, whole ? std::string() : start.member);
        if (unpacked.status != UnpackedList::Status::Ok ||
            unpacked.member != (whole ? "" : start.member)) {
            return std::nullopt;
        }
        opened = std::move(unpacked.file);
    }
    std::unique_ptr<Charset> charset;
    try {
        charset = std::make_unique<Charset>(start.codePages);
    } catch (const CodePageError&) {
        return std::nullopt;
    }
    const auto format = ListFormatFromName(start.format);
    if (!format || *format == ListFormat::Auto) {
        return std::nullopt;
    }
    HashingReader list(*opened);
    LineLoop loop(list, SyntaxOf(*format), start.listSet);
    loop.Cutting(*charset);
    std::unordered_set<std::string> tags;
    const LoopEnd end = loop.Run([&](const ListLine& line) {
        if (line.kind == LineKind::Area) {
            tags.insert(StoredTag(*line.area, start.listSet, *charset));
        }
        return true;
    });
    if (end != LoopEnd::Done) {
        return std::nullopt;
    }
    const auto whole = list.Finish();
    if (!whole || whole->size != start.listSize || whole->hash != start.listHash) {
        return std::nullopt;
    }
    return tags;
}

bool TagsFromList(const std::vector<std::string>& tags, const JournalStart& start, FileSystem& fs) {
    const auto listed = ListTags(start, fs);
    return listed && std::all_of(tags.begin(), tags.end(),
                                 [&](const std::string& tag) { return listed->count(tag) != 0; });
}

} // namespace

UndoCheck CheckUndo(const UndoJournal& journal, File& database, FileSystem& fs,
                    std::optional<std::uint64_t> endAt) {
    UndoCheck check;
    const JournalStart& start = journal.start;
    auto size = database.Size();
    if (size && endAt) {
        size = std::min(*size, *endAt);
    }
    if (!size) {
        check.status = Status::CannotRead;
        return check;
    }
    const bool alreadyCut =
        journal.end && *size == start.sizeBefore && journal.end->sizeAfter != start.sizeBefore;
    const bool sizeFits =
        journal.end ? *size == journal.end->sizeAfter || alreadyCut : *size >= start.sizeBefore;
    if (!sizeFits) {
        return check;
    }
    auto scan = ScanDatabase(database, *size, start.sizeBefore);
    if (!scan) {
        check.status = Status::CannotRead;
        return check;
    }
    if (scan->before != start.hashBefore) {
        return check;
    }
    if (!journal.end && !alreadyCut && start.list == kStandardInputList &&
        *size > start.sizeBefore) {
        check.status = Status::ListFromPipe;
        return check;
    }
    // A finished import's records were synced before its journal said so: zeros there are no
    // power cut's, and its hash sees them.
    const bool tailFits =
        alreadyCut || (journal.end ? scan->after == journal.end->hashAdded &&
                                         scan->zeroRecords == 0 && scan->tags == journal.end->tags
                                   : TagsFromList(scan->tags, start, fs));
    if (!tailFits) {
        return check;
    }
    check.status = Status::Ok;
    check.plan.sizeNow = *size;
    check.plan.sizeBefore = start.sizeBefore;
    check.plan.tags = std::move(scan->tags);
    check.plan.interrupted = !journal.end;
    check.plan.partialRecord = (*size - start.sizeBefore) % record::kSize != 0;
    check.plan.zeroRecords = scan->zeroRecords;
    check.plan.alreadyCut = alreadyCut;
    return check;
}

} // namespace kbl
