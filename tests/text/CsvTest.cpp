/*
 * Feeds lists of fields to CsvRecord and compares the complete record, so quoting and the line end
 * are checked byte for byte.
 */
#include "Csv.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

TEST(Csv, QuotesExactlyTheFieldsThatNeedItAndEndsWithCrLf) {
    struct Case {
        std::initializer_list<std::string_view> fields;
        std::string record;
    };
    // A comma, quote, CR or LF brings quotes; blanks and semicolons do not. Inner quotes double,
    // so a lone quote becomes four.
    const Case cases[] = {
        {{"0", "PCUTIL", "1"}, "0,PCUTIL,1\r\n"},
        {{""}, "\r\n"},
        {{"", ""}, ",\r\n"},
        {{" spaced ", "semi;colon", "back\\slash"}, " spaced ,semi;colon,back\\slash\r\n"},
        {{"a,b"}, "\"a,b\"\r\n"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
        {{"\""}, "\"\"\"\"\r\n"},
        {{"two\nlines", "cr\r"}, "\"two\nlines\",\"cr\r\"\r\n"},
        {{"K\xC3\xA4se", "tab\there"}, "K\xC3\xA4se,tab\there\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(CsvRecord(c.fields), c.record);
    }
}

} // namespace
} // namespace kbl
