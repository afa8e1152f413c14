/*
 * Packs a small list in many ways, gives the file to UnpackList and checks the status, the member
 * taken and the copy that comes back. The archives are made by the PackedList helpers, except a
 * tar with a faulty header, which is built here block by block. A table of cases covers good,
 * ambiguous, damaged and oversized input, all under the same file name. A second test makes the
 * temporary copy fail through a faulty file system.
 */
#include "ArchiveList.h"

#include "support/FaultyFileSystem.h"
#include "support/PackedList.h"
#include "support/TempDir.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace kbl {
namespace {

using test::Packing;
using Files = std::vector<std::pair<std::string, std::string>>;
using Status = UnpackedList::Status;

const std::string kList = "PCUTIL;PC utilities;C:\\FILES\\PCUTIL;1\r\n";

// Reads from where the file stands, not from its start, which is what lets a test see whether the
// file was rewound. A failed read ends the loop like the end of the file, and shows as missing
// text in the comparison.
std::string ReadAll(File& file) {
    std::string text;
    char buffer[4096];
    for (std::ptrdiff_t n; (n = file.Read(buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// A tar whose list comes after an extended header the library can only warn about (its
// record's length is wrong): the library still reads the list, so the list is taken.
std::string TarBlock(const std::string& name, char type, const std::string& body) {
    // The header is one block of 512 bytes, zero wherever nothing is written. Each replace puts in
    // as many bytes as it takes out, or all the later offsets would shift.
    std::string header(512, '\0');
    header.replace(0, name.size(), name);
    header.replace(100, 7, "0000644");
    char size[12];
    // The size is eleven octal digits, which with the closing NUL just fill the buffer: the 39
    // bytes of kList become 00000000047.
    std::snprintf(size, sizeof size, "%011o", static_cast<unsigned>(body.size()));
    header.replace(124, 11, size);
    header.replace(136, 11, "00000000000");
    header[156] = type;
    header.replace(257, 6, std::string("ustar\0", 6));
    header.replace(263, 2, "00");
    // The checksum is taken with its own field counted as eight spaces, so this must stay after
    // the other fields are set and before the sum.
    header.replace(148, 8, "        ");
    unsigned sum = 0;
    for (const char c : header) {
        // Added as unsigned bytes, since a plain char may be signed and would then lower the sum
        // for values from 0x80 up.
        sum += static_cast<unsigned char>(c);
    }
    char check[8];
    std::snprintf(check, sizeof check, "%06o", sum);
    // Six octal digits and a NUL replace seven of the spaces; the eighth stays.
    header.replace(148, 7, std::string(check, 6) + '\0');
    std::string padded = body;
    // Contents are filled up to whole blocks: 4 bytes become 512, and an empty body stays empty.
    padded.resize((body.size() + 511) / 512 * 512, '\0');
    return header + padded;
}

void WriteTarWithWarning(const std::string& path) {
    // The extended header's record says it is 3 bytes long but has 4, which is the damage the
    // library warns about. The 1024 zero bytes are the two empty blocks that end a tar.
    test::WriteText(path, TarBlock("PaxHeader/a.txt", 'x', "3 x\n") +
                              TarBlock("a.txt", '0', kList) + std::string(1024, '\0'));
}

// Every packing the library reads is told by its content, whatever the file is called; the
// one list inside is copied out, several need a name, and what is too large or damaged is
// refused with nothing copied.
TEST(ArchiveList, APackedListIsUnpackedByItsContent) {
    // make writes the file, and member and limit are what UnpackList is asked with. An empty
    // member means none was named, which is enough while there is only one list inside.
    const struct Case {
        const char* why;
        std::function<void(const std::string&)> make;
        std::string member; // named
        std::uint64_t limit;
        Status status;
        std::string taken;                // the member taken (Ok)
        std::string content;              // of the copy (Ok)
        std::vector<std::string> members; // NeedsMember, NoSuchMember
    } cases[] = {
        {"zip with one list",
         [](const std::string& p) {
             test::WritePacked(p, Packing::Zip, {{"AREAS.TXT", kList}});
         },
         "",
         kUnpackedListMax,
         Status::Ok,
         "AREAS.TXT",
         kList,
         {}},
        {"7z with one list",
         [](const std::string& p) {
             test::WritePacked(p, Packing::SevenZip, {{"a.txt", kList}});
         },
         "",
         kUnpackedListMax,
         Status::Ok,
         "a.txt",
         kList,
         {}},
        {"tar with one list",
         [](const std::string& p) {
             test::WritePacked(p, Packing::Tar, {{"a.txt", kList}});
         },
         "",
         kUnpackedListMax,
         Status::Ok,
         "a.txt",
         kList,
         {}},
        {"gzip",
         [](const std::string& p) {
             // A file compressed whole has no members, so the name to pack and the name taken are
             // both empty.
             test::WritePacked(p, Packing::Gzip, {{"", kList}});
         },
         "",
         kUnpackedListMax,
         Status::Ok,
         "",
         kList,
         {}},
        {"xz",
         [](const std::string& p) {
             test::WritePacked(p, Packing::Xz, {{"", kList}});
         },
         "",
         kUnpackedListMax,
         Status::Ok,
         "",
         kList,
         {}},
        {"bzip2",
         [](const std::string& p) {
             test::WritePacked(p, Packing::Bzip2, {{"", kList}});
         },
         "",
         kUnpackedListMax,
         Status::Ok,
         "",
         kList,
         {}},
        {"tar with a damaged extended header before its list",
         WriteTarWithWarning,
         "",
         kUnpackedListMax,
         Status::Ok,
         "a.txt",
         kList,
         {}},
        {"zip with two lists and none named",
         [](const std::string& p) {
             // With two files and no name given nothing is chosen: the caller gets the names, in
             // archive order, to ask for one. A wrong name gets the same list back under another
             // status.
             test::WritePacked(p, Packing::Zip, {{"A.TXT", "A;;;\r\n"}, {"B.TXT", kList}});
         },
         "",
         kUnpackedListMax,
         Status::NeedsMember,
         "",
         "",
         {"A.TXT", "B.TXT"}},
        {"zip with two lists, the second named",
         [](const std::string& p) {
             test::WritePacked(p, Packing::Zip, {{"A.TXT", "A;;;\r\n"}, {"B.TXT", kList}});
         },
         "B.TXT",
         kUnpackedListMax,
         Status::Ok,
         "B.TXT",
         kList,
         {}},
        {"a name that is not inside",
         [](const std::string& p) {
             test::WritePacked(p, Packing::Zip, {{"A.TXT", "A;;;\r\n"}, {"B.TXT", kList}});
         },
         "C.TXT",
         kUnpackedListMax,
         Status::NoSuchMember,
         "",
         "",
         {"A.TXT", "B.TXT"}},
        {"a zip without a file",
         [](const std::string& p) { test::WritePacked(p, Packing::Zip, {}); },
         "",
         kUnpackedListMax,
         Status::Empty,
         "",
         "",
         {}},
        {"a plain list called .zip",
         [](const std::string& p) { test::WriteText(p, kList); },
         "",
         kUnpackedListMax,
         Status::NotAnArchive,
         "",
         "",
         {}},
        {"a plain list whose first tag starts as bzip2 does",
         [](const std::string& p) { test::WriteText(p, "BZh91AY;;;\r\n"); },
         "",
         kUnpackedListMax,
         Status::NotAnArchive,
         "",
         "",
         {}},
        {"an empty file",
         [](const std::string& p) { test::WriteText(p, ""); },
         "",
         kUnpackedListMax,
         Status::NotAnArchive,
         "",
         "",
         {}},
        {"a zip cut short",
         [](const std::string& p) {
             test::WritePacked(p, Packing::Zip, {{"AREAS.TXT", kList + kList + kList}});
             auto bytes = test::ReadBytes(p);
             // A zip entry starts with a 30-byte header and its name, here 9 bytes, so 40 bytes
             // still show that it is a zip but hold neither the whole content nor the directory at
             // its end.
             bytes.resize(40);
             test::WriteBytes(p, bytes);
         },
         "",
         kUnpackedListMax,
         Status::Corrupt,
         "",
         "",
         {}},
        {"a gzip stream cut short",
         [](const std::string& p) {
             test::WritePacked(p, Packing::Gzip, {{"", std::string(100000, 'x')}});
             auto bytes = test::ReadBytes(p);
             // The start still tells it is gzip, but the stream stops before its end. What was
             // unpacked until then must not be handed out as a list.
             bytes.resize(bytes.size() / 2);
             test::WriteBytes(p, bytes);
         },
         "",
         kUnpackedListMax,
         Status::Corrupt,
         "",
         "",
         {}},
        {"a list inside larger than the limit",
         [](const std::string& p) {
             // 5000 bytes against a limit of 4096. In the stream case after it, 3 << 20
             // (3,145,728) stands against 1 << 20 (1,048,576).
             test::WritePacked(p, Packing::Zip, {{"BIG.TXT", std::string(5000, 'x')}});
         },
         "",
         4096,
         Status::TooLarge,
         "",
         "",
         {}},
        {"a stream that unpacks to more than the limit",
         [](const std::string& p) { test::WriteBombGzip(p, 3 << 20); },
         "",
         1 << 20,
         Status::TooLarge,
         "",
         "",
         {}},
    };
    test::TempDir dir;
    FileSystem& fs = SystemFileSystem();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Every case writes over the same name, so the .zip ending can say nothing about what the
        // file holds.
        const std::string path = dir / "LIST.ZIP";
        c.make(path);
        auto file = fs.OpenRead(path);
        ASSERT_TRUE(file);
        UnpackedList unpacked = UnpackList(fs, *file, c.member, c.limit);
        EXPECT_EQ(unpacked.status, c.status);
        // A file comes back exactly when the status is Ok; with any other status the caller has
        // nothing to read.
        EXPECT_EQ(static_cast<bool>(unpacked.file), c.status == Status::Ok);
        // The expectations above do not stop the test, so the pointer is tested again before it is
        // used.
        if (c.status == Status::Ok && unpacked.file) {
            EXPECT_EQ(unpacked.member, c.taken);
            EXPECT_EQ(ReadAll(*unpacked.file), c.content);
        }
        if (!c.members.empty()) {
            EXPECT_EQ(unpacked.members, c.members);
        }
        if (c.status == Status::NotAnArchive) {
            // The caller can go on to read the same open file as a plain list, so the bytes read
            // to recognise an archive must not be lost.
            EXPECT_EQ(ReadAll(*file), test::ReadText(path)); // left at its start
        }
    }
}

// The copy goes through the file seam: a temporary file that cannot be made or written is
// said, never a half list.
TEST(ArchiveList, ACopyThatCannotBeWrittenIsNoList) {
    test::TempDir dir;
    const std::string path = dir / "LIST.GZ";
    test::WritePacked(path, Packing::Gzip, {{"", kList}});
    for (const bool failCreate : {true, false}) {
        SCOPED_TRACE(failCreate ? "no temporary file" : "a full disk");
        test::FaultyFileSystem fs(SystemFileSystem());
        // Limits the faults to the temporary copy; the packed file itself must still open and
        // read, or the test would fail for another reason.
        fs.faults.pathContains = "(temporary)";
        fs.faults.failCreate = failCreate;
        if (!failCreate) {
            // Ten bytes are fewer than the 39 of the list, so the copy is made and the write then
            // fails partway.
            fs.faults.writeBudget = 10;
        }
        auto file = fs.OpenRead(path);
        ASSERT_TRUE(file);
        const UnpackedList unpacked = UnpackList(fs, *file, "");
        // Both failures give the same status, apart from Corrupt, as the archive itself is sound.
        EXPECT_EQ(unpacked.status, Status::CannotCopy);
        EXPECT_FALSE(unpacked.file);
    }
}

} // namespace
} // namespace kbl
