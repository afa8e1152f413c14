/*
 * Checks the JSON written for a finished preview. The first tests run a list through the host
 * fixture, collect the pieces the writer hands out, and compare the parsed document with the
 * expected values. The last one feeds a PreviewBuilder directly with every byte value and lets
 * Python read the document, so that the writer's escaping is judged by a second parser. Its
 * expected text is built in the order in which the Python script prints, and the two orders must
 * be changed together.
 */
#include "PreviewJson.h"

#include "PreviewBuilder.h"
#include "support/CodePoints.h"
#include "support/HostFixture.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

#include <fstream>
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
    // Parsing throws on malformed JSON, so this line also checks that the joined pieces form one
    // valid document.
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
    // The parsed Json keeps its object keys sorted, not in document order, so the order can only
    // be checked in the raw text. The leading newline shows that the entry starts a line of its
    // own.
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
    // Without a bad line first_bad is null, not 0.
    EXPECT_TRUE(j["summary"]["first_bad"].is_null());
}

// `count` bytes from `from` on, round the 256 values, between two letters that no trim takes.
std::string BytesFrom(int from, std::size_t count) {
    std::string text = "A";
    for (std::size_t i = 0; i < count; ++i) {
        // The sum wraps at 256: from 128, 253 bytes run from 128 to 255 and then from 0 to 124.
        text += static_cast<char>((static_cast<std::size_t>(from) + i) % 256);
    }
    return text + "Z";
}

// A reader that is not ours: every byte value in the tag, description and destination of new
// areas and in a bad line's text, of a DOS list and of a Windows one (whose bad lines become
// Unicode text, control characters and all, and whose bytes without a DOS one are warned of),
// comes out of Python's json module as the very characters the preview holds.
TEST(PreviewJson, EveryByteOfEveryTextIsReadBackByAnotherParser) {
    const Charset charset({1252, 437});
    // The database is empty and the tags below start with different bytes after their "A", so each
    // area counts as new and has its texts stored.
    const AreaDatabase database(charset);
    const ImportOptions options = ImportOptions::StartValues();
    for (const TextSet set : {TextSet::Dos, TextSet::Windows}) {
        PreviewBuilder builder(options, set, charset, database, true);
        // Each field takes the byte values in turn, the shortest (the tag) in 7 lines.
        constexpr int kLines = 7;
        // Seven steps of 38 give 266 bytes, enough for all 256 values; 53 and 58 get there sooner.
        // With the two letters the fields are 40, 55 and 60 bytes long, the full length each can
        // have without being cut.
        for (int k = 0; k < kLines; ++k) {
            AreaLine area;
            area.tag = BytesFrom(k * 38, 38);
            area.desc = BytesFrom(k * 53, 53);
            area.dest = BytesFrom(k * 58, 58);
            builder.AddArea(area, {});
        }
        // Neither bad line holds all values: the first has 0 to 252, and the second adds 253 to
        // 255. With its two letters each is 255 bytes long.
        builder.AddBad(BytesFrom(0, 253), {}, AreaLine{});
        builder.AddBad(BytesFrom(128, 253), {}, AreaLine{});
        builder.EndOfList(std::nullopt);
        const PreviewResult preview = std::move(builder).Finish();

        std::string document;
        WritePreviewJson(preview, charset,
                         [&document](std::string_view piece) { document += piece; });
        std::string expected;
        // One text becomes one line of code points, in the same form as the script prints it.
        // Control characters, line breaks included, therefore cannot upset the comparison.
        const auto text = [&expected](const std::string& utf8) {
            expected += test::CodePoints(utf8) + "\n";
        };
        for (const Warning& warning : preview.runWarnings) {
            text(preview.Explain(warning, nullptr, charset));
        }
        // A row that stores gives tag, description and destination; a bad one gives text and
        // reason. The script walks all five keys in that order and skips nulls, so both sides
        // yield the same sequence, followed by the row's warnings.
        for (const PreviewRow& row : preview.rows) {
            if (row.Stores()) {
                text(charset.TextFromOem(preview.Tag(row)));
                text(charset.TextFromOem(preview.Desc(row)));
                text(charset.TextFromOem(preview.Dest(row)));
            } else {
                text(preview.LineText(row, charset, false));
                text(preview.BadReason(row));
            }
            for (const Warning& warning : preview.Warnings(row)) {
                text(preview.Explain(warning, &row, charset));
            }
        }
        // Were a row to land in another status, both sides could still agree while testing fewer
        // texts, so the counts are pinned first.
        ASSERT_EQ(preview.counts.newAreas, kLines);
        ASSERT_EQ(preview.counts.bad, 2);
        const test::TempDir dir;
        const std::string file = dir.str() + "/preview.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Python opens it. Binary mode keeps the bytes as written.
        std::ofstream(file, std::ios::binary) << document;
        const char* script =
            "import json, sys\n"
            "doc = json.load(open(sys.argv[1], encoding='utf-8'))\n"
            "texts = [w['text'] for w in doc['warnings']]\n"
            "for line in doc['lines']:\n"
            "    texts += [line[k] for k in ('tag', 'description', 'destination', 'text',\n"
            "              'reason') if line[k] is not None]\n"
            "    texts += [w['text'] for w in line['warnings']]\n"
            "for text in texts:\n"
            "    print(''.join('%x ' % ord(c) for c in text))\n";
        const test::ProcessResult python =
            test::RunProgram("/usr/bin/env", {"python3", "-c", script, file});
        ASSERT_EQ(python.exitCode, 0) << python.err;
        EXPECT_EQ(python.out, expected) << (set == TextSet::Dos ? "DOS" : "Windows");
    }
}

} // namespace
} // namespace kbl
