/*
 * Checks how a host directory is found, and how the busy flag and the area index in it are created
 * and removed. File access goes through a wrapper that can be told to fail at a chosen step, and
 * messages are recorded instead of shown, so a test can compare both the files left on disk and
 * what the user would have read. A flag is first written under a temporary name and then linked to
 * its real one, or created in place where hard links are missing. Acquire comes before Release,
 * and a refused Acquire leaves no flag of its own behind.
 */
#include "HostDirectory.h"

#include "support/FaultyFileSystem.h"
#include "support/Recorders.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace kbl {
namespace {

using test::Exists;
using test::ReadBytes;
using test::WriteText;

class HostDirectoryTest : public ::testing::Test {
protected:
    // The directory has to exist before setting is opened, or the assertion on files fails.
    // plain.txt lies beside it, as something that exists but is no directory.
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "kobran");
        WriteText(dir / "plain.txt", "");
        files = setting.Open();
        ASSERT_TRUE(files);
    }
    std::string kobran() const { return dir / "kobran"; }

    // The order matters: resolver refers to fs and maps drive C to dir, and setting is built from
    // resolver. Since the resolver works on fs, faults set later in a test also reach the files
    // opened in SetUp.
    test::TempDir dir;
    test::FaultyFileSystem fs{SystemFileSystem()};
    PathResolver resolver{fs, {{'C', dir.str()}}};
    HostDirectory setting{resolver, dir / "kobran/"};
    std::optional<OpenedHostDirectory> files;
    test::RecordingBoxes boxes;
    Charset charset{{1252, 437}};
};

TEST_F(HostDirectoryTest, ExistsOnlyForDirectories) {
    // The directory on disk is named in lower case, so the upper-case DOS paths pass only if names
    // are matched without regard to case. Drive D has no mapping and an empty path names nothing,
    // so both count as missing.
    const std::pair<std::string, bool> cases[] = {
        {kobran() + "/", true},
        {kobran(), true},
        {"C:\\KOBRAN\\", true},
        {"C:\\KOBRAN", true},
        {"C:", true},
        {"C:\\", true},
        {dir / "plain.txt", false},
        {dir / "missing", false},
        {"", false},
        {"D:\\", false},
        {"C:\\PLAIN.TXT", false},
    };
    for (const auto& [path, exists] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(HostDirectoryExists(resolver, path), exists);
    }
}

TEST_F(HostDirectoryTest, BusyFlagIsCreatedWithItsLineAndRemovedAgain) {
    BusyFlag flag(*files, boxes, charset);
    ASSERT_TRUE(flag.Acquire());
    const auto content = ReadBytes(kobran() + "/KOBRAN.BSY");
    EXPECT_EQ(std::string(content.begin(), content.end()), "Written by KOBLDR\r\n");
    flag.Release();
    EXPECT_FALSE(Exists(kobran() + "/KOBRAN.BSY"));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(HostDirectoryTest, AnythingAtTheFlagsNameMeansBusy) {
    const std::string busy = "Error: KOBRAN/KOBCON/KOBLDR is busy in another task!";
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    // The flag's name is taken whatever lies there. The dangling link matters because a check that
    // follows links would find nothing and take the name for free.
    const Case cases[] = {
        {"file", [](const std::string& p) { WriteText(p, "x"); }},
        {"lower-case file",
         [](const std::string& p) {
             WriteText(std::filesystem::path(p).parent_path() / "kobran.bsy", "x");
         }},
        {"directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"dangling link",
         [](const std::string& p) { std::filesystem::create_symlink("/nonexistent/x", p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string flagPath = kobran() + "/KOBRAN.BSY";
        c.make(flagPath);
        boxes.shown.clear();
        BusyFlag flag(*files, boxes, charset);
        EXPECT_FALSE(flag.Acquire());
        EXPECT_EQ(boxes.shown, std::vector<std::string>{busy});
        // Clears both spellings, since one left over would make the next case busy for the wrong
        // reason. remove_all accepts a missing name, takes directories too and removes a link
        // itself, not its target.
        for (const char* name : {"KOBRAN.BSY", "kobran.bsy"}) {
            std::filesystem::remove_all(kobran() + "/" + name);
        }
    }
}

TEST_F(HostDirectoryTest, FlagThatCannotBeWrittenIsNotLeftBehind) {
    // The flag stays open until its release; what it says must be on the disk at once.
    for (const bool failSync : {false, true}) {
        SCOPED_TRACE(failSync ? "sync fails" : "write fails");
        fs.faults = {};
        fs.faults.pathContains = "KBLBSY.TMP"; // where the flag is written before it is linked
        if (failSync) {
            fs.faults.failSync = true;
        } else {
            // The flag's line is 19 bytes long, so a budget of 5 runs out partway through it.
            fs.faults.writeBudget = 5; // a short write, as on a full disk
        }
        boxes.shown.clear();
        BusyFlag flag(*files, boxes, charset);
        EXPECT_FALSE(flag.Acquire());
        EXPECT_EQ(boxes.shown, std::vector<std::string>{"Error: Cannot write busyfile!"});
        // Only the start is compared here, as the reason that may follow the path differs between
        // the two faults. The path named is that of the flag, not of the temporary file.
        EXPECT_TRUE(boxes.details.back().starts_with(kobran() + "/KOBRAN.BSY"));
        EXPECT_FALSE(Exists(kobran() + "/KOBRAN.BSY"));
        // The temporary file must go as well as the flag, or a failed run would leave its
        // half-written text in the host directory.
        EXPECT_FALSE(Exists(kobran() + "/KBLBSY.TMP"));
    }
    // A refused creation names the path and the system's reason. Where the reason is that the
    // directory cannot be written, a run that only reads may go on without the flag; any other
    // reason stops it too.
    struct Case {
        const char* why;
        int error;
        std::string detail;
        bool readerGoesOn;
    };
    const std::string flagPath = kobran() + "/KOBRAN.BSY";
    const Case cases[] = {
        {"no reason given", 0, flagPath, false},
        {"no write permission", EACCES, flagPath + ": permission denied", true},
        {"a read-only file system", EROFS, flagPath + ": read-only file system", true},
        {"a failing disk", EIO, flagPath + ": " + std::strerror(EIO), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Also drops the path filter set in the loop above, so the refusal no longer depends on
        // the temporary name.
        fs.faults = {};
        fs.faults.failCreate = true;
        fs.faults.createError = c.error;
        boxes.shown.clear();
        boxes.details.clear();
        BusyFlag refused(*files, boxes, charset);
        // A run that writes is refused for all four reasons, even those that let a reader go on.
        EXPECT_FALSE(refused.Acquire());
        EXPECT_EQ(boxes.shown, std::vector<std::string>{"Error: Cannot write busyfile!"});
        EXPECT_EQ(boxes.details, std::vector<std::string>{c.detail});
        boxes.shown.clear();
        BusyFlag reader(*files, boxes, charset);
        // True here can mean "go on without a flag", which withoutFlag() tells apart from holding
        // one. With EACCES or EROFS the reader goes on and no message appears; with EIO or no
        // reason it stops and one message is shown.
        EXPECT_EQ(reader.AcquireUnlessReadOnly(), c.readerGoesOn);
        EXPECT_EQ(reader.withoutFlag(), c.readerGoesOn);
        EXPECT_EQ(boxes.shown.empty(), c.readerGoesOn);
        reader.Release(); // nothing to release without a flag
        // The count is the same as before Release: none for a reader that went on, one for a
        // reader that was stopped. Release must not complain about a flag that was never made.
        EXPECT_EQ(boxes.shown.size(), c.readerGoesOn ? 0u : 1u);
    }
    // A flag that is there still keeps a reader out: the host is working.
    fs.faults = {};
    WriteText(flagPath, "Written by KOBCON\r\n");
    // EACCES alone would let the reader go on, as shown above. Here a flag exists too, and that
    // has to win, or the reader would work alongside the host.
    fs.faults.failCreate = true;
    fs.faults.createError = EACCES;
    boxes.shown.clear();
    BusyFlag reader(*files, boxes, charset);
    EXPECT_FALSE(reader.AcquireUnlessReadOnly());
    EXPECT_EQ(boxes.shown,
              std::vector<std::string>{"Error: KOBRAN/KOBCON/KOBLDR is busy in another task!"});
}

// Without hard links (vfat, many SMB shares) the flag is created in place, as before.
TEST_F(HostDirectoryTest, WithoutHardLinksTheFlagIsCreatedInPlace) {
    fs.faults.noHardLinks = true;
    {
        BusyFlag flag(*files, boxes, charset);
        ASSERT_TRUE(flag.Acquire());
        EXPECT_EQ(test::ReadText(kobran() + "/KOBRAN.BSY"), "Written by KOBLDR\r\n");
        EXPECT_FALSE(Exists(kobran() + "/KBLBSY.TMP"));
        // The log proves which way was taken: the file was created under its final name. The
        // content alone would look the same after a link.
        EXPECT_NE(std::find(fs.log.begin(), fs.log.end(), "create KOBRAN.BSY"), fs.log.end());
        flag.Release();
    }
    EXPECT_FALSE(Exists(kobran() + "/KOBRAN.BSY"));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(HostDirectoryTest, ReleaseAndIndexRemovalReportTheirFailures) {
    BusyFlag flag(*files, boxes, charset);
    ASSERT_TRUE(flag.Acquire());
    // Written in lower case, while the message says FAREAS.IDX: the index is found whatever the
    // case of its name.
    WriteText(kobran() + "/fareas.idx", "index");
    fs.faults.failRemove = true;
    // The index goes first and the flag last, and the two messages are expected in that order. A
    // failure to delete the index does not keep the flag's release from being tried.
    RemoveAreaIndex(*files, boxes);
    flag.Release();
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{
                               "Error: Cannot delete FAREAS.IDX! Please delete the file manually!",
                               "Error: Cannot delete busyfile! Please delete the file manually!"}));
    // With removal working again, the same call deletes the index without a message.
    fs.faults = {};
    boxes.shown.clear();
    RemoveAreaIndex(*files, boxes);
    EXPECT_FALSE(Exists(kobran() + "/fareas.idx"));
    RemoveAreaIndex(*files, boxes); // no index: nothing happens, nothing is shown
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
} // namespace kbl
