// kbl-import and the character set of its list: UTF-8 lists, --filetype auto, and the warnings
// for a list read in a set it does not look like.

#include "AreaRecord.h"
#include "support/Spawn.h"
#include "support/TempDir.h"
#include "support/Utf8Lists.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kbl {
namespace {

using Json = nlohmann::json;
using test::RunProgram;
using test::WriteText;

class ListCharsetTest : public ::testing::Test {
public:
    test::ProcessResult Run(std::vector<std::string> args, CodePagePair pages = {1252, 437}) {
        args.insert(args.begin(),
                    {"--host-dir", dir.str(), "--oem-codepage", std::to_string(pages.oem),
                     "--ansi-codepage", std::to_string(pages.ansi)});
        return RunProgram(KBL_IMPORT_PROGRAM, args);
    }
    std::string Db() const { return dir / "FAREAS.KBN"; }
    std::string List(const std::string& text) {
        WriteText(dir / "areas.txt", text);
        return dir / "areas.txt";
    }
    std::vector<AreaRecord> Records() const {
        const auto bytes = test::ReadBytes(Db());
        std::vector<AreaRecord> records;
        for (std::size_t at = 0; at + record::kSize <= bytes.size(); at += record::kSize) {
            records.push_back(AreaRecord::FromBytes(bytes.data() + at));
        }
        return records;
    }
    // The codes of the dry run's warnings: of the run, then of line 1.
    std::vector<std::string> WarningCodes(const test::ProcessResult& r, bool ofRun = false) {
        std::vector<std::string> codes;
        const Json doc = Json::parse(r.out);
        for (const Json& w : ofRun ? doc["warnings"] : doc["lines"][0]["warnings"]) {
            codes.push_back(w["code"]);
        }
        return codes;
    }
    test::TempDir dir;
};

TEST_F(ListCharsetTest, Utf8ListsStoreEveryCharacterOrSayWhy) {
    for (const auto& c : test::Utf8ListCases()) {
        SCOPED_TRACE(c.why);
        test::WriteBytes(Db(), {});
        const std::string list = List(c.list);
        const auto dry =
            Run({"-y", "--dry-run", "--output", "json", "--filetype", "utf-8", list}, c.pages);
        ASSERT_EQ(dry.exitCode, 0) << dry.err;
        EXPECT_EQ(WarningCodes(dry), c.warnings);
        EXPECT_EQ(WarningCodes(dry, true), std::vector<std::string>{});
        const auto r = Run({"-y", "--filetype", "utf-8", list}, c.pages);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto records = Records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].Tag(), c.tag);
        EXPECT_EQ(records[0].GetString(record::kDesc), c.desc);
        // Detected, a list of valid UTF-8 is read the same way; one that is not is DOS text.
        test::WriteBytes(Db(), {});
        const auto detected = Run({"-y", "--filetype", "auto", list}, c.pages);
        ASSERT_EQ(detected.exitCode, 0) << detected.err;
        const bool valid = c.warnings != std::vector<std::string>{"utf8-invalid"};
        if (valid) {
            EXPECT_EQ(Records().at(0).GetString(record::kDesc), c.desc);
        }
    }
}

// auto takes UTF-8 for a list that says so or is valid UTF-8 beyond ASCII, else DOS text; a
// list read otherwise than it looks is warned of.
TEST_F(ListCharsetTest, AutoDetectsUtf8AndTheOtherTypesWarnOfIt) {
    struct Case {
        const char* why;
        std::string list;
        const char* detected;
        std::vector<std::string> asWindows; // the run warnings read as a Windows list
        std::string tagAsDetected;
    };
    const Case cases[] = {
        {"UTF-8", "m\xC3\xBCsik;;;\r\n", "utf-8", {"list-utf8"}, "M\x9ASIK"},
        {"a byte order mark", "\xEF\xBB\xBFmusik;;;\r\n", "utf-8", {"list-bom"}, "MUSIK"},
        {"Latin-1", "m\xFCsik;;;\r\n", "dos", {}, "M\xFCSIK"},
        {"ASCII", "musik;;;\r\n", "dos", {}, "MUSIK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        test::WriteBytes(Db(), {});
        const std::string list = List(c.list);
        const auto r = Run({"-y", "--filetype", "auto", list});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "File type: " + std::string(c.detected) + "\n");
        ASSERT_EQ(Records().size(), 1u);
        EXPECT_EQ(Records()[0].Tag(), c.tagAsDetected);
        const auto windows =
            Run({"-y", "--dry-run", "--output", "json", "--filetype", "windows", list});
        EXPECT_EQ(WarningCodes(windows, true), c.asWindows);
        const auto dos = Run({"-y", "--dry-run", "--output", "json", list});
        EXPECT_EQ(WarningCodes(dos, true), c.asWindows);
        // --strict refuses what it warns of.
        const auto strict = Run({"-y", "--strict", list});
        EXPECT_EQ(strict.exitCode, c.asWindows.empty() ? 0 : 1) << strict.err;
    }
}

} // namespace
} // namespace kbl
