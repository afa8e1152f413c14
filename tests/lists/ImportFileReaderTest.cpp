/*
 * Checks how raw bytes become import lines, whatever sizes the bytes arrive in. An in-memory file
 * feeds ImportFileReader, and the tests call Read until it returns something other than Line,
 * comparing the lines, the cut flag and the final state. A file double that fails one chosen read
 * shows that an error is kept apart from the end of the file.
 */
#include "ImportFileReader.h"

#include "support/MemoryFile.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// Only Line continues the loop, so next holds the reason it stopped, and a failed read shows up as
// a mismatch with End. The chunk limits what one file read delivers, independently of the reader's
// own buffer size.
Lines ReadAll(const std::string& data, std::size_t bufferSize, std::size_t chunk = SIZE_MAX) {
    test::MemoryFile file(data, chunk);
    ImportFileReader reader(file, bufferSize);
    Lines lines;
    std::string line;
    ImportFileReader::Next next;
    while ((next = reader.Read(line)) == ImportFileReader::Next::Line) {
        lines.push_back(line);
    }
    EXPECT_EQ(next, ImportFileReader::Next::End);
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
        // A buffer of one byte puts CR and LF into separate fills, so the reader must remember the
        // CR or it would report an extra blank line.
        for (std::size_t buffer :
             {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{65536}}) {
            SCOPED_TRACE(std::string(c.why) + ", buffer " + std::to_string(buffer));
            EXPECT_EQ(ReadAll(c.data, buffer), c.lines);
            // Here the buffer is large but the file hands out three bytes at a time: a short read
            // must not be taken for the end.
            EXPECT_EQ(ReadAll(c.data, 65536, 3), c.lines);
        }
    }
}

TEST(ImportFileReader, SaysWhichLinesLostTheirRest) {
    // Only lost characters count as a cut: 255 fit exactly, 256 lose one, and a CTRL-Z right after
    // 255 is an end mark, not a lost character.
    const std::string data = std::string(255, 'a') + "\r\n" + std::string(256, 'b') + "\r\n" +
                             std::string(255, 'c') + "\x1A";
    for (std::size_t buffer : {std::size_t{1}, std::size_t{7}, std::size_t{65536}}) {
        SCOPED_TRACE(buffer);
        test::MemoryFile file(data);
        ImportFileReader reader(file, buffer);
        std::string line;
        std::vector<bool> cut;
        while (reader.Read(line) == ImportFileReader::Next::Line) {
            cut.push_back(reader.lineCut());
        }
        EXPECT_EQ(cut, (std::vector<bool>{false, true, false}));
    }
}

// Hands out `chunk` bytes per read; the read numbered `failing` (from 1) fails once, like an
// I/O error injected into that one call, and the reads after it would succeed again.
class FailingOnce : public test::MemoryFile {
public:
    FailingOnce(std::string data, std::size_t chunk, int failing)
        : MemoryFile(std::move(data), chunk), failing_(failing) {}
    std::ptrdiff_t Read(void* buffer, std::size_t size) override {
        // The count goes up before the comparison, so the first read is number 1. The failing call
        // skips the base class and so consumes no data.
        return ++reads_ == failing_ ? -1 : MemoryFile::Read(buffer, size);
    }

private:
    int failing_;
    int reads_ = 0;
};

TEST(ImportFileReader, AFailedReadIsAFailureWhereverItFalls) {
    // Reads of six bytes end exactly on the line ends: the 2nd read starts the 2nd line, the
    // 3rd would find the end. A failure there must not pass for the end or be read past.
    const std::string data = "abc;\r\ndef;\r\n";
    for (int failing = 1; failing <= 3; ++failing) {
        SCOPED_TRACE(failing);
        FailingOnce file(data, 6, failing);
        ImportFileReader reader(file, 64);
        std::string line;
        int lines = 0;
        ImportFileReader::Next next;
        while ((next = reader.Read(line)) == ImportFileReader::Next::Line) {
            ++lines;
        }
        EXPECT_EQ(next, ImportFileReader::Next::Failed);
        // Lines completed before the failure are still delivered: failing read 1 gives none, read
        // 2 gives one and read 3 gives both.
        EXPECT_EQ(lines, failing - 1);
        // The file would answer this read normally, so Failed can only come from the state the
        // reader keeps.
        EXPECT_EQ(reader.Read(line), ImportFileReader::Next::Failed); // and it stays failed
    }
}

} // namespace
} // namespace kbl
