#include "WindowTexts.h"

#include "ShortText.h"

namespace kbl::ui {

std::string PreviewCountsText(std::int64_t newAreas, std::int64_t existing, std::int64_t duplicates,
                              std::int64_t blank, std::int64_t bad, std::int64_t withWarnings) {
    return "New: " + IntToText(newAreas) + "    Existing: " + IntToText(existing) +
           "    Duplicates: " + IntToText(duplicates) + "    Blank: " + IntToText(blank) +
           "    Bad: " + IntToText(bad) + "    Lines with warnings: " + IntToText(withWarnings);
}

std::string HostStatusText(std::string_view hostPath, HostState state, std::uint64_t areas) {
    const std::string head = "Kobranpath: ";
    switch (state) {
    case HostState::NotSet:
        return head + "not set";
    case HostState::DirectoryMissing:
        return head + std::string(hostPath) + " not found";
    case HostState::DatabaseMissing:
    case HostState::DatabaseUnreadable:
        return head + std::string(hostPath) + " — FAREAS.KBN " + DatabaseStateText(state, areas);
    case HostState::Ready:
        return head + std::string(hostPath) + " — FAREAS.KBN: " + DatabaseStateText(state, areas);
    }
    return {};
}

} // namespace kbl::ui
