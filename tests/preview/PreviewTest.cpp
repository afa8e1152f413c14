/*
 * Checks what a preview says about a list before an import: the status of each line, the warnings
 * for what would be stored, the run-wide warnings that come from the options, and the wording of
 * both. The fixture writes a database and a list, runs the preview pass with the current options
 * and returns its result, which the tests query for rows, counts and texts. Limits are tested on
 * both sides, with the longest value that fits next to the first that does not. The last tests
 * cover a pass that only counts, passes that fail, and rows kept in a temporary file.
 */
#include "OptionLists.h"
#include "PreviewBuilder.h"
#include "PreviewPass.h"
#include "PreviewTexts.h"
#include "support/HostFixture.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

using test::WriteText;
using Codes = std::vector<std::string>;

// Eight-character names, so that only the length decides: 3 + 6 * 9 = 57 characters.
const std::string kDeepDir = "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\";

// Shared set-up for the tests: `f` holds the files, database and faults, and `options` is read
// afresh by each pass. A test therefore writes its database and changes its options before it
// calls Pass or Preview.
class PreviewTest : public ::testing::Test {
public:
    // Runs over a list that is already written and leaves a failure in the result for the caller
    // to judge.
    PreviewPassResult Pass(const std::string& list, const std::string& fileType = "DOS ASCII",
                           bool keepRows = true) {
        return f.PreviewList(list, fileType, options, keepRows);
    }
    // Replaces areas.txt with the given text and expects the pass to succeed. A failure is only
    // recorded, so the test goes on with whatever preview the result holds.
    PreviewResult Preview(const std::string& list, const std::string& fileType = "DOS ASCII") {
        WriteText(f.Path("areas.txt"), list);
        PreviewPassResult result = Pass("areas.txt", fileType);
        EXPECT_FALSE(result.failure);
        // A member of a local is not moved implicitly on return, so the move is spelled out.
        return std::move(result.preview);
    }
    // Keeps order and repeats, so comparing with a Codes list also checks the order of the
    // warnings and how often each one occurs.
    static Codes CodesOf(std::span<const Warning> warnings) {
        Codes codes;
        for (const Warning& w : warnings) {
            codes.emplace_back(WarningCodeName(w.code));
        }
        return codes;
    }
    // Finds a row by its line in the list, since blank lines leave gaps between the rows. The
    // pointer leads into p.rows and lasts only as long as `p`; null means the line has no row.
    static const PreviewRow* RowOf(const PreviewResult& p, std::int64_t line) {
        for (const auto& row : p.rows) {
            if (row.line == line) {
                return &row;
            }
        }
        return nullptr;
    }

    test::HostFixture f;
    ImportOptions options = ImportOptions::StartValues();
};

TEST_F(PreviewTest, EachLineGetsItsStatusAndTheWarningsOfWhatItStores) {
    // The second tag has 40 characters, the longest a tag can be. The line with 41 small t's below
    // is cut and upper-cased to exactly this tag, and so is found as existing.
    f.WriteDatabase({"OLD", std::string(40, 'T')});
    struct Case {
        std::string line;
        std::string status;
        Codes codes;
    };
    // All cases form one list, so a case's position is its line number, and the totals below
    // depend on the set. The destination has 60 characters with its closing backslash: 57 + 2
    // leaves room to add one, 57 + 3 does not, and 57 + 4 also loses a character. A group is cut
    // to three characters before it is read: 1234 becomes 123, which fits a byte and does not
    // wrap, while 12a4 becomes 12a, which is no number.
    const Case cases[] = {
        {"pcutil;PC utilities;c:\\files\\pcutil;5", "new", {}},
        {std::string(40, 'a') + ";;;", "new", {}},
        {"long" + std::string(37, 'a') + ";;;", "new", {"tag-cut"}},
        {"d55;" + std::string(55, 'd') + ";;", "new", {}},
        {"d56;" + std::string(56, 'd') + ";;", "new", {"desc-cut"}},
        {"dest59;;" + kDeepDir + "AB;", "new", {}},
        {"dest60;;" + kDeepDir + "AB\\;", "new", {}},
        {"dest60nobs;;" + kDeepDir + "ABC;", "new", {"dest-no-backslash"}},
        {"dest61;;" + kDeepDir + "ABCD;", "new", {"dest-cut", "dest-no-backslash"}},
        {"g255;;;255", "new", {}},
        {"g256;;;256", "new", {"group-wrapped"}},
        {"gminus;;;-1", "new", {"group-wrapped"}},
        {"ghex;;;$FF", "new", {}},
        {"gempty;;;", "new", {}},
        {"gabc;;;abc", "new", {"group-not-number"}},
        {"g1234;;;1234", "new", {"group-cut"}},
        {"g12a4;;;12a4", "new", {"group-cut", "group-not-number"}},
        {";;;", "new", {"tag-empty"}},
        {"dos83;;c:\\abcdefgh.txt\\sub;", "new", {}},
        {"dos93;;c:\\abcdefghi.txt;", "new", {"dest-not-dos"}},
        {"dos84;;c:\\abcdefgh.text;", "new", {"dest-not-dos"}},
        {"dots;;c:\\a.b.c;", "new", {"dest-not-dos"}},
        {"plus;;c:\\a+b;", "new", {"dest-not-dos"}},
        {"unc;;\\\\server\\share\\..\\.\\x;", "new", {}},
        {"drive;;d:;", "new", {}},
        {"cut;d;c:\\x;1" + std::string(250, ' ') + "beyond 255", "new", {"line-cut"}},
        // Existing and duplicate lines store nothing: only what decides the lookup is said.
        {"old;" + std::string(56, 'd') + ";c:\\toolongname;300", "existing", {}},
        {std::string(41, 't') + ";;;", "existing", {"tag-cut"}},
        {"PCUTIL;again;;abc", "duplicate of line 1", {}},
        {"   ", "", {}},
        {"a;b", "bad", {}},
        {"x;" + std::string(300, 'x') + ";;", "bad", {"line-cut"}},
    };
    std::string list;
    for (const auto& c : cases) {
        list += c.line + "\r\n";
    }
    const PreviewResult p = Preview(list);
    std::int64_t line = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The line number advances for each case, the blank one included, and so stays in step
        // with the list.
        const PreviewRow* row = RowOf(p, ++line);
        if (c.status.empty()) {
            EXPECT_EQ(row, nullptr); // a blank line without a warning has no row
            continue;
        }
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(PreviewResult::StatusText(*row), c.status);
        EXPECT_EQ(CodesOf(p.Warnings(*row)), c.codes);
    }
    // The start options cause no warning of their own, so all 19 counted below belong to lines.
    EXPECT_TRUE(p.runWarnings.empty());
    const PreviewCounts& n = p.counts;
    EXPECT_EQ(n.lines, line);
    // Of the 32 lines, six are not new: two existing, one duplicate, one blank and two bad.
    EXPECT_EQ(n.newAreas, line - 6);
    EXPECT_EQ(n.existing, 2);
    EXPECT_EQ(n.duplicates, 1);
    EXPECT_EQ(n.blank, 1);
    EXPECT_EQ(n.bad, 2);
    // The two bad lines close the list, so the first of them is the last line but one.
    EXPECT_EQ(n.firstBad, line - 1);
    // Two lines carry two warnings each, dest61 and g12a4, so 19 warnings fall on 17 lines.
    EXPECT_EQ(n.linesWithWarnings, 17);
    EXPECT_EQ(n.warnings, 19);
    EXPECT_EQ(n.ImportExisting(), 3);
    EXPECT_EQ(n.Problems(), 19 + 1 + 2);
}

// A bad row keeps what the line said and why the import rejects it; the lines of an echo or
// area list that define nothing are comments unless they are blank; and a tag already there
// shows no destination, as the import makes none for it.
TEST_F(PreviewTest, BadLinesSayWhyAndCommentsAreNotBlank) {
    f.WriteDatabase({"OLD"});
    struct Case {
        const char* why;
        ListFormat format;
        std::string list;
        std::int64_t blank, comments;
        std::string badText, badReason; // of the first bad row
        std::string oldDest;            // of the row of OLD
    };
    // An oldDest of "-" marks a list without the tag OLD, whose check is skipped; an empty one
    // demands a row for OLD with no destination. An empty badText likewise demands that no row is
    // bad.
    const Case cases[] = {
        {"too few semicolons", ListFormat::Semicolon, "a;b;c\r\n\r\nold;;%TAG%;\r\n", 1, 0, "a;b;c",
         "2 semicolons, not 3: tag;description;destination;group", ""},
        {"too many semicolons", ListFormat::Semicolon, "   \r\nx;y;z;1;2\r\n", 1, 0, "x;y;z;1;2",
         "4 semicolons, not 3: tag;description;destination;group", "-"},
        {"one semicolon", ListFormat::Semicolon, "x;y\r\n", 0, 0, "x;y",
         "1 semicolon, not 3: tag;description;destination;group", "-"},
        {"echo list comments", ListFormat::EchoList, "; head\r\n\r\n% note\r\n  # x\r\nOLD Old\r\n",
         1, 3, "", "", ""},
        {"area list", ListFormat::AreaList, "Backbone list\r\nArea\r\n\r\nArea OLD 0 ! Old\r\n", 1,
         1, "Area", "the Area line names no tag", ""},
    };
    options.CB_OverwriteDest = true;
    options.E_Dest = "C:\\FILES\\%TAG%";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WriteText(f.Path("areas.txt"), c.list);
        PreviewPassResult pass =
            f.PreviewList("areas.txt", {"DOS ASCII", options, true, c.format, false});
        ASSERT_FALSE(pass.failure);
        PreviewResult& p = pass.preview;
        p.format = c.format;
        EXPECT_EQ(p.counts.blank, c.blank);
        EXPECT_EQ(p.counts.comments, c.comments);
        const PreviewRow* bad = nullptr;
        const PreviewRow* old = nullptr;
        for (const PreviewRow& row : p.rows) {
            EXPECT_NE(row.status, LineStatus::Comment); // counted, not listed
            // Keeps the first bad row, which is the one counts.firstBad must name.
            bad = bad == nullptr && row.status == LineStatus::Bad ? &row : bad;
            old = p.Tag(row) == "OLD" ? &row : old;
        }
        if (c.badText.empty()) {
            EXPECT_EQ(bad, nullptr);
        } else {
            ASSERT_NE(bad, nullptr);
            EXPECT_EQ(p.LineText(*bad, f.charset), c.badText);
            EXPECT_EQ(p.BadReason(*bad), c.badReason);
            EXPECT_EQ(p.counts.firstBad, bad->line);
        }
        if (c.oldDest != "-") {
            ASSERT_NE(old, nullptr);
            EXPECT_EQ(p.Dest(*old), c.oldDest);
        }
    }
}

TEST_F(PreviewTest, OptionsWarnOnceForTheRun) {
    f.WriteDatabase({});
    struct Case {
        const char* why;
        // A plain function pointer is enough, as the lambdas capture nothing; each one changes
        // fresh start values.
        void (*set)(ImportOptions&);
        Codes codes;
    };
    // The template holds 12 characters. The banner holds 8 without counting spaces: " ABCD EFGH "
    // passes, and "ABCD EFGHI" has 9 and is cut. Limits are 16-bit numbers, so 65535 is the
    // largest that stays as typed. A code is expected once for each field concerned, which is why
    // some appear two or three times.
    const Case cases[] = {
        {"start values", [](ImportOptions&) {}, {}},
        {"template of 12", [](ImportOptions& o) { o.E_Template = "ABCDEFGHIJKL"; }, {}},
        {"template of 13",
         [](ImportOptions& o) { o.E_Template = "ABCDEFGHIJKLM"; },
         {"template-cut"}},
        {"banner of 8 and spaces", [](ImportOptions& o) { o.E_Banner = " ABCD EFGH "; }, {}},
        {"banner of 9", [](ImportOptions& o) { o.E_Banner = "ABCD EFGHI"; }, {"banner-cut"}},
        {"euro sign in the template: no byte in 437",
         [](ImportOptions& o) { o.E_Template = "\xE2\x82\xAC"; },
         {"char-replaced"}},
        // Window texts reach the DOS page directly: what neither page has is said too.
        {"omega in the template: in 437, not in 1252",
         [](ImportOptions& o) { o.E_Template = "\xCE\xA9"; },
         {}},
        {"small omega in the template: in neither",
         [](ImportOptions& o) { o.E_Template = "\xCF\x89"; },
         {"char-replaced"}},
        {"a replaced character beyond the cut is not stored",
         [](ImportOptions& o) { o.E_Banner = "ABCDEFGH\xE2\x82\xAC"; },
         {"banner-cut"}},
        {"limits in range", [](ImportOptions& o) { o.E_MaxSize = "65535"; }, {}},
        {"limits that wrap",
         [](ImportOptions& o) {
             o.E_MaxDays = "-1";
             o.E_MaxFile = "65536";
         },
         {"limit-wrapped", "limit-wrapped"}},
        {"group placeholder",
         [](ImportOptions& o) { o.CB_OverwriteGroup = true; },
         {"group-placeholder"}},
        {"description placeholder",
         [](ImportOptions& o) { o.CB_OverwriteDesc = true; },
         {"desc-placeholder"}},
        {"destination placeholder: no dest-not-dos for it besides",
         [](ImportOptions& o) { o.CB_OverwriteDest = true; },
         {"dest-placeholder"}},
        {"limits that are not numbers",
         [](ImportOptions& o) {
             // An inner space, a thousands comma and an exponent each make the whole text no
             // number; the digits before them are not used.
             o.E_MaxDays = "36 5";
             o.E_MaxSize = "1,000";
             o.E_MaxFile = "1e3";
         },
         {"max-not-number", "max-not-number", "max-not-number"}},
        {"empty and blank limits are 0 as meant",
         [](ImportOptions& o) {
             // Empty text and spaces alone count as 0 without a warning, and a space before the
             // digits does no harm.
             o.E_MaxDays = "";
             o.E_MaxSize = "  ";
             o.E_MaxFile = " 12";
         },
         {}},
        {"window group 300",
         [](ImportOptions& o) {
             // The window's 300 is reported once for the run. The line's own 300 is then not used
             // and not reported.
             o.CB_OverwriteGroup = true;
             o.E_Group = "300";
         },
         {"group-wrapped"}},
        {"window group empty",
         [](ImportOptions& o) {
             o.CB_OverwriteGroup = true;
             o.E_Group = "";
         },
         {}},
        {"window destination",
         [](ImportOptions& o) {
             o.CB_OverwriteDest = true;
             o.E_Dest = "c:\\files\\longname123";
         },
         {"dest-not-dos"}},
        {"window description of 56",
         [](ImportOptions& o) {
             o.CB_OverwriteDesc = true;
             o.E_Desc = std::string(56, 'd');
         },
         {"desc-cut"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Starts over for each case, so that one case's options do not leak into the next.
        options = ImportOptions::StartValues();
        c.set(options);
        // The line's own fields would warn, but the options fill them.
        const PreviewResult p = Preview("a;" + std::string(60, 'd') + ";c:\\longname123;300\r\n");
        EXPECT_EQ(CodesOf(p.runWarnings), c.codes);
        // A run warning is counted once however many areas it affects. With the group placeholder,
        // for example, there is 1 for the run and 2 for the line, 3 in all.
        EXPECT_EQ(p.counts.warnings,
                  static_cast<std::int64_t>(c.codes.size() + p.Warnings(p.rows[0]).size()));
        // Starts from all three faults of the line, 60 characters of description, an 11-character
        // directory name and group 300, and drops those whose field the window overwrites.
        Codes line = {"desc-cut", "dest-not-dos", "group-wrapped"};
        std::erase_if(line, [&](const std::string& code) {
            return (code == "desc-cut" && options.CB_OverwriteDesc) ||
                   (code == "dest-not-dos" && options.CB_OverwriteDest) ||
                   (code == "group-wrapped" && options.CB_OverwriteGroup);
        });
        EXPECT_EQ(CodesOf(p.Warnings(p.rows[0])), line);
    }
}

TEST_F(PreviewTest, TextsNameWhatIsStored) {
    f.WriteDatabase({});
    options.E_MaxDays = "-1";
    options.CB_OverwriteGroup = true;
    // In Windows-1252 byte 80 is the euro sign, which page 437 lacks, so it becomes "?"; C0 is a
    // capital A with grave, which becomes a plain "A". The description has 1 + 55 = 56 characters
    // and loses its last x.
    const PreviewResult p = Preview(
        "\x80uro;\xC0" + std::string(55, 'x') + ";c:\\verylongname\\\x80;1\r\n", "WINDOWS ANSI");
    ASSERT_EQ(p.rows.size(), 1u);
    std::vector<std::string> texts;
    // A run warning belongs to no row and is described with a null row; a line's warning is
    // described with the row it came from.
    for (const Warning& w : p.runWarnings) {
        texts.push_back(p.Describe(w, nullptr, f.charset));
    }
    for (const Warning& w : p.Warnings(p.rows[0])) {
        texts.push_back(p.Describe(w, &p.rows[0], f.charset));
    }
    EXPECT_EQ(
        texts,
        (Codes{"group-placeholder: \"Overwrite group\" with the text \"<Ouf of importfile>\" "
               "stores group 0 for every area",
               "limit-wrapped: Max days -1 is stored as 65535",
               "char-replaced: tag: \"\xE2\x82\xAC\" has no DOS character and is stored as "
               "\"?\"",
               "desc-cut: description cut to 55 characters: \"A" + std::string(54, 'x') + "\"",
               "char-replaced: description: \"\xC3\x80\" has no DOS character and is "
               "stored as \"A\"",
               "char-replaced: destination: \"\xE2\x82\xAC\" has no DOS character and is "
               "stored as \"?\"",
               "dest-not-dos: \"VERYLONGNAME\" in the destination is not a DOS name"}));
    EXPECT_EQ(std::string(p.Tag(p.rows[0])), "?URO");
    // The window's text replaces the line's group 1, and as it is not a number the stored group is
    // 0.
    EXPECT_EQ(p.rows[0].group, 0);

    // The same bytes in a DOS list are DOS characters already: nothing is replaced.
    options = ImportOptions::StartValues();
    const PreviewResult dos = Preview("\x80uro;\xC0;c:\\x;300\r\n");
    EXPECT_EQ(CodesOf(dos.Warnings(dos.rows[0])), Codes{"group-wrapped"});
    EXPECT_EQ(dos.Describe(dos.Warnings(dos.rows[0])[0], &dos.rows[0], f.charset),
              "group-wrapped: group 300 is stored as 44");
}

// What the window would store for every area without a word: the texts it left in place and
// limits that are no numbers, each named with what is stored.
TEST_F(PreviewTest, TextsNameWhatEveryAreaGetsFromTheWindow) {
    f.WriteDatabase({});
    options.CB_OverwriteDesc = true;
    options.CB_OverwriteDest = true;
    options.E_MaxDays = "36 5";
    options.E_MaxFile = "1\xC3\xA9";
    const PreviewResult p = Preview("a;b;c:\\x;1\r\n", "WINDOWS ANSI");
    std::vector<std::string> texts;
    for (const Warning& w : p.runWarnings) {
        texts.push_back(p.Describe(w, nullptr, f.charset));
    }
    // The untouched destination text goes through the same treatment as any other: spaces removed,
    // letters upper-cased and a closing backslash added. The description keeps its text as it is.
    EXPECT_EQ(texts,
              (Codes{"desc-placeholder: \"Overwrite desc\" with the text \"<Out of importfile>\" "
                     "stores \"<Out of importfile>\" as every area's description",
                     "dest-placeholder: \"Overwrite dest\" with the text \"<Out of importfile>\" "
                     "stores \"<OUTOFIMPORTFILE>\\\" as every area's destination",
                     "max-not-number: Max days \"36 5\" is not a number; 0 is stored",
                     "max-not-number: Max file \"1\xC3\xA9\" is not a number; 0 is stored"}));
    EXPECT_EQ(p.Warnings(p.rows[0]).size(), 0u);

    // The start question names the same limits, in the same words.
    const auto limits = LimitsNotNumbers(options);
    // With two limits the names are joined by "and"; a third adds a comma, and a single one takes
    // the singular form. The order is days, size, file, whatever order they were set in.
    EXPECT_EQ(LimitsNotNumbersText(limits),
              "Max days \"36 5\" and Max file \"1\xC3\xA9\" are not numbers and are stored as 0 "
              "in every new area.");
    options.E_MaxSize = "1,000";
    EXPECT_EQ(LimitsNotNumbersText(LimitsNotNumbers(options)),
              "Max days \"36 5\", Max size \"1,000\" and Max file \"1\xC3\xA9\" are not numbers "
              "and are stored as 0 in every new area.");
    // "0" is a proper number, so only Max file is left to name.
    options.E_MaxDays = options.E_MaxSize = "0";
    EXPECT_EQ(LimitsNotNumbersText(LimitsNotNumbers(options)),
              "Max file \"1\xC3\xA9\" is not a number and is stored as 0 in every new area.");
    options = ImportOptions::StartValues();
    // With nothing to report the text is empty.
    EXPECT_EQ(LimitsNotNumbersText(LimitsNotNumbers(options)), "");
}

TEST_F(PreviewTest, AListOnlyCountedKeepsNoRows) {
    f.WriteDatabase({"OLD"});
    WriteText(f.Path("areas.txt"), "old;;;\r\nnew;;;300\r\n\r\nbad\r\n");
    // keepRows is false here: the lines are judged and counted as usual, but no row is kept.
    const PreviewPassResult counted = Pass("areas.txt", "DOS ASCII", false);
    const PreviewResult kept = Preview("old;;;\r\nnew;;;300\r\n\r\nbad\r\n");
    EXPECT_TRUE(counted.preview.rows.empty());
    EXPECT_EQ(counted.preview.counts, kept.counts);
    // The one warning is for group 300 on the second line; a bad line is counted as bad and not as
    // a warning.
    EXPECT_EQ(kept.counts.warnings, 1);
}

TEST_F(PreviewTest, FailuresAreAnsweredNotShown) {
    WriteText(f.Path("areas.txt"), "a;;;\r\n");
    // No database yet.
    EXPECT_EQ(Pass("areas.txt").failure, Failure::CannotOpenAreaFile);
    f.WriteDatabase({});
    f.fs.faults.pathContains = "areas.txt";
    // The fault applies only to paths containing areas.txt, so the database still opens and it is
    // reading the list that fails.
    f.fs.faults.failingRead = 1;
    EXPECT_EQ(Pass("areas.txt").failure, Failure::CannotReadImportFileCheck);
    // The pass hands a failure to its caller and shows no message box itself. It must also close
    // its progress display and its files when it stops early.
    EXPECT_TRUE(f.boxes.shown.empty());
    EXPECT_EQ(f.progress.opened, f.progress.closed);
    EXPECT_EQ(f.fs.openFiles, 0);
}

// Each kept row as the output reads it, with its texts and its warnings.
std::vector<std::string> RowsRead(const PreviewResult& preview, bool& whole) {
    // Turns each row into one string, so that results kept in different places can be compared as
    // plain vectors. `whole` receives the answer of ForEachRow, false when not all rows could be
    // read back.
    std::vector<std::string> rows;
    whole = preview.ForEachRow([&](const PreviewRow& row) {
        std::string read = std::to_string(row.line) + " " + PreviewResult::StatusText(row) + " " +
                           std::string(preview.Tag(row)) + "|" + std::string(preview.Desc(row)) +
                           "|" + std::string(preview.Dest(row)) + "|" +
                           std::string(preview.GroupText(row));
        for (const Warning& warning : preview.Warnings(row)) {
            read += " " + std::string(WarningCodeName(warning.code));
        }
        rows.push_back(std::move(read));
    });
    return rows;
}

// Rows kept in a temporary file come back as those kept in memory, over several of the
// file's blocks; a file that cannot be had, or that takes only part of them, leaves the rest
// in memory, and one that cannot be read back says so.
TEST_F(PreviewTest, RowsInATemporaryFileComeBackAsInMemory) {
    f.WriteDatabase({"OLD"});
    std::string list;
    // Mixes existing, bad, blank and new lines, so that rows differ in length and in the texts
    // they carry. Groups run up to 399, and those from 256 on bring a wrap warning.
    for (int i = 0; i < 30000; ++i) {
        const std::string n = std::to_string(i);
        list += i % 7 == 0    ? "old;;;\r\n"
                : i % 11 == 0 ? "bad line " + n + "\r\n"
                : i % 13 == 0 ? "\r\n"
                              : "t" + n + ";Area " + n + ";c:\\files\\" + n + ";" +
                                    std::to_string(i % 400) + "\r\n";
        // The first of these lines follows i = 0 and so comes before t1's own line: it is the new
        // area, and every later t1 is a duplicate.
        list += i % 1000 == 0 ? "t1;again;;\r\n" : "";
    }
    WriteText(f.Path("areas.txt"), list);
    PreviewPassRequest request{"DOS ASCII", options};
    bool whole = false;
    // This run keeps its rows in memory and is the standard that the spooled runs are compared
    // with.
    const std::vector<std::string> inMemory =
        RowsRead(f.PreviewList("areas.txt", request).preview, whole);
    ASSERT_TRUE(whole);
    ASSERT_GT(inMemory.size(), 20000u);
    request.spoolRows = true;
    struct Case {
        const char* why;
        test::Faults faults;
        bool whole;
        bool allInFile; // none of them in memory
    };
    // Limits each fault to the temporary file, so that reading the list and the database is not
    // disturbed.
    const auto faults = [](auto set) {
        test::Faults faults;
        faults.pathContains = "(temporary)";
        set(faults);
        return faults;
    };
    // A budget of 1 MiB and 5000 bytes takes one full block and stops inside the next, so the rest
    // must come from memory, in order and without repeats. In the last case all rows are written
    // but only 1 MiB can be read, so nothing is left in memory to fill the gap.
    const Case cases[] = {
        {"no fault", faults([](test::Faults&) {}), true, true},
        {"no file to be had", faults([](test::Faults& x) { x.failCreate = true; }), true, false},
        {"a file that fills up in its second block",
         faults([](test::Faults& x) { x.writeBudget = (1u << 20) + 5000; }), true, false},
        {"a file that fills up at once", faults([](test::Faults& x) { x.writeBudget = 0; }), true,
         false},
        {"a file that fails to be read back",
         faults([](test::Faults& x) { x.readBudget = 1u << 20; }), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        f.fs.faults = c.faults;
        const PreviewPassResult spooled = f.PreviewList("areas.txt", request);
        // The last case still expects a failure when the rows are read below, so its read budget
        // has to outlast this reset.
        f.fs.faults = {};
        ASSERT_FALSE(spooled.failure);
        const std::vector<std::string> read = RowsRead(spooled.preview, whole);
        EXPECT_EQ(whole, c.whole);
        // After a failed read only the answer is checked, not how many rows arrived before it.
        if (c.whole) {
            EXPECT_EQ(read, inMemory);
            EXPECT_EQ(spooled.preview.RowCount(), inMemory.size());
        }
        // `rows` holds only what stayed in memory, so an empty vector means that the file took
        // every row.
        EXPECT_EQ(spooled.preview.rows.empty(), c.allInFile);
    }
}

} // namespace
} // namespace kbl
