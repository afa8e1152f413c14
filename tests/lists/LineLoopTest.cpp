/*
 * Checks the loop that reads a list, classifies and numbers its lines and passes them to a step
 * function. The displays, the stop request and the cutting of fields are attached to a LineLoop
 * before Run, and Run's result tells why it ended. Recording doubles capture the display calls in
 * order, so the tests pin the sequence as well as the content.
 */
#include "LineLoop.h"

#include "support/MemoryFile.h"
#include "support/Recorders.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

using Seen = std::vector<std::string>;

// One line a step: its number, how the format classified it, and the tag the loop cut.
std::string Describe(const ListLine& line) {
    const char* kind = line.kind == LineKind::Skip  ? "skip"
                       : line.kind == LineKind::Bad ? "bad"
                                                    : "area";
    // The area pointer is null for skipped and bad lines, so it is tested before the tag is read.
    return std::to_string(line.number) + " " + kind + (line.area ? " " + line.area->tag : "");
}

TEST(LineLoopTest, NumbersClassifiesAndCutsEveryLineForTheStep) {
    const Charset charset({1252, 437});
    // Three bytes per read make lines and CR LF pairs straddle reads. The last line has no line
    // end and must still be counted.
    test::MemoryFile file("a;b;c;d\r\n\r\nbad\r\npc util;x;y;1", 3);
    test::RecordingProgress progress;
    LineLoop loop(file, SyntaxOf(ListFormat::Semicolon));
    loop.Cutting(charset).Showing(progress);
    Seen seen;
    EXPECT_EQ(loop.Run([&](const ListLine& line) {
        seen.push_back(Describe(line));
        return true;
    }),
              LoopEnd::Done);
    EXPECT_EQ(seen, (Seen{"1 area A", "2 skip", "3 bad", "4 area PCUTIL"}));
    // The count includes the blank and the bad line, so it matches the line numbers a user sees in
    // an editor.
    EXPECT_EQ(loop.lines(), 4);
    EXPECT_EQ(progress.calls, (Seen{"SetLine(Line: 1)", "SetLine(Line: 2)", "SetLine(Line: 3)",
                                    "SetLine(Line: 4)"}));
}

TEST(LineLoopTest, TheBarComesBeforeTheLineAndARepaintAfter) {
    test::MemoryFile file("a;;;\r\nb;;;\r\nc;;;\r\n");
    test::RecordingProgress progress;
    LineLoop loop(file, SyntaxOf(ListFormat::Semicolon));
    // With a total of 3 the bar moves in quarters, to 25, 50 and 75, so it stays short of 100 even
    // on the last line.
    loop.ShowingBar(progress, 3);
    EXPECT_EQ(loop.Run([](const ListLine&) { return true; }), LoopEnd::Done);
    EXPECT_EQ(progress.calls, (Seen{"SetBarPosition(25)", "SetLine(Line: 1)", "Repaint",
                                    "SetBarPosition(50)", "SetLine(Line: 2)", "Repaint",
                                    "SetBarPosition(75)", "SetLine(Line: 3)", "Repaint"}));
}

// Off, a display is not worth a line's text, position or repaint; the loop still reads,
// numbers and hands on every line.
TEST(LineLoopTest, ADisplayThatShowsNoLinesGetsNoCallsPerLine) {
    for (const bool bar : {false, true}) {
        SCOPED_TRACE(bar ? "with the bar" : "line only");
        test::MemoryFile file("a;;;\r\nb;;;\r\n");
        test::RecordingProgress progress;
        // Set before the loop runs, this must silence the bar as well as the line text, which is
        // why both ways of attaching the display are tried.
        progress.showsLines = false;
        LineLoop loop(file, SyntaxOf(ListFormat::Semicolon));
        if (bar) {
            loop.ShowingBar(progress, 2);
        } else {
            loop.Showing(progress);
        }
        Seen seen;
        EXPECT_EQ(loop.Run([&](const ListLine& line) {
            seen.push_back(std::to_string(line.number));
            return true;
        }),
                  LoopEnd::Done);
        EXPECT_EQ(seen, (Seen{"1", "2"}));
        EXPECT_TRUE(progress.calls.empty());
    }
}

TEST(LineLoopTest, AStepOrAStopEndsItBeforeTheNextLine) {
    test::MemoryFile file("a;;;\r\nb;;;\r\nc;;;\r\n");
    LineLoop loop(file, SyntaxOf(ListFormat::Semicolon));
    EXPECT_EQ(loop.Run([](const ListLine& line) { return line.number < 2; }), LoopEnd::StepEnded);
    EXPECT_EQ(loop.lines(), 2);

    test::MemoryFile again("a;;;\r\nb;;;\r\n");
    test::ScriptedStop stop;
    stop.raiseAtAsk = 2; // asked before each line: the second asking stops
    LineLoop stopped(again, SyntaxOf(ListFormat::Semicolon));
    stopped.StoppingOn(stop);
    EXPECT_EQ(stopped.Run([](const ListLine&) { return true; }), LoopEnd::Stopped);
    EXPECT_EQ(stopped.lines(), 1);
}

} // namespace
} // namespace kbl
