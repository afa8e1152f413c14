// The status line and the question's detail say the same of each state of the host directory.
#include "WindowTexts.h"

#include "HostStatus.h"

#include <gtest/gtest.h>

namespace kbl::ui {
namespace {

TEST(WindowTextsTest, HostDirectoryTextsForEachState) {
    struct Case {
        HostState state;
        // Only the Ready row has a count, and 1234 is large enough to show the grouping: both
        // texts must print it as 1,234.
        std::uint64_t areas;
        const char* status;
        const char* detail;
    };
    const Case cases[] = {
        {HostState::NotSet, 0, "Kobranpath: not set",
         "areas.txt → FAREAS.KBN (Kobranpath not set)"},
        {HostState::DirectoryMissing, 0, "Kobranpath: /srv/kobran/ not found",
         "areas.txt → /srv/kobran/FAREAS.KBN (not found)"},
        {HostState::DatabaseMissing, 0, "Kobranpath: /srv/kobran/ — FAREAS.KBN not found",
         "areas.txt → /srv/kobran/FAREAS.KBN (not found)"},
        {HostState::DatabaseUnreadable, 0, "Kobranpath: /srv/kobran/ — FAREAS.KBN cannot be read",
         "areas.txt → /srv/kobran/FAREAS.KBN (cannot be read)"},
        {HostState::Ready, 1234, "Kobranpath: /srv/kobran/ — FAREAS.KBN: 1,234 areas",
         "areas.txt → /srv/kobran/FAREAS.KBN (1,234 areas)"},
    };
    for (const auto& c : cases) {
        // NotSet is the one state without a directory, so host stays empty and the path passed
        // below is the bare FAREAS.KBN. The slash at the end of the other value is needed, as host
        // and file name are joined with no separator.
        const bool set = c.state != HostState::NotSet;
        const std::string host = set ? "/srv/kobran/" : "";
        EXPECT_EQ(HostStatusText(host, c.state, c.areas), c.status);
        EXPECT_EQ(StartImportDetail("areas.txt", host + "FAREAS.KBN", c.state, c.areas), c.detail);
    }
    // An empty list name gives a placeholder, and a count of zero in the Ready state is still
    // printed as 0 areas.
    EXPECT_EQ(StartImportDetail("", "/h/FAREAS.KBN", HostState::Ready, 0),
              "(no file name) → /h/FAREAS.KBN (0 areas)");
}

} // namespace
} // namespace kbl::ui
