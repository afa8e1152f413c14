/*
 * Runs the busy flag's removal against a real file in the fixture's host directory and checks the
 * outcome, the boxes shown and whether the file is still there. A test writes the flag, scripts
 * the answers where they matter, then calls the fixture's Remove, which empties the record of
 * boxes first, so expectations on it concern the latest run alone. The cases differ in who wrote
 * the flag, how old it is, whether a run holds it and what the caller allows for a foreign one.
 */
#include "BusyFlagRemoval.h"

#include "HostDirectory.h"
#include "support/HostFixture.h"

#include <gtest/gtest.h>

namespace kbl {
namespace {

using test::Exists;
using test::WriteText;
using Shown = std::vector<std::string>;

class BusyFlagRemovalTest : public ::testing::Test {
public:
    // Stands for the command with or without --force. ForeignFlag::Ask can be reached only through
    // the other overload.
    Outcome Remove(bool force = false) {
        return Remove(force ? ForeignFlag::Remove : ForeignFlag::Keep);
    }
    Outcome Remove(ForeignFlag foreign) {
        // Only the recorded output is cleared: answers, onShow and the file system faults carry
        // over from one run to the next until a test changes them.
        f.boxes.shown.clear();
        f.boxes.details.clear();
        f.boxes.presets.clear();
        return RemoveBusyFlagRun(f.context, foreign);
    }
    std::string Flag() const { return f.Path("KOBRAN.BSY"); }

    // Public because the case lambdas reach it through a BusyFlagRemovalTest reference, which
    // protected access would not allow from a derived test class.
    test::HostFixture f;
};

TEST_F(BusyFlagRemovalTest, OursGoesAfterTheQuestionAndSaysWhatWent) {
    WriteText(Flag(), "Written by KOBLDR\r\n");
    const std::string said = "KOBRAN.BSY was written 0 min ago and says: Written by KOBLDR";
    // Answers No to the first run only; the second is expected to go ahead with no new answer set.
    f.boxes.answers = {false};
    EXPECT_FALSE(Remove().Succeeded());
    EXPECT_EQ(f.boxes.shown, Shown{"Question: Remove KOBRAN.BSY?"});
    EXPECT_EQ(f.boxes.details, Shown{Flag() + "\n" + said});
    EXPECT_EQ(f.boxes.presets, std::vector{DefaultAnswer::No}); // Enter keeps it
    EXPECT_TRUE(Exists(Flag()));
    EXPECT_TRUE(Remove().Succeeded());
    EXPECT_EQ(f.boxes.shown,
              (Shown{"Question: Remove KOBRAN.BSY?", "Information: KOBRAN.BSY removed."}));
    // The question named the file; what went says only what it was.
    EXPECT_EQ(f.boxes.details.back(), said);
    EXPECT_FALSE(Exists(Flag()));
}

// Where the file system has no locks, nothing tells a live flag from one left over but its
// age: a young one stays even with --force.
TEST_F(BusyFlagRemovalTest, WithoutLocksAYoungFlagStaysEvenWithForce) {
    WriteText(Flag(), "Written by KOBLDR\r\n");
    // Stays in force to the end of the test, so the removal that succeeds below differs from the
    // refused ones only in the flag's age.
    f.fs.faults.lock = LockStatus::Unsupported;
    for (const bool force : {false, true}) {
        EXPECT_FALSE(Remove(force).Succeeded());
        EXPECT_EQ(f.boxes.shown.back(),
                  "Error: KOBRAN.BSY is less than an hour old, and without locks here nothing "
                  "tells whether a run holds it; it was left as it is.");
        EXPECT_TRUE(Exists(Flag()));
    }
    // Two hours is past the one-hour limit the error names. The time comes from the file clock
    // because last_write_time takes that clock's time points.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    std::filesystem::last_write_time(Flag(), old);
    EXPECT_TRUE(Remove().Succeeded());
    EXPECT_FALSE(Exists(Flag()));
}

TEST_F(BusyFlagRemovalTest, RefusalsLeaveTheFlagAsItIs) {
    struct Case {
        const char* why;
        std::function<void(BusyFlagRemovalTest&)> make;
        // True in the first two cases, to show that force does not override those refusals; false
        // for the host program's flag, which force would remove.
        bool force;
        std::string shown;
    };
    const Case cases[] = {
        {"none there", [](BusyFlagRemovalTest&) {}, true,
         "Error: There is no KOBRAN.BSY to remove."},
        {"a directory", [](BusyFlagRemovalTest& t) { std::filesystem::create_directory(t.Flag()); },
         true, "Error: KOBRAN.BSY is not a regular file; it was left as it is."},
        {"a host program's",
         [](BusyFlagRemovalTest& t) { WriteText(t.Flag(), "Written by KOBCON\r\n"); }, false,
         "Error: KOBRAN.BSY was not written by KOBLDR, so a host program may be working; it "
         "was left as it is."},
        {"replaced while asked",
         [](BusyFlagRemovalTest& t) {
             WriteText(t.Flag(), "Written by KOBLDR\r\n");
             t.f.boxes.onShow = [&t] {
                 // The list of boxes is empty only while the first one, the question, is coming
                 // up, so the swap happens once and not again at the error. The new file has the
                 // same text, so the content alone cannot give the change away.
                 if (t.f.boxes.shown.empty()) { // another file in its place
                     WriteText(t.f.Path("new"), "Written by KOBLDR\r\n");
                     std::filesystem::rename(t.f.Path("new"), t.Flag());
                 }
             };
         },
         false, "Error: KOBRAN.BSY changed in the meantime; it was left as it is."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // One case leaves a directory under the flag's name and another leaves nothing; remove_all
        // copes with both.
        std::filesystem::remove_all(Flag());
        f.boxes.onShow = nullptr;
        c.make(*this);
        // Taken after the set-up, since the first case has no flag: a refusal must neither remove
        // one nor create one.
        const bool there = std::filesystem::exists(Flag());
        EXPECT_FALSE(Remove(c.force).Succeeded());
        EXPECT_EQ(f.boxes.shown.back(), c.shown);
        EXPECT_EQ(std::filesystem::exists(Flag()), there);
    }
    // The last case's hook is still set and would put another file in the flag's place during the
    // run below.
    f.boxes.onShow = nullptr;
    std::filesystem::remove_all(Flag());
    WriteText(Flag(), "Written by KOBCON\r\n");
    EXPECT_TRUE(Remove(true).Succeeded()); // --force
    EXPECT_FALSE(Exists(Flag()));
}

// Where the user decides on the spot, a flag another program wrote takes a second question,
// which Enter answers No as well; one of ours takes none.
TEST_F(BusyFlagRemovalTest, AForeignFlagGoesOnlyAfterTheSecondQuestion) {
    const std::string said = "KOBRAN.BSY was written 0 min ago and says: Written by KOBCON";
    const Shown both = {"Question: Remove KOBRAN.BSY?",
                        "Question: KOBRAN.BSY was not written by KBL. Remove it anyway?"};
    WriteText(Flag(), "Written by KOBCON\r\n");
    for (const bool first : {false, true}) {
        // With first false the second answer is never asked for, and only one question is shown;
        // with first true it declines the second question.
        f.boxes.answers = {first, false};
        EXPECT_FALSE(Remove(ForeignFlag::Ask).Succeeded());
        EXPECT_EQ(f.boxes.shown, first ? both : Shown{both[0]});
        EXPECT_TRUE(Exists(Flag()));
    }
    // These hold the last pass only, where both questions came up. The path is in the first
    // question's detail alone.
    EXPECT_EQ(f.boxes.details, (Shown{Flag() + "\n" + said, said}));
    EXPECT_EQ(f.boxes.presets, (std::vector{DefaultAnswer::No, DefaultAnswer::No}));
    f.boxes.answers = {true, true};
    EXPECT_TRUE(Remove(ForeignFlag::Ask).Succeeded());
    EXPECT_EQ(f.boxes.shown, (Shown{both[0], both[1], "Information: KOBRAN.BSY removed."}));
    EXPECT_FALSE(Exists(Flag()));

    WriteText(Flag(), "Written by KOBLDR\r\n");
    EXPECT_TRUE(Remove(ForeignFlag::Ask).Succeeded());
    EXPECT_EQ(f.boxes.shown, (Shown{both[0], "Information: KOBRAN.BSY removed."}));
}

TEST_F(BusyFlagRemovalTest, AFlagALiveRunHoldsStays) {
    const auto files = f.host.Open();
    ASSERT_TRUE(files);
    // The live run gets boxes of its own, so that f.boxes records only what the removal shows.
    test::RecordingBoxes boxes;
    BusyFlag live(*files, boxes, f.charset);
    ASSERT_TRUE(live.Acquire());
    EXPECT_FALSE(Remove(true).Succeeded());
    // The whole list is compared: the refusal comes without a question, even with force.
    EXPECT_EQ(f.boxes.shown,
              Shown{"Error: KOBRAN.BSY belongs to an import that is running now; it was left as "
                    "it is."});
    EXPECT_TRUE(Exists(Flag()));
    live.Release();
    EXPECT_FALSE(Exists(Flag()));
}

} // namespace
} // namespace kbl
