// kbl-import and lists without a single area line: a network's quiet week (comments alone)
// imports nothing and succeeds; a list that came to nothing (empty or blank) is warned of, so
// --strict refuses it.

#include "support/Spawn.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

using test::RunProgram;
using test::WriteText;

const std::string kNothing = "Import complete. New areas: 0, existing areas: 0\n";

TEST(EmptyListTest, ImportsNothingInEveryFormat) {
    test::TempDir dir;
    test::WriteBytes(dir / "FAREAS.KBN", {});
    struct List {
        const char* why;
        std::string text;
        bool empty; // no comment either
    };
    const List lists[] = {
        {"empty", "", true},
        {"blank lines", "  \r\n\t\r\n\r\n", true},
        {"a CTRL-Z first", "\x1A; a comment behind it", true},
        {"comments alone", "; FidoNet file echoes\r\n% this week: none\r\n\r\n", false},
    };
    const std::vector<std::string> formats = {"semicolon", "echolist", "arealist", "auto"};
    for (const auto& list : lists) {
        for (const auto& format : formats) {
            SCOPED_TRACE(std::string(list.why) + ", " + format);
            WriteText(dir / "week.na", list.text);
            const std::vector<std::string> args = {"--host-dir", dir.str(), "--format", format,
                                                   "--dest",     "C:\\F\\", "-y"};
            auto run = [&](std::vector<std::string> more) {
                std::vector<std::string> all = args;
                all.insert(all.end(), more.begin(), more.end());
                all.push_back(dir / "week.na");
                return RunProgram(KBL_IMPORT_PROGRAM, all);
            };
            const std::string detected =
                format == "auto" ? "List format: none (no area lines)\n" : "";
            const bool tabLine = list.text.find('\t') != std::string::npos;
            // A semicolon list has no comments: such a line is one without three semicolons,
            // and so is a tab (no blank there).
            const bool rejected = format == "semicolon" && (!list.empty || tabLine);
            const auto r = run({});
            if (rejected) {
                EXPECT_EQ(r.exitCode, 1);
                EXPECT_NE(r.err.find("not correct!"), std::string::npos) << r.err;
                continue;
            }
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.out, kNothing);
            EXPECT_EQ(r.err, detected + (list.empty ? "Warnings: 1 (kbl-import --dry-run shows "
                                                      "them)\n"
                                                    : ""));
            const auto strict = run({"--strict"});
            EXPECT_EQ(strict.exitCode, list.empty ? 1 : 0) << strict.err;
            if (list.empty) {
                EXPECT_NE(strict.out.find("list-empty: "), std::string::npos) << strict.out;
                EXPECT_NE(strict.err.find("Error: 1 warning; nothing was written."),
                          std::string::npos)
                    << strict.err;
            }
        }
    }
    EXPECT_TRUE(test::ReadBytes(dir / "FAREAS.KBN").empty());
}

} // namespace
} // namespace kbl
