#include "BusyFlagInfo.h"

#include "Messages.h"

#include <algorithm>
#include <chrono>

namespace kbl {

namespace {

// More than any flag line a host program writes; the rest is not shown.
constexpr std::size_t kFlagBytesRead = 512;

std::optional<std::string> ReadStart(File& file) {
    std::string bytes(kFlagBytesRead + 1, '\0');
    const std::ptrdiff_t read = ReadUpTo(file, bytes.data(), bytes.size());
    if (read < 0) {
        return std::nullopt;
    }
    bytes.resize(static_cast<std::size_t>(read));
    return bytes;
}

} // namespace

BusyFlagInfo InspectBusyFlag(const OpenedHostDirectory& host, std::int64_t now) {
    BusyFlagInfo flag;
    const auto entry = host.Find(kBusyFileName);
    if (!entry) {
        return flag;
    }
    flag.present = true;
    flag.entry = *entry;
    Directory& dir = host.directory();
    if (dir.Kind(*entry) != EntryKind::File) {
        return flag;
    }
    // Opened as regular files are opened here: a FIFO put there meanwhile is not waited on.
    flag.regular = true;
    auto file = dir.OpenRead(*entry);
    const auto info = file ? file->Info() : std::nullopt;
    if (!info) {
        return flag; // no age, no line: it cannot be read
    }
    flag.readable = true;
    flag.identity = info->identity;
    flag.ageSeconds = std::max<std::int64_t>(now - info->modified, 0);
    if (const auto start = ReadStart(*file)) {
        // A flag that went through a tool which wrote its line end as LF alone is still ours.
        flag.ours = *start == kBusyFileContent || *start == kBusyFileContentLf;
        flag.firstLine = start->substr(0, std::min(start->find_first_of("\r\n"), kFlagBytesRead));
    }
    flag.heldByLiveRun = file->LockedElsewhere();
    return flag;
}

std::string BusyFlagDescription(const BusyFlagInfo& flag, const Charset& charset) {
    if (!flag.regular) {
        return std::string(kBusyFlagNotAFile);
    }
    if (!flag.readable) {
        return std::string(kBusyFlagUnreadable);
    }
    std::optional<std::string> shown;
    if (flag.firstLine) {
        shown = charset.DisplayFromOem(*flag.firstLine);
    }
    return BusyFlagAgeText(flag.ageSeconds, shown);
}

std::string BusyFlagDetail(const BusyFlagInfo& flag, const Charset& charset,
                           std::string_view hostDir, Speaker who) {
    if (!flag.present) {
        return {};
    }
    std::string detail = BusyFlagDescription(flag, charset);
    if (flag.LooksLeftOver()) {
        detail += "\n" + BusyFlagLeftOverText(who, hostDir);
    }
    return detail;
}

std::int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace kbl
