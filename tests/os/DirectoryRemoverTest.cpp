/*
 * Builds a small tree of real directories and links in a temporary directory and sends a table of
 * paths through one remover that was given two roots. For each path it compares what Inside says,
 * what Remove answers and what is left on disk. A last look checks that the directories behind the
 * links, and one link itself, are still there.
 */
#include "DirectoryRemover.h"

#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kbl {
namespace {

namespace fs = std::filesystem;
using test::Exists;
using test::WriteText;
using Result = DirectoryRemover::Result;

// A journal may have been edited: only empty directories below the drives and the host
// directory go, reached without following a link.
TEST(DirectoryRemover, RemovesOnlyEmptyDirectoriesInsideItsPlacesWithoutFollowingLinks) {
    test::TempDir dir;
    for (const char* d : {"c/FILES/A", "c/FILES/FULL", "host/NEW", "outside/EMPTY", "c/real/X"}) {
        fs::create_directories(dir / d);
    }
    WriteText(dir / "c/FILES/FULL/file", "");
    fs::create_directory_symlink(dir / "outside", dir / "c/LINK");
    fs::create_directory_symlink(dir / "c/real", dir / "c/TOREAL");
    // One root ends in a slash and the other does not; cases below both must give the same
    // results.
    const DirectoryRemover remover({dir / "c/", dir / "host"});
    struct Case {
        std::string path;
        Result result;
        bool remains; // as a directory or a link
    };
    // The path c/../outside/EMPTY starts with the text of a root yet leaves it through the dots,
    // so comparing prefixes alone would get it wrong. The roots themselves count as Outside.
    const Case cases[] = {
        {dir / "c/FILES/A", Result::Removed, false},
        {dir / "c/FILES/FULL", Result::Kept, true},
        {dir / "host/NEW/", Result::Removed, false},
        {dir / "outside/EMPTY", Result::Outside, true},
        {dir / "c/../outside/EMPTY", Result::Outside, true},
        {dir / "c", Result::Outside, true},
        {dir / "host", Result::Outside, true},
        {dir / "c/LINK/EMPTY", Result::Kept, true},
        {dir / "c/TOREAL/X", Result::Kept, true},
        {dir / "c/LINK", Result::Kept, true},
        {dir / "c/MISSING", Result::Kept, false},
        {"relative/c/X", Result::Outside, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Inside judges the place, not the entry: c/MISSING does not exist and is still inside.
        EXPECT_EQ(remover.Inside(c.path), c.result != Result::Outside);
        EXPECT_EQ(remover.Remove(c.path), c.result);
        // is_symlink looks at the entry itself, so a link counts as remaining whatever its target
        // is.
        EXPECT_EQ(Exists(c.path) || fs::is_symlink(fs::path(c.path)), c.remains);
    }
    EXPECT_TRUE(fs::is_directory(dir / "outside/EMPTY"));
    EXPECT_TRUE(fs::is_directory(dir / "c/real/X"));
    EXPECT_TRUE(fs::is_symlink(dir / "c/LINK"));
}

} // namespace
} // namespace kbl
