/*
 * Checks what is told about a busy flag: its age, its first line, and whether it looks left over
 * from an import that broke off. The tests write KOBRAN.BSY by hand or through BusyFlag, set its
 * file time back, then inspect it and compare the text built from the result. A flag counts as
 * left over when its content is exactly our line, it is more than an hour old and no live run
 * holds it. The hint on how to remove it depends on who is speaking, the command or the window.
 */
#include "BusyFlagInfo.h"

#include "Messages.h"
#include "support/Recorders.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kbl {
namespace {

using test::WriteText;

const std::string kOurs = "Written by KOBLDR\r\n";
// The hint names the host directory, so that it can be run as it stands.
std::string LeftOver(const std::string& hostDir) {
    // The leading line break puts the hint on a line of its own below the age and first line, so a
    // test can append this to the expected text or leave it off.
    return "\nIt looks left over from an interrupted import. If no host program is running, "
           "remove it with kbl-import --remove-busy-flag --host-dir " +
           hostDir;
}

// Makes the file look written that many seconds ago.
void Age(const std::string& path, std::int64_t seconds) {
    // utimensat takes the access time first and the modification time second; both get the same
    // value. A failed assertion here ends this helper but not the test that called it.
    const timespec times[2] = {{static_cast<time_t>(SecondsNow() - seconds), 0},
                               {static_cast<time_t>(SecondsNow() - seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class BusyFlagInfoTest : public ::testing::Test {
protected:
    // Runs after the members are built. They are initialised in the order declared, so dir and
    // resolver must stay above setting, which uses both.
    void SetUp() override {
        files = setting.Open();
        ASSERT_TRUE(files);
    }
    std::string Flag() const { return dir / "KOBRAN.BSY"; }
    // Inspects the file anew at each call, so a test can change the flag and ask again. Without a
    // Speaker argument the hint names the command.
    std::string Detail() const {
        return BusyFlagDetail(InspectBusyFlag(*files, SecondsNow()), charset, files->path());
    }

    test::TempDir dir;
    PathResolver resolver{SystemFileSystem(), {}};
    HostDirectory setting{resolver, dir.hostPath()};
    std::optional<OpenedHostDirectory> files;
    Charset charset{{1252, 437}};
};

TEST(AgeTextTest, MinutesThenHoursThenDays) {
    // The two largest units are shown and the rest is dropped, not rounded: 3599 s is 59 min, and
    // 2 days, 5 hours and 59 seconds give "2 d 5 h". A negative age counts as zero.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 min"},           {59, "0 min"},       {60, "1 min"},
        {3599, "59 min"},       {3600, "1 h 0 min"}, {3 * 3600 + 12 * 60 + 30, "3 h 12 min"},
        {86399, "23 h 59 min"}, {86400, "1 d 0 h"},  {2 * 86400 + 5 * 3600 + 59, "2 d 5 h"},
        {-30, "0 min"}, // written "in the future" by a clock that is off
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(AgeText(seconds), text) << seconds;
    }
}

TEST_F(BusyFlagInfoTest, TheDetailSaysItsAgeAndFirstLineAndWhenItLooksLeftOver) {
    // 11550 seconds. The spare 30 seconds keep the text at "3 h 12 min" even if the clock moves on
    // a little between setting the file time and inspecting it.
    const std::int64_t old = 3 * 3600 + 12 * 60 + 30;
    struct Case {
        const char* why;
        std::string content;
        std::int64_t age;
        std::string detail;
    };
    // The rows vary one condition at a time around the first. Exactly 3600 seconds is not yet old
    // enough for the hint, and text after our line or a missing line end makes the flag no longer
    // ours, although the first line shown is the same.
    const Case cases[] = {
        {"ours, old", kOurs, old,
         "KOBRAN.BSY was written 3 h 12 min ago and says: Written by KOBLDR" + LeftOver(dir.str())},
        // A tool that wrote the line end as LF alone leaves it ours.
        {"ours, LF only", "Written by KOBLDR\n", old,
         "KOBRAN.BSY was written 3 h 12 min ago and says: Written by KOBLDR" + LeftOver(dir.str())},
        {"ours, an hour old at most", kOurs, 3600,
         "KOBRAN.BSY was written 1 h 0 min ago and says: Written by KOBLDR"},
        {"a host program's", "Written by KOBCON\r\n", old,
         "KOBRAN.BSY was written 3 h 12 min ago and says: Written by KOBCON"},
        {"ours and more", kOurs + "and more\r\n", old,
         "KOBRAN.BSY was written 3 h 12 min ago and says: Written by KOBLDR"},
        {"ours without its line end", "Written by KOBLDR", old,
         "KOBRAN.BSY was written 3 h 12 min ago and says: Written by KOBLDR"},
        {"empty", "", old, "KOBRAN.BSY was written 3 h 12 min ago and is empty."},
        // DOS bytes shown as a PC shows them, control bytes included.
        {"DOS text", "\x8E\x15 busy\nsecond line", 120,
         "KOBRAN.BSY was written 2 min ago and says: \xC3\x84\xC2\xA7 busy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        WriteText(Flag(), c.content);
        // Must follow the write, which would set the file time to now again.
        Age(Flag(), c.age);
        EXPECT_EQ(Detail(), c.detail);
    }
    // The window's user removes it through its menu, not with the command.
    WriteText(Flag(), kOurs);
    Age(Flag(), old);
    EXPECT_EQ(BusyFlagDetail(InspectBusyFlag(*files, SecondsNow()), charset, files->path(),
                             Speaker::Window),
              "KOBRAN.BSY was written 3 h 12 min ago and says: Written by KOBLDR\nIt looks left "
              "over from an interrupted import. If no host program is running, remove it with "
              "File \xE2\x80\xBA Remove busy flag\xE2\x80\xA6");
    std::filesystem::remove(Flag());
    // No flag gives an empty text, which differs from the sentence for a flag that is there but
    // empty.
    EXPECT_EQ(Detail(), "");
    std::filesystem::create_directory(Flag());
    EXPECT_EQ(Detail(), "KOBRAN.BSY is there, but is no regular file.");
}

TEST_F(BusyFlagInfoTest, ALiveFlagIsToldFromOneLeftOver) {
    // A lambda rather than a stored value, because the answer has to be taken again after each
    // change to the flag.
    auto held = [this] { return InspectBusyFlag(*files, SecondsNow()).heldByLiveRun; };
    EXPECT_FALSE(held()); // none there
    {
        test::RecordingBoxes boxes;
        BusyFlag flag(*files, boxes, charset);
        ASSERT_TRUE(flag.Acquire());
        EXPECT_TRUE(held());
        flag.Release();
    }
    // The same content, written by a run that is gone: left over.
    WriteText(Flag(), kOurs);
    EXPECT_FALSE(held());
}

TEST_F(BusyFlagInfoTest, AFlagALiveRunHoldsNeverLooksLeftOver) {
    test::RecordingBoxes boxes;
    BusyFlag live(*files, boxes, charset);
    ASSERT_TRUE(live.Acquire());
    // Five hours is well past the limit of one hour and the content is ours, so the live holder is
    // the one thing left that keeps the hint away.
    Age(Flag(), 5 * 3600);
    const BusyFlagInfo flag = InspectBusyFlag(*files, SecondsNow());
    EXPECT_TRUE(flag.ours);
    EXPECT_TRUE(flag.heldByLiveRun);
    EXPECT_FALSE(flag.LooksLeftOver());
    EXPECT_EQ(Detail(), "KOBRAN.BSY was written 5 h 0 min ago and says: Written by KOBLDR");
    // The busy message another run shows says the same below it.
    BusyFlag second(*files, boxes, charset);
    EXPECT_FALSE(second.Acquire());
    EXPECT_EQ(boxes.shown,
              std::vector<std::string>{"Error: KOBRAN/KOBCON/KOBLDR is busy in another task!"});
    // Compares with a fresh inspection: the refused run has to pass on the same age and first
    // line, again without the hint to remove the flag.
    EXPECT_EQ(boxes.details, std::vector<std::string>{Detail()});
    live.Release();
}

} // namespace
} // namespace kbl
