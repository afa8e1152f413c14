/*
 * Checks the summary of a host directory: its state, the number of areas and the path of the
 * database. Each row of a table prepares a fresh temporary directory, reads the status through a
 * file system that can refuse to give a size, and compares the result. The number of areas follows
 * from the file's size, at 2535 bytes a record.
 */
#include "HostStatus.h"

#include "support/FaultyFileSystem.h"
#include "support/TempDir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace kbl {
namespace {

using test::WriteBytes;

TEST(HostStatusTest, TellsWhatTheHostDirectoryHolds) {
    struct Case {
        const char* why;
        std::function<void(const std::string& dir)> prepare;
        std::string hostPath; // relative to the temporary directory; "-" for an empty setting
        HostState state;
        std::uint64_t areas;
        std::string databasePath; // relative to the temporary directory, as for hostPath
        bool failSize = false;
    };
    // Three records and 100 extra bytes make 7705 bytes, which counts as 3 areas: a cut-off record
    // at the end is left out and does not make the database unreadable.
    const auto records = [](std::size_t n, std::size_t extra = 0) {
        return std::vector<std::uint8_t>(n * 2535 + extra, 0);
    };
    const Case cases[] = {
        {"not set", [](const std::string&) {}, "-", HostState::NotSet, 0, "-FAREAS.KBN"},
        {"directory missing", [](const std::string&) {}, "gone/", HostState::DirectoryMissing, 0,
         "gone/FAREAS.KBN"},
        {"no database", [](const std::string&) {}, "", HostState::DatabaseMissing, 0, "FAREAS.KBN"},
        {"database is a directory",
         [](const std::string& d) { std::filesystem::create_directory(d + "/FAREAS.KBN"); }, "",
         HostState::DatabaseMissing, 0, "FAREAS.KBN"},
        {"empty database", [&](const std::string& d) { WriteBytes(d + "/FAREAS.KBN", {}); }, "",
         HostState::Ready, 0, "FAREAS.KBN"},
        {"three records and a cut-off one",
         [&](const std::string& d) { WriteBytes(d + "/FAREAS.KBN", records(3, 100)); }, "",
         HostState::Ready, 3, "FAREAS.KBN"},
        {"found by its DOS name",
         [&](const std::string& d) { WriteBytes(d + "/fareas.kbn", records(1)); }, "",
         HostState::Ready, 1, "fareas.kbn"},
        {"size cannot be had",
         [&](const std::string& d) { WriteBytes(d + "/FAREAS.KBN", records(1)); }, "",
         HostState::DatabaseUnreadable, 0, "FAREAS.KBN", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // New for each row, so that a database made for one row cannot be found by the next.
        test::TempDir dir;
        test::FaultyFileSystem fs(SystemFileSystem());
        fs.faults.failSize = c.failSize;
        const PathResolver resolver(fs, {});
        c.prepare(dir.str());
        // A leading '-' is stripped and the rest used as it stands: "-" becomes an empty setting
        // and "-FAREAS.KBN" a bare file name. Anything else is put below the temporary directory.
        const auto at = [&](const std::string& relative) {
            return relative.rfind('-', 0) == 0 ? relative.substr(1) : dir.hostPath() + relative;
        };
        const HostStatus status = ReadHostStatus(HostDirectory(resolver, at(c.hostPath)));
        EXPECT_EQ(status.state, c.state);
        EXPECT_EQ(status.areas, c.areas);
        // Compared in the failing states too: a path is reported even when no database is there.
        // If the file was found under another case, the path has its real name.
        EXPECT_EQ(status.databasePath, at(c.databasePath));
        // Nothing may stay open, whichever way the reading ended, the refused size included.
        EXPECT_EQ(fs.openFiles, 0);
    }
}

} // namespace
} // namespace kbl
