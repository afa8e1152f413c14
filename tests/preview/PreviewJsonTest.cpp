#include "PreviewJson.h"

#include "support/HostFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kbl {
namespace {

using Json = nlohmann::json;

// The preview's own findings, only put into a document: numbers as numbers, a duplicate's
// earlier line, null where a line has no area, each warning's code and text.
TEST(PreviewJson, RendersThePreviewAsOneDocument) {
    test::HostFixture f;
    f.WriteDatabase({"OLD"});
    test::WriteText(f.Path("areas.txt"), "util;Tools;c:\\util;300\n"
                                         "old;;;\n"
                                         "\n"
                                         "UTIL;again;;\n"
                                         "no semicolons \x15\n"
                                         "k\xE4se;;c:\\toolongname;\n");
    ImportOptions options = ImportOptions::StartValues();
    options.E_Template = "VERYLONGTEMPLATE";
    const PreviewPassResult pass = f.PreviewList("areas.txt", "WINDOWS ANSI", options);
    ASSERT_FALSE(pass.failure);
    std::string document;
    WritePreviewJson(pass.preview, f.charset,
                     [&document](std::string_view piece) { document += piece; });
    const Json j = Json::parse(document);

    EXPECT_EQ(j["format"], "semicolon");
    EXPECT_EQ(j["file_type"], "windows");
    EXPECT_EQ(j["warnings"], Json::parse(R"([{"code": "template-cut",
        "text": "template cut to 12 characters: \"VERYLONGTEMP\""}])"));
    const Json expectedLines = Json::parse(R"([
        {"line": 1, "tag": "UTIL", "status": "new", "duplicate_of": null,
         "description": "Tools", "destination": "C:\\UTIL\\", "group": 44,
         "warnings": [{"code": "group-wrapped", "text": "group 300 is stored as 44"}],
         "text": null, "reason": null},
        {"line": 2, "tag": "OLD", "status": "existing", "duplicate_of": null,
         "description": null, "destination": null, "group": null, "warnings": [],
         "text": null, "reason": null},
        {"line": 4, "tag": "UTIL", "status": "duplicate", "duplicate_of": 1,
         "description": null, "destination": null, "group": null, "warnings": [],
         "text": null, "reason": null},
        {"line": 5, "tag": null, "status": "bad", "duplicate_of": null,
         "description": null, "destination": null, "group": null, "warnings": [],
         "text": "no semicolons \u0015",
         "reason": "0 semicolons, not 3: tag;description;destination;group"},
        {"line": 6, "tag": "K\u00c4SE", "status": "new", "duplicate_of": null,
         "description": "", "destination": "C:\\TOOLONGNAME\\", "group": 0,
         "warnings": [{"code": "dest-not-dos",
                       "text": "\"TOOLONGNAME\" in the destination is not a DOS name"}],
         "text": null, "reason": null}
    ])");
    EXPECT_EQ(j["lines"], expectedLines) << j["lines"].dump(1);
    EXPECT_EQ(j["summary"], Json::parse(R"({"lines": 6, "new": 2, "existing": 1,
        "duplicates": 1, "blank": 1, "comments": 0, "bad": 1, "lines_with_warnings": 2, "warnings": 3,
        "first_bad": 5})"));
    // The keys in the order the document is described in, one list line to a document line.
    EXPECT_EQ(document.rfind(
                  "{\"format\": \"semicolon\", \"file_type\": \"windows\",\n\"warnings\": ", 0),
              0u)
        << document;
    EXPECT_NE(document.find("\n{\"line\":4,\"tag\":\"UTIL\",\"status\":\"duplicate\","
                            "\"duplicate_of\":1,"),
              std::string::npos)
        << document;
}

TEST(PreviewJson, AnEmptyListIsStillAWholeDocument) {
    test::HostFixture f;
    f.WriteDatabase({});
    test::WriteText(f.Path("areas.txt"), "");
    const PreviewPassResult pass =
        f.PreviewList("areas.txt", "DOS ASCII", ImportOptions::StartValues());
    std::string document;
    WritePreviewJson(pass.preview, f.charset,
                     [&document](std::string_view piece) { document += piece; });
    const Json j = Json::parse(document);
    EXPECT_EQ(j["lines"], Json::array());
    EXPECT_EQ(j["warnings"], Json::parse(R"([{"code": "list-empty",
        "text": "the list is empty: no line holds an area or a comment"}])"));
    EXPECT_EQ(j["summary"]["lines"], 0);
    EXPECT_TRUE(j["summary"]["first_bad"].is_null());
}

} // namespace
} // namespace kbl
