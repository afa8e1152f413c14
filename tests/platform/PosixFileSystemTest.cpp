// The real file layer keeps its promises: what it answers is what the system did.

#include "platform/FileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

TEST(PosixFileSystem, SyncAnswersWhatTheDeviceDid) {
    FileSystem& fs = SystemFileSystem();
    // A character device cannot be synced: fsync answers EINVAL there.
    auto device = fs.OpenReadWrite("/dev/null");
    ASSERT_TRUE(device);
    EXPECT_FALSE(device->Sync());
    EXPECT_TRUE(device->Close());

    test::TempDir dir;
    test::WriteText(dir / "file", "");
    auto file = fs.OpenReadWrite(dir / "file");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Write("abc", 3), 3);
    EXPECT_TRUE(file->Sync());
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(test::ReadBytes(dir / "file"), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
}

} // namespace
} // namespace kbl
