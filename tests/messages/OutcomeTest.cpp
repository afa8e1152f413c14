#include "Outcome.h"

#include "KeptMessages.h"
#include "support/Recorders.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

TEST(OutcomeTest, SucceedsOnlyWhenDoneWithoutFailureOrStop) {
    struct Case {
        const char* what;
        bool done;
        std::optional<Failure> failure;
        int signal;
        bool succeeded;
        int exitStatus;
    };
    const Case cases[] = {
        {"done", true, std::nullopt, 0, true, 0},
        {"not done (declined)", false, std::nullopt, 0, false, 1},
        {"done, but a failure was reported", true, Failure::CannotWriteJournal, 0, false, 1},
        {"stopped after it was done", true, std::nullopt, 15, false, 143},
        {"stopped after a failure", false, Failure::CannotWriteAreaFile, 2, false, 130},
        // Busy is worth trying again: a status of its own, unless a signal ended the run.
        {"busy", false, Failure::Busy, 0, false, 75},
        {"busy, then stopped", false, Failure::Busy, 15, false, 143},
    };
    for (const Case& c : cases) {
        Outcome outcome;
        if (c.done) {
            outcome.NoteDone();
        }
        if (c.failure) {
            outcome.NoteFailure(*c.failure);
        }
        outcome.NoteStop(c.signal);
        EXPECT_EQ(outcome.Succeeded(), c.succeeded) << c.what;
        EXPECT_EQ(outcome.ExitStatus(), c.exitStatus) << c.what;
    }
}

// The failure is recorded as it is reported, the first one kept, whether its message is
// shown at once or kept for after the busy flag's release.
TEST(OutcomeTest, ReportThroughItsBoxesRecordsTheFirstFailureAtOnce) {
    test::RecordingBoxes shown;
    Outcome outcome;
    OutcomeBoxes boxes(shown, outcome);
    KeptMessages kept(boxes);
    Report(kept, Failure::CannotDeleteIndex);
    EXPECT_EQ(outcome.failure(), Failure::CannotDeleteIndex);
    EXPECT_TRUE(shown.shown.empty());
    Report(boxes, Failure::CannotDeleteBusyFile);
    EXPECT_EQ(outcome.failure(), Failure::CannotDeleteIndex);
    boxes.Information("said, not failed");
    kept.ShowKept();
    EXPECT_EQ(shown.shown,
              (std::vector<std::string>{
                  "Error: Cannot delete busyfile! Please delete the file manually!",
                  "Information: said, not failed",
                  "Error: Cannot delete FAREAS.IDX! Please delete the file manually!"}));
    EXPECT_FALSE(outcome.Succeeded());
}

} // namespace
} // namespace kbl
