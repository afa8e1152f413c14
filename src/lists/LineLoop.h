#pragma once

// The one loop every pass reads a list with: before each line whether to stop, then the next
// line, its number, the progress display's "Line: N" (and the import pass's bar), and the
// format's classification and cut of its fields. What a pass does with a line is its own
// step; everything around it is the same for all of them.
//
//     LineLoop loop(file, SyntaxOf(format), set);
//     loop.Cutting(charset).Showing(progress).StoppingOn(stop);
//     const LoopEnd end = loop.Run([&](const ListLine& line) {
//         return line.kind != LineKind::Bad; // false ends the loop
//     });
//
// Nothing is allocated per line once the buffers have grown.

#include "AreaLine.h"
#include "ImportFileReader.h"
#include "ListFormat.h"
#include "ListLines.h"
#include "ProgressDisplay.h"
#include "StopRequest.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kbl {

// What the loop hands a pass's step for each line.
struct ListLine {
    std::int64_t number = 0; // from 1
    LineKind kind = LineKind::Skip;
    std::string_view text;    // as read: at most ImportFileReader::kMaxLine characters
    bool cut = false;         // the line was longer; its rest was skipped
    bool invalidUtf8 = false; // a UTF-8 list's line held bytes that are no UTF-8
    // The fields of an Area line, when the loop cuts them (see Cutting).
    const AreaLine* area = nullptr;
};

enum class LoopEnd {
    Done,       // the list's end
    Stopped,    // a stop request, before the next line
    ReadFailed, // the line after lines() could not be read
    StepEnded,  // the step said so
};

class LineLoop {
public:
    // Reads from where the file stands (the pass positions it), with the line rules of the
    // list's character set.
    LineLoop(File& file, const ListSyntax& syntax, TextSet set = TextSet::Dos)
        : reader_(file, set), syntax_(syntax), set_(set) {}

    // Cuts the fields of each Area line for the step, in the list's character set.
    LineLoop& Cutting(const Charset& charset) {
        charset_ = &charset;
        return *this;
    }
    // Shows "Line: N" before each line's step, unless the display shows no lines.
    LineLoop& Showing(ProgressDisplay& display) {
        display_ = display.ShowsLines() ? &display : nullptr;
        return *this;
    }
    // Shows the bar's position too, from the check pass's count of the lines, and repaints.
    LineLoop& ShowingBar(ProgressDisplay& display, std::int64_t lineCount) {
        display_ = display.ShowsLines() ? &display : nullptr;
        bar_ = true;
        lineCount_ = lineCount;
        return *this;
    }
    // Asks before each line whether to stop.
    LineLoop& StoppingOn(const StopRequest& stop) {
        stop_ = &stop;
        return *this;
    }

    // step(const ListLine&) answers whether to go on.
    template <typename Step> LoopEnd Run(Step&& step) {
        std::string text;
        for (;;) {
            if (stop_ != nullptr && stop_->Signal() != 0) {
                return LoopEnd::Stopped;
            }
            const ListLines::Next next = reader_.Read(text);
            if (next != ListLines::Next::Line) {
                return next == ListLines::Next::End ? LoopEnd::Done : LoopEnd::ReadFailed;
            }
            ++lines_;
            Show();
            const ListLine line = Classify(text);
            if (!step(line)) {
                return LoopEnd::StepEnded;
            }
        }
    }

    // Lines read so far.
    std::int64_t lines() const { return lines_; }

private:
    void Show();
    ListLine Classify(std::string_view text);

    ListLines reader_;
    const ListSyntax& syntax_;
    const Charset* charset_ = nullptr;
    TextSet set_;
    ProgressDisplay* display_ = nullptr;
    bool bar_ = false;
    std::int64_t lineCount_ = 0;
    const StopRequest* stop_ = nullptr;
    std::int64_t lines_ = 0;
    AreaLine area_;
    std::string lineText_; // "Line: N", kept from line to line
};

// The progress bar's position after line `line` of `lineCount`: rounded to even, never past
// 100 even when the file grew since it was counted.
int ProgressPosition(std::int64_t line, std::int64_t lineCount);

} // namespace kbl
