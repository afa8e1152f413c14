/*
 * Builds area records byte by byte, lists them as JSON, CSV and a table, and checks the text that
 * comes out. A listing is put together as Head, then a Row for each record, then Tail, and only
 * the whole is a valid document. The JSON is read back by a parser, once by Python's, so that the
 * tests compare values and not spelling. Texts start as DOS bytes and must come out as the
 * characters of the code page given to the listing.
 */
#include "AreaListing.h"

#include "OptionLists.h"
#include "support/CodePoints.h"
#include "support/ExpectedRecord.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kbl {
namespace {

using namespace std::string_literals;
using Json = nlohmann::json;

// Goes through the raw bytes of a record, so the listing reads its fields just as it would from a
// stored one.
AreaRecord Record(const test::ExpectedRecord& e) {
    return AreaRecord::FromBytes(e.Bytes().data());
}

// A listing of the records, parsed as any program would parse it.
Json JsonOf(const std::vector<AreaRecord>& records, const Charset& charset) {
    // Parsing throws on malformed text, so a missing comma between rows or a bad escape fails the
    // test that calls this.
    AreaListing listing(OutputForm::Json, charset);
    std::string document = listing.Head();
    for (std::size_t i = 0; i < records.size(); ++i) {
        document += listing.Row(static_cast<std::int64_t>(i), records[i]);
    }
    return Json::parse(document + listing.Tail());
}

TEST(AreaListing, JsonGivesEveryFieldTypedAndTheCharactersThemselves) {
    const Charset charset({1252, 437});
    test::ExpectedRecord e;
    // The s suffix keeps the NUL and what follows it; a plain literal would end at "N".
    e.tag = "N\0L\x15"s;
    e.desc = "K\x84se, \"quoted\"";
    e.dest = "C:\\\x8ERGER\\";
    e.templ = "TEMPLATE";
    e.banner = "BANNER";
    e.group = 200;
    e.keep = 1;
    e.convert = 10;
    e.longDesc = 5;
    // The field is signed: -1 must not come out as a large positive number.
    e.useAka = -1;
    e.maxDays = 1825;
    e.maxSize = 65535;
    e.maxFile = 16383;
    const Json areas = JsonOf({Record(e), Record(test::ExpectedRecord{})}, charset)["areas"];
    ASSERT_EQ(areas.size(), 2u);
    const Json& a = areas[0];
    EXPECT_EQ(a["index"], 0);
    EXPECT_EQ(a["tag"], "N\0L\x15"s); // a NUL and the control byte 0x15, not its glyph
    EXPECT_EQ(a["description"], "K\xC3\xA4se, \"quoted\"");
    EXPECT_EQ(a["destination"], "C:\\\xC3\x84RGER\\");
    EXPECT_EQ(a["template"], "TEMPLATE");
    EXPECT_EQ(a["banner"], "BANNER");
    EXPECT_EQ(a["group"], 200);
    EXPECT_EQ(a["keep"], 1);
    EXPECT_EQ(a["convert"], 10);
    EXPECT_EQ(a["long_desc"], 5);
    EXPECT_EQ(a["use_aka"], -1);
    EXPECT_EQ(a["max_days"], 1825);
    EXPECT_EQ(a["max_size"], 65535);
    EXPECT_EQ(a["max_file"], 16383);
    EXPECT_EQ(areas[1]["index"], 1);
    EXPECT_EQ(areas[1]["use_aka"], -1);
    // The JSON library finds 1 and 1.0 equal, so the comparisons above would not notice a number
    // written as a float. The type is checked on its own.
    for (const char* key : {"index", "group", "keep", "max_days"}) {
        EXPECT_TRUE(a[key].is_number_integer()) << key;
    }
    for (const char* key : {"tag", "banner", "template"}) {
        EXPECT_TRUE(a[key].is_string()) << key;
    }
    // The escapes are the JSON library's own.
    AreaListing listing(OutputForm::Json, charset);
    // Looks at the raw row, since parsing has already turned the escapes back into characters in
    // the checks above.
    EXPECT_NE(listing.Row(0, Record(e)).find(R"("tag":"N\u0000L\u0015")"), std::string::npos);
}

// Sets one bit in one of the two flag words and looks at all the options: exactly the one it
// belongs to must be true. An option read from the wrong word or bit shows up as a second true or
// a missing one.
TEST(AreaListing, JsonGivesEachYesNoOptionAsABooleanOfItsOwnBit) {
    const Charset charset({1252, 437});
    for (const YesNoOption& option : YesNoOptions()) {
        std::string key(option.cliName);
        // The JSON keys are the command-line names with underscores for dashes.
        std::replace(key.begin(), key.end(), '-', '_');
        SCOPED_TRACE(key);
        test::ExpectedRecord e;
        e.flags = option.word == FlagWord::Flags ? option.bit : 0;
        e.flags2 = option.word == FlagWord::Flags2 ? option.bit : 0;
        const Json area = JsonOf({Record(e)}, charset)["areas"][0];
        for (const YesNoOption& other : YesNoOptions()) {
            std::string otherKey(other.cliName);
            std::replace(otherKey.begin(), otherKey.end(), '-', '_');
            ASSERT_TRUE(area.contains(otherKey));
            EXPECT_EQ(area[otherKey], otherKey == key) << otherKey;
        }
    }
}

TEST(AreaListing, EachFormWholeWithNoRecordsAndWithSome) {
    const Charset charset({1252, 437});
    EXPECT_EQ(JsonOf({}, charset), Json::parse(R"({"areas": []})"));

    AreaListing csv(OutputForm::Csv, charset);
    test::ExpectedRecord e;
    e.tag = "PC\x15";
    e.group = 3;
    e.dest = "C:\\FILES\\";
    e.desc = "Tools, \"free\"";
    // CSV keeps the control byte 0x15 as it is, where the table below shows its glyph. Only the
    // description is quoted, for its comma and quotes, and the quotes inside are doubled.
    EXPECT_EQ(csv.Head() + csv.Row(12, Record(e)) + csv.Tail(),
              "index,tag,group,destination,description\r\n"
              "12,PC\x15,3,C:\\FILES\\,\"Tools, \"\"free\"\"\"\r\n");
    EXPECT_FALSE(csv.ForPeople());

    AreaListing table(OutputForm::Table, charset);
    EXPECT_TRUE(table.ForPeople());
    // Columns are padded by characters, not bytes: the tag is 3 characters in 4 bytes and gets 37
    // spaces to fill 40. The destination has 9 characters and gets 21 to fill 30.
    EXPECT_EQ(table.Row(12, Record(e)), "    12  PC\xC2\xA7" + std::string(37, ' ') +
                                            "      3  C:\\FILES\\" + std::string(21, ' ') +
                                            "  Tools, \"free\"\n");
    EXPECT_EQ(table.Tail(), "");
}

// A reader that is not ours: every byte value in every text field, control bytes and bytes
// the code page leaves undefined included, comes out of Python's json module as the very
// characters the DOS code page gives them.
TEST(AreaListing, JsonOfEveryByteInEveryTextIsReadBackByAnotherParser) {
    const Charset charset({1252, 437});
    // The order must be that of the keys in the Python script, as the two outputs are compared
    // line by line.
    const record::StringField fields[] = {record::kTag, record::kDesc, record::kDest,
                                          record::kBanner, record::kTemplate};
    std::vector<AreaRecord> records;
    for (int k = 0; k < 32; ++k) { // 32 records of 8 bytes cover the shortest field too
        std::vector<std::uint8_t> bytes(record::kSize, 0);
        for (const record::StringField& field : fields) {
            bytes[field.offset] = static_cast<std::uint8_t>(field.capacity);
            for (std::size_t i = 0; i < field.capacity; ++i) {
                // The cast wraps at 256, so the values run on from record to record. A field of 8
                // starts at 0, 8, 16 and so on up to 248, and so meets each value exactly once.
                bytes[field.offset + 1 + i] = static_cast<std::uint8_t>(k * field.capacity + i);
            }
        }
        records.push_back(AreaRecord::FromBytes(bytes.data()));
    }
    AreaListing listing(OutputForm::Json, charset);
    std::string document = listing.Head();
    std::string expected;
    for (std::size_t i = 0; i < records.size(); ++i) {
        document += listing.Row(static_cast<std::int64_t>(i), records[i]);
        for (const record::StringField& field : fields) {
            // The expected text comes straight from the charset, without the listing or its
            // escapes, in the form the script prints: hex code points, one line for each field.
            expected += test::CodePoints(charset.TextFromOem(records[i].GetString(field))) + "\n";
        }
    }
    document += listing.Tail();
    const test::TempDir dir;
    const std::string file = dir.str() + "/listing.json";
    // The stream is a temporary, closed at the end of this statement, so the document is complete
    // on disk before Python opens it.
    std::ofstream(file, std::ios::binary) << document;
    const char* script =
        "import json, sys\n"
        "for area in json.load(open(sys.argv[1], encoding='utf-8'))['areas']:\n"
        "    for key in ('tag', 'description', 'destination', 'banner', 'template'):\n"
        "        print(''.join('%x ' % ord(c) for c in area[key]))\n";
    const test::ProcessResult python =
        test::RunProgram("/usr/bin/env", {"python3", "-c", script, file});
    // Checked first because a document Python cannot parse ends the script with an error; its
    // message then says more than a comparison of outputs would.
    ASSERT_EQ(python.exitCode, 0) << python.err;
    EXPECT_EQ(python.out, expected);
}

} // namespace
} // namespace kbl
