#include "FileSystem.h"
#include "support/MemoryFile.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kbl {
namespace {

// Fails every read once `good` reads have succeeded.
class FailingAfter : public test::MemoryFile {
public:
    FailingAfter(std::string data, std::size_t chunk, int good)
        : MemoryFile(std::move(data), chunk), good_(good) {}
    std::ptrdiff_t Read(void* buffer, std::size_t size) override {
        return good_-- > 0 ? MemoryFile::Read(buffer, size) : -1;
    }

private:
    int good_;
};

TEST(FileRead, ShortReadsAreJoinedUntilTheSizeTheEndOrAFailure) {
    const std::string data = "abcdefgh";
    std::string buffer(16, '.');
    {
        test::MemoryFile file(data, 3); // reads of 3, 3 and 2 bytes
        EXPECT_TRUE(ReadExactly(file, buffer.data(), 8));
        EXPECT_EQ(buffer.substr(0, 9), "abcdefgh.");
    }
    {
        test::MemoryFile file(data, 3);
        EXPECT_EQ(ReadUpTo(file, buffer.data(), 16), 8); // the file ends first
        test::MemoryFile again(data, 3);
        EXPECT_FALSE(ReadExactly(again, buffer.data(), 9));
    }
    {
        FailingAfter file(data, 3, 2); // the third read fails, after six bytes
        EXPECT_EQ(ReadUpTo(file, buffer.data(), 8), -1);
        FailingAfter again(data, 3, 2);
        EXPECT_FALSE(ReadExactly(again, buffer.data(), 6 + 1));
        FailingAfter enough(data, 3, 2);
        EXPECT_TRUE(ReadExactly(enough, buffer.data(), 6)); // done before the failing read
    }
}

// Takes at most `chunk` bytes per write, and `budget` bytes in all; then answers `after`.
class ShortWrites : public test::MemoryFile {
public:
    ShortWrites(std::size_t chunk, std::size_t budget, std::ptrdiff_t after)
        : MemoryFile(""), chunk_(chunk), budget_(budget), after_(after) {}
    std::ptrdiff_t Write(const void* data, std::size_t size) override {
        const std::size_t n = std::min({size, chunk_, budget_ - written.size()});
        if (n == 0) {
            return after_;
        }
        written.append(static_cast<const char*>(data), n);
        return static_cast<std::ptrdiff_t>(n);
    }
    std::string written;

private:
    std::size_t chunk_;
    std::size_t budget_;
    std::ptrdiff_t after_;
};

TEST(FileWrite, ShortWritesAreContinuedUntilAllIsOutOrAWriteTakesNothing) {
    ShortWrites roomy(3, 100, -1);
    EXPECT_TRUE(WriteAll(roomy, "abcdefgh"));
    EXPECT_EQ(roomy.written, "abcdefgh");
    for (const std::ptrdiff_t after : {std::ptrdiff_t{0}, std::ptrdiff_t{-1}}) {
        SCOPED_TRACE(after);
        ShortWrites full(3, 5, after); // a full disk takes nothing, or fails
        EXPECT_FALSE(WriteAll(full, "abcdefgh"));
        EXPECT_EQ(full.written, "abcde");
    }
}

} // namespace
} // namespace kbl
