#include "TerminalFrontEnd.h"

#include "support/TerminalScreen.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kbl::cli {
namespace {

using Screen = std::vector<std::string>;

// One stream for both outputs, as when stdout and stderr are the same terminal.
class TerminalFrontEndTest : public ::testing::Test {
public:
    TerminalFrontEndTest() : terminal_(open_memstream(&bytes_, &size_)) {}
    ~TerminalFrontEndTest() override {
        std::fclose(terminal_);
        std::free(bytes_);
    }
    Screen Shown() {
        std::fflush(terminal_);
        return test::TerminalScreen(std::string(bytes_, size_));
    }

    const LocaleText utf8{"UTF-8"};
    const TerminalText text{utf8};
    const char* bytes() {
        std::fflush(terminal_);
        return bytes_;
    }
    std::size_t size() const { return size_; }

private:
    char* bytes_ = nullptr;
    std::size_t size_ = 0;

protected:
    std::FILE* terminal_;
};

TEST_F(TerminalFrontEndTest, MessagesGetLinesOfTheirOwnAndTheBarComesBackBelow) {
    Output output(terminal_, terminal_);
    TerminalProgress progress(output, true);
    TerminalBoxes boxes(text, true, output, {}, &progress);
    progress.Open();
    progress.SetBarVisible(false);
    progress.Show();
    progress.SetLine("Line: 1");
    progress.SetLine("Line: 2");
    progress.Repaint();
    boxes.Error("Line 2 not correct!");
    progress.Close();
    // The message on a line of its own; the reading pass's line gone with the pass.
    EXPECT_EQ(Shown(), (Screen{"Error: Line 2 not correct!", ""}));

    progress.Open();
    progress.SetBarVisible(true);
    progress.SetBarPosition(50);
    progress.SetLine("Line: 1000");
    progress.Show();
    boxes.Error("Cannot write to Kobran Fileareas!");
    progress.Close();
    boxes.Information("Import complete. New areas: 1, existing areas: 0");
    EXPECT_EQ(Shown(),
              (Screen{"Error: Line 2 not correct!", "Error: Cannot write to Kobran Fileareas!",
                      "Line: 1000       [###############               ]  50%",
                      "Import complete. New areas: 1, existing areas: 0", ""}));
}

// However far the list's lines took the bar, a whole pass fills it and then clears it, so the
// summary stands alone.
TEST_F(TerminalFrontEndTest, AFinishedBarIsFilledAndThenCleared) {
    Output output(terminal_, terminal_);
    TerminalProgress progress(output, true);
    EXPECT_TRUE(progress.ShowsLines());
    TerminalBoxes boxes(text, true, output, {}, &progress);
    progress.Open();
    progress.SetBarVisible(true);
    progress.SetBarPosition(67);
    progress.SetLine("Line: 2");
    progress.Show();
    progress.Finished();
    progress.Close();
    const char* start = bytes(); // flushed first, so that the size is the whole
    const std::string drawn(start, size());
    EXPECT_NE(drawn.find("[##############################] 100%"), std::string::npos) << drawn;
    boxes.Information("Import complete. New areas: 2, existing areas: 0");
    EXPECT_EQ(Shown(), (Screen{"Import complete. New areas: 2, existing areas: 0", ""}));
}

TEST_F(TerminalFrontEndTest, WithoutATerminalNothingButTheMessagesIsWritten) {
    Output output(terminal_, terminal_);
    TerminalProgress progress(output, false);
    EXPECT_FALSE(progress.ShowsLines()); // so the passes make no line texts for it
    TerminalBoxes boxes(text, true, output, {}, &progress);
    progress.Open();
    progress.SetBarVisible(true);
    progress.Show();
    progress.Clear();
    boxes.Error("Cannot read importfile!");
    progress.Restore(true);
    progress.Close();
    EXPECT_EQ(Shown(), (Screen{"Error: Cannot read importfile!", ""}));
}

// What a sysop types at each of the program's questions: a y or Y first is Yes, anything else
// (an empty line, n, another letter) is No.
TEST_F(TerminalFrontEndTest, TypedAnswersAreYesOnlyWhenTheyStartWithY) {
    const std::pair<const char*, bool> answers[] = {
        {"y\n", true},  {"Y\n", true},  {"yes\n", true}, {"Yes\n", true},
        {"n\n", false}, {"N\n", false}, {"\n", false},   {"x\n", false},
    };
    const char* questions[] = {
        "Start import?",
        "Remove the 2 areas added on 2026-12-22 14:03 from areas.txt (AREA0, AREA1)?",
        "Remove KOBRAN.BSY?"};
    Output output(terminal_, terminal_);
    for (const char* question : questions) {
        for (const auto& [typed, yes] : answers) {
            SCOPED_TRACE(::testing::Message() << question << " answered " << typed);
            std::string input(typed);
            std::FILE* in = fmemopen(input.data(), input.size(), "r");
            ASSERT_NE(in, nullptr);
            TerminalBoxes boxes(text, false, output, {in, terminal_});
            EXPECT_EQ(boxes.Question(question), yes);
            std::fclose(in);
        }
    }
}

} // namespace
} // namespace kbl::cli
