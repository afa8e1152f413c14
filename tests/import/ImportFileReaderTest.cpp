/*
 * Feeds byte strings to ImportFileReader through files held in memory and compares the lines that
 * come out. ReadAll drives the reader as a caller must, asking AtEnd before each ReadLine, and a
 * table of cases goes through it with several buffer and read sizes. FailingAfter makes a read
 * fail at a chosen point, to show that an error comes out of ReadLine and is not mistaken for the
 * end.
 */
#include "import/ImportFileReader.h"

#include "support/MemoryFile.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

Lines ReadAll(const std::string& data, std::size_t bufferSize, std::size_t chunk = SIZE_MAX) {
    test::MemoryFile file(data, chunk);
    ImportFileReader reader(file, bufferSize);
    Lines lines;
    std::string line;
    // AtEnd is asked first, so an empty file gives no line at all and a final line end adds no
    // blank one.
    while (!reader.AtEnd()) {
        EXPECT_TRUE(reader.ReadLine(line));
        lines.push_back(line);
    }
    return lines;
}

TEST(ImportFileReader, SplitsLinesByTheTextFileRules) {
    struct Case {
        const char* why;
        std::string data;
        Lines lines;
    };
    const std::string longLine = std::string(300, 'x');
    const Case cases[] = {
        {"empty file", "", {}},
        {"no final line end", "a;b;c;d", {"a;b;c;d"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"CR alone", "a\rb\r", {"a", "b"}},
        {"LF alone", "a\nb\n", {"a", "b"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        {"blank lines count", "\r\n\r\n  \r\n", {"", "", "  "}},
        {"CTRL-Z ends the file",
         "a\r\nb\x1A"
         "c\r\nd",
         {"a", "b"}},
        {"CTRL-Z first",
         "\x1A"
         "abc",
         {}},
        {"CTRL-Z after a line end", "a\r\n\x1A", {"a"}},
        {"long line cut to 255, rest skipped",
         longLine + "\r\nnext",
         {std::string(255, 'x'), "next"}},
        {"CTRL-Z inside the skipped rest", longLine + "\x1A" + "\r\nnext", {std::string(255, 'x')}},
        {"NUL and tab are characters", "a\0b\tc\r\n"s, {"a\0b\tc"s}},
    };
    for (const auto& c : cases) {
        // A buffer of one byte puts the CR and LF of a pair into different fills; they must still
        // count as one line end. The second check keeps the buffer large and makes the reads short
        // instead.
        for (std::size_t buffer :
             {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{65536}}) {
            SCOPED_TRACE(std::string(c.why) + ", buffer " + std::to_string(buffer));
            EXPECT_EQ(ReadAll(c.data, buffer), c.lines);
            EXPECT_EQ(ReadAll(c.data, 65536, 3), c.lines);
        }
    }
}

// Hands out the data 4 bytes at a time and returns -1 once okReads reads are used up, and on every
// read after that.
class FailingAfter : public test::MemoryFile {
public:
    FailingAfter(std::string data, int okReads) : MemoryFile(std::move(data), 4), left_(okReads) {}
    std::ptrdiff_t Read(void* buffer, std::size_t size) override {
        return left_-- > 0 ? MemoryFile::Read(buffer, size) : -1;
    }

private:
    int left_;
};

TEST(ImportFileReader, ReadFailureIsReportedByTheNextReadLine) {
    // The 15 bytes need four reads, so with 0 to 3 good ones the failure always comes before the
    // last data: after three, 12 bytes are read and "ghi" is missing.
    for (int okReads = 0; okReads < 4; ++okReads) {
        SCOPED_TRACE(okReads);
        FailingAfter file("abc;\r\ndef;\r\nghi", okReads);
        ImportFileReader reader(file, 4);
        std::string line;
        bool failed = false;
        // The bound of 10 ends the loop even if the reader never reports the failure.
        for (int i = 0; i < 10 && !failed; ++i) {
            ASSERT_FALSE(reader.AtEnd()); // a failing read is never taken for the end
            failed = !reader.ReadLine(line);
        }
        EXPECT_TRUE(failed);
    }
}

} // namespace
} // namespace kbl
