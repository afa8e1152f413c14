/*
 * Checks how area fields are laid out in a fixed record of 2535 bytes, and how they are read back.
 * Values go in through the typed setters, and the raw bytes are then compared with an image built
 * separately, so a wrong offset, width or byte order shows up as a difference. The last test goes
 * the other way, from raw bytes to a tag.
 */
#include "AreaRecord.h"

#include "support/ExpectedRecord.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

std::vector<std::uint8_t> BytesOf(const AreaRecord& r) {
    return {r.bytes().begin(), r.bytes().end()};
}

TEST(AreaRecord, TagOnlyRecordIsLengthThenCharactersThenZeros) {
    AreaRecord r;
    r.SetString(record::kTag, "ABC");
    std::vector<std::uint8_t> expected(2535, 0);
    expected[0] = 3;
    expected[1] = 'A';
    expected[2] = 'B';
    expected[3] = 'C';
    EXPECT_EQ(BytesOf(r), expected);
    EXPECT_EQ(r.Tag(), "ABC");
}

// Several inputs are too big on purpose. Strings are cut to their field, so 41 T's leave 40 and
// the template keeps its first 12 characters; numbers keep their low bits, so 300 in one byte
// becomes 300 - 256 = 44.
TEST(AreaRecord, EveryFieldLandsAtItsOffsetLittleEndian) {
    AreaRecord r;
    r.SetString(record::kTag, std::string(41, 'T'));
    r.SetString(record::kTemplate, "TEMPLATE-TOO-LONG");
    r.SetString(record::kDesc, "Desc");
    r.SetU8(record::kGroup, 300);
    r.SetU16(record::kFlags, 0x8110);
    r.SetU8(record::kKeep, 1);
    r.SetU8(record::kConvert, 10);
    r.SetString(record::kDest, "C:\\FILES\\");
    r.SetU8(record::kUseAka, -1);
    r.SetU8(record::kLongDesc, 5);
    r.SetString(record::kBanner, "BANNER");
    r.SetU16(record::kFlags2, 0x000C);
    r.SetU16(record::kMaxSize, 65535);
    r.SetU16(record::kMaxFile, 16383);
    r.SetU16(record::kMaxDays, 70000); // low 16 bits

    test::ExpectedRecord e;
    e.tag = std::string(40, 'T');
    e.templ = "TEMPLATE-TOO";
    e.desc = "Desc";
    e.group = 44;
    e.flags = 0x8110;
    e.keep = 1;
    e.convert = 10;
    e.dest = "C:\\FILES\\";
    e.useAka = -1;
    e.longDesc = 5;
    e.banner = "BANNER";
    e.flags2 = 0x000C;
    e.maxSize = 65535;
    e.maxFile = 16383;
    e.maxDays = 70000 & 0xFFFF;
    const auto bytes = BytesOf(r);
    EXPECT_EQ(bytes, e.Bytes());
    // Spot-check the hand-built fixture itself against the layout table.
    EXPECT_EQ(bytes[0], 40);
    EXPECT_EQ(bytes[110], 44);
    EXPECT_EQ(bytes[111], 0x10);
    EXPECT_EQ(bytes[112], 0x81);
    EXPECT_EQ(bytes[185], 0xFF);
    // 70000 - 65536 = 4464 = 0x1170, so the low byte 0x70 comes first.
    EXPECT_EQ(bytes[217], (70000 & 0xFFFF) & 0xFF);
}

TEST(AreaRecord, ForeignLengthByteNeverReadsPastTheField) {
    std::vector<std::uint8_t> raw(2535, 'x');
    // A length of 200 exceeds the 40 characters the tag can hold. As the bytes after the field are
    // 'x' too, only the size of the result reveals an overrun.
    raw[0] = 200;
    const AreaRecord r = AreaRecord::FromBytes(raw.data());
    EXPECT_EQ(r.Tag(), std::string(40, 'x'));
    EXPECT_EQ(TagOf(raw.data()).size(), 40u);
}

} // namespace
} // namespace kbl
