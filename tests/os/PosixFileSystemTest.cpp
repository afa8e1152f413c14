// The real file layer keeps its promises: what it answers is what the system did.

#include "FileSystem.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kbl {
namespace {

TEST(PosixFileSystem, SyncAnswersWhatTheDeviceDid) {
    FileSystem& fs = SystemFileSystem();
    // A character device cannot be synced: fsync answers EINVAL there.
    auto device = fs.OpenReadWrite("/dev/null");
    ASSERT_TRUE(device);
    // The open succeeded, so the false answer comes from the sync alone, and the file must still
    // close normally after it.
    EXPECT_FALSE(device->Sync());
    EXPECT_TRUE(device->Close());

    test::TempDir dir;
    test::WriteText(dir / "file", "");
    auto file = fs.OpenReadWrite(dir / "file");
    ASSERT_TRUE(file);
    // Write answers the number of bytes written, as the system call does.
    EXPECT_EQ(file->Write("abc", 3), 3);
    EXPECT_TRUE(file->Sync());
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(test::ReadBytes(dir / "file"), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
}

// The handle is tied to the directory that was opened, not to its path. After the rename a new
// directory takes the old name, and code that put the path together again would create FLAG in the
// wrong one.
TEST(PosixFileSystem, ADirectoryHandleStaysWithItsDirectory) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.path() / "host");
    auto host = SystemFileSystem().OpenDirectory(dir / "host");
    ASSERT_TRUE(host);
    std::filesystem::rename(dir.path() / "host", dir.path() / "moved");
    std::filesystem::create_directory(dir.path() / "host");

    auto created = host->CreateExclusive("FLAG");
    ASSERT_TRUE(created);
    EXPECT_TRUE(test::Exists(dir / "moved/FLAG"));
    EXPECT_FALSE(test::Exists(dir / "host/FLAG"));
    EXPECT_FALSE(host->CreateExclusive("FLAG")); // never over an existing entry
    EXPECT_EQ(host->List(), std::vector<std::string>{"FLAG"});
    EXPECT_EQ(host->List(), std::vector<std::string>{"FLAG"}); // and again from the start
    // The identity looked up by name matches the one taken from the open file, so a caller can
    // tell whether a name still means the file it holds.
    EXPECT_EQ(host->Identity("FLAG"), created->Info()->identity);
    EXPECT_TRUE(host->Remove("FLAG"));
    EXPECT_FALSE(host->Identity("FLAG"));
    EXPECT_FALSE(SystemFileSystem().OpenDirectory(dir / "nothing"));
}

// Opening a FIFO for reading normally blocks until a writer comes, so a plain open would hang this
// test. The link to /dev/zero shows that a device is refused when reached through a link too.
TEST(PosixFileSystem, HostFilesOpenOnlyAsRegularFilesAndNeverWait) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0); // nobody writes it
    std::filesystem::create_directory(dir.path() / "sub");
    std::filesystem::create_symlink("/dev/zero", dir.path() / "device");
    test::WriteText(dir / "file", "x");
    auto host = SystemFileSystem().OpenDirectory(dir.str());
    for (const char* name : {"fifo", "sub", "device", "missing"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(host->OpenRead(name));
        EXPECT_FALSE(host->OpenReadWrite(name));
    }
    EXPECT_EQ(host->Kind("fifo"), EntryKind::Fifo);
    EXPECT_EQ(host->Kind("device"), EntryKind::Other);
    EXPECT_TRUE(host->OpenReadWrite("file"));
}

// Both locks are asked for within one process. Classic POSIX record locks belong to the process
// and would not conflict here, so the lock has to belong to each open file.
TEST(PosixFileSystem, LocksConflictBetweenOpenFilesAndEndWithTheirClose) {
    test::TempDir dir;
    test::WriteText(dir / "db", "");
    FileSystem& fs = SystemFileSystem();
    auto first = fs.OpenReadWrite(dir / "db");
    auto second = fs.OpenReadWrite(dir / "db");
    auto reader = fs.OpenRead(dir / "db");
    // Asked before anyone holds the lock, so the true answer further down is due to the first
    // file's lock.
    EXPECT_FALSE(reader->LockedElsewhere());
    EXPECT_EQ(first->LockExclusive(), LockStatus::Locked);
    EXPECT_EQ(second->LockExclusive(), LockStatus::HeldElsewhere);
    EXPECT_TRUE(reader->LockedElsewhere());
    EXPECT_TRUE(first->Close());
    // The same file that was refused above gets the lock now, with no unlock but the close of the
    // first.
    EXPECT_EQ(second->LockExclusive(), LockStatus::Locked);
}

TEST(PosixFileSystem, TemporaryFilesHaveNoName) {
    test::TempDir dir;
    const char* before = std::getenv("TMPDIR");
    // Copied, because the setenv that follows may invalidate the pointer getenv returned.
    const std::string saved = before ? before : "";
    ::setenv("TMPDIR", dir.str().c_str(), 1);
    auto temporary = SystemFileSystem().CreateTemporary();
    if (before) {
        ::setenv("TMPDIR", saved.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    // Checked only after TMPDIR is restored, since a failed ASSERT leaves the test at once and
    // later tests would inherit the changed variable.
    ASSERT_TRUE(temporary);
    EXPECT_EQ(temporary->Write("abc", 3), 3);
    // Reading goes on from the file position, which stands after the three bytes just written.
    EXPECT_TRUE(temporary->Seek(0));
    char back[3];
    EXPECT_EQ(temporary->Read(back, 3), 3);
    EXPECT_EQ(std::string(back, 3), "abc");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())); // nobody else can reach it
}

} // namespace
} // namespace kbl
