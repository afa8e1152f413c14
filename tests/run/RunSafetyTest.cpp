// What a run guarantees the host whatever happens around it: a stop at a line boundary, no box
// while the flag is held, the database's lock, the flag it created and no other released, one
// list read by both passes, a pipe read to its end before the flag is taken.
#include "BusyFlagInfo.h"
#include "ImportRun.h"
#include "support/AreaList.h"
#include "support/HostFixture.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kbl {
namespace {

using test::Exists;
using test::WriteText;
using Shown = std::vector<std::string>;

class RunSafetyTest : public ::testing::Test {
public:
    static constexpr int kLines = 200;
    void SetUp() override {
        f.WriteDatabase({"OLD"});
        WriteText(f.Path("FAREAS.IDX"), "index");
        WriteText(List(), test::AreaList(kLines));
    }
    std::string List() const { return f.Path("areas.txt"); }
    RunOutcome Run(RunRequest request) { return ImportRun(f.context, request); }
    RunOutcome Run() { return Run(test::Request(List())); }
    bool FlagThere() const { return Exists(f.Path("KOBRAN.BSY")); }

    test::HostFixture f;
};

TEST_F(RunSafetyTest, AStopRequestEndsTheRunAtALineBoundaryAndItCleansUp) {
    // The check pass asks before each of its 200 lines and before its end, the run once between
    // the passes, the import pass before each line and its end and once after its close.
    const int check = kLines + 1, between = 1, import = kLines + 1;
    struct Case {
        const char* when;
        int ask;
        RunStage stage;
        std::int64_t lines;    // handled by the import pass
        std::uint64_t written; // records appended
        std::string said;
    };
    const Case cases[] = {
        {"in the check pass", 5, RunStage::Stopped, 0, 0,
         "Import interrupted: nothing was written."},
        {"between the passes", check + between, RunStage::Stopped, 0, 0,
         "Import interrupted: nothing was written."},
        {"before the import pass's first line", check + between + 1, RunStage::Imported, 0, 0,
         "Import interrupted: nothing was written."},
        {"at line 100, 36 records queued", check + between + 101, RunStage::Imported, 100, 100,
         "Import interrupted at line 100: 100 new areas written."},
        {"while the last records are synced", check + between + import + 1, RunStage::Imported,
         kLines, kLines, "Import interrupted at line 200: 200 new areas written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        f.WriteDatabase({"OLD"});
        WriteText(f.Path("FAREAS.IDX"), "index");
        f.boxes.shown.clear();
        f.stop = {};
        f.stop.raiseAtAsk = c.ask;
        const RunOutcome outcome = Run();
        EXPECT_EQ(outcome.stopSignal(), 15);
        EXPECT_EQ(outcome.stage, c.stage);
        EXPECT_EQ(outcome.pass.lines, c.lines);
        EXPECT_EQ(outcome.pass.written, c.written);
        EXPECT_FALSE(outcome.Succeeded());
        EXPECT_EQ(InterruptionText(outcome), c.said);
        EXPECT_EQ(f.boxes.shown, Shown{"Question: Start import?"}); // no summary
        EXPECT_EQ(f.RecordCount(), 1 + c.written);
        EXPECT_EQ(Exists(f.Path("FAREAS.IDX")), c.written == 0);
        EXPECT_FALSE(FlagThere());
        EXPECT_EQ(f.stop.holding, (std::vector<bool>{true, false}));
        EXPECT_EQ(f.fs.openFiles, 0);
        EXPECT_EQ(f.progress.opened, f.progress.closed);
    }
    RunRequest dry = test::Request(List());
    dry.kind = RunKind::Preview;
    f.stop = {};
    f.stop.raiseAtAsk = 50; // within the preview, which asks before each line
    const RunOutcome stopped = Run(dry);
    EXPECT_EQ(stopped.stopSignal(), 15);
    EXPECT_NE(stopped.stage, RunStage::Previewed);
    EXPECT_EQ(InterruptionText(stopped), "Import interrupted: nothing was written.");
}

TEST_F(RunSafetyTest, NothingIsShownWhileTheFlagIsHeld) {
    struct Case {
        const char* why;
        std::string list;
        std::function<void(test::HostFixture&)> prepare;
        Shown shown;
    };
    const Case cases[] = {
        {"summary",
         "a;;;\r\n",
         [](test::HostFixture&) {},
         {"Information: Import complete. New areas: 1, existing areas: 0"}},
        {"check rejects", "a;;\r\n", [](test::HostFixture&) {}, {"Error: Line 1 not correct!"}},
        {"two messages keep their order",
         "a;;;\r\nb;;;\r\n",
         [](test::HostFixture& f) {
             f.fs.faults.pathContains = "FAREAS.KBN";
             f.fs.faults.writeBudget = 100;
         },
         {"Error: Cannot write to Kobran Fileareas!",
          "Information: Import complete. New areas: 0, existing areas: 0"}},
        {"release fails",
         "a;;;\r\n",
         [](test::HostFixture& f) {
             f.fs.faults.pathContains = "KOBRAN.BSY";
             f.fs.faults.failRemove = true;
         },
         {"Information: Import complete. New areas: 1, existing areas: 0",
          "Error: Cannot delete busyfile! Please delete the file manually!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        test::HostFixture fresh;
        fresh.WriteDatabase({});
        WriteText(fresh.Path("areas.txt"), c.list);
        c.prepare(fresh);
        bool flagHeld = false;
        const auto files = fresh.host.Open();
        fresh.boxes.onShow = [&] {
            // A flag that could not be deleted may be there; one still held by the run may not.
            flagHeld = flagHeld || InspectBusyFlag(*files, SecondsNow()).heldByLiveRun;
        };
        const RunOutcome outcome = ImportRun(fresh.context, test::Request(fresh.Path("areas.txt")));
        fresh.boxes.shown.erase(fresh.boxes.shown.begin()); // the question
        EXPECT_EQ(fresh.boxes.shown, c.shown);
        EXPECT_FALSE(flagHeld) << "a box was shown while the run held the flag";
        EXPECT_EQ(outcome.failed(),
                  c.shown.front().starts_with("Error") || c.shown.back().starts_with("Error"));
    }
}

TEST_F(RunSafetyTest, ALockedDatabaseIsBusyAndAnUnlockableOneIsWrittenUnderTheFlagAlone) {
    const std::string busy = "Error: KOBRAN/KOBCON/KOBLDR is busy in another task!";
    const std::string done = "Information: Import complete. New areas: 200, existing areas: 0";
    // Another program's lock, for real.
    auto other = SystemFileSystem().OpenReadWrite(f.Path("FAREAS.KBN"));
    ASSERT_EQ(other->LockExclusive(), LockStatus::Locked);
    RunOutcome outcome = Run();
    EXPECT_EQ(f.boxes.shown.back(), busy);
    // No flag is there: the detail says what is, though such a lock may name no process.
    EXPECT_TRUE(
        f.boxes.details.back().starts_with("Another program holds FAREAS.KBN open for writing"))
        << f.boxes.details.back();
    EXPECT_TRUE(outcome.pass.databaseLocked);
    EXPECT_EQ(f.RecordCount(), 1u);
    EXPECT_TRUE(Exists(f.Path("FAREAS.IDX"))); // nothing changed that it describes
    EXPECT_FALSE(FlagThere());
    (void)other->Close();

    // A process's own lock names it, and the detail names the process.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const std::string db = f.Path("FAREAS.KBN");
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open(db.c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const char said = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &said, 1);
        ::pause();
        ::_exit(0);
    }
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    outcome = Run();
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ASSERT_EQ(said, 'y');
    EXPECT_EQ(f.boxes.shown.back(), busy);
    EXPECT_EQ(f.boxes.details.back(),
              "Another program holds FAREAS.KBN open for writing: process " +
                  std::to_string(holder) + " (kbl_core_tests).");
    EXPECT_EQ(f.RecordCount(), 1u);

    // A network share without such locks: the flag alone keeps the peace, as it always did.
    f.fs.faults.pathContains = "FAREAS.KBN";
    f.fs.faults.lock = LockStatus::Unsupported;
    outcome = Run();
    EXPECT_EQ(f.boxes.shown.back(), done);
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_EQ(f.RecordCount(), 1u + kLines);
}

TEST_F(RunSafetyTest, OnlyTheFlagThisRunCreatedIsReleased) {
    const std::string replaced =
        "Error: KOBRAN.BSY was removed or replaced during the import; it was left as it is.";
    const std::string done = "Information: Import complete. New areas: 200, existing areas: 0";
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        std::optional<std::string> flagAfter;
    };
    const std::string flag = f.Path("KOBRAN.BSY");
    const Case cases[] = {
        {"removed", [flag] { std::filesystem::remove(flag); }, std::nullopt},
        {"replaced by another program's",
         [flag] {
             std::filesystem::remove(flag);
             WriteText(flag, "KOBCON");
         },
         "KOBCON"},
        {"replaced by a link to itself",
         [flag] {
             std::filesystem::rename(flag, flag + ".moved");
             std::filesystem::create_symlink(flag + ".moved", flag);
         },
         "Written by KOBLDR\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f.WriteDatabase({"OLD"});
        f.boxes.shown.clear();
        std::filesystem::remove(flag);
        f.fs.beforeCall = [&c](const std::string& call) {
            if (call == "lock FAREAS.KBN") {
                c.meanwhile();
            }
        };
        const RunOutcome outcome = Run();
        EXPECT_EQ(f.boxes.shown, (Shown{"Question: Start import?", done, replaced}));
        EXPECT_FALSE(outcome.Succeeded());
        EXPECT_EQ(f.RecordCount(), 1u + kLines);
        if (c.flagAfter) {
            EXPECT_EQ(test::ReadText(flag), *c.flagAfter);
        } else {
            EXPECT_FALSE(Exists(flag));
        }
        std::filesystem::remove(flag);
    }
}

TEST_F(RunSafetyTest, BothPassesReadTheOneListEvenWhenItIsReplaced) {
    // mv puts another file in the list's place between the passes: the run reads on in the file
    // it checked.
    WriteText(f.Path("other.txt"), "a;;\r\n");
    f.fs.beforeCall = [this](const std::string& call) {
        if (call == "lock FAREAS.KBN") {
            std::filesystem::rename(f.Path("other.txt"), List());
        }
    };
    EXPECT_TRUE(Run().Succeeded());
    EXPECT_EQ(f.RecordCount(), 1u + kLines);
}

TEST_F(RunSafetyTest, APipeIsReadToItsEndBeforeTheFlagIsTaken) {
    const std::string fifo = f.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([fifo] { WriteText(fifo, test::AreaList(kLines)); });
    const RunOutcome outcome = Run(test::Request(fifo));
    writer.join();
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_EQ(f.RecordCount(), 1u + kLines);
    const auto& log = f.fs.log;
    const auto copied = std::find(log.begin(), log.end(), "create (temporary)");
    const auto flagged = std::find(log.begin(), log.end(), "create KOBRAN.BSY");
    EXPECT_LT(copied, flagged);
    EXPECT_EQ(f.fs.openFiles, 0);

    // No place for the copy: said before the flag, which is never taken.
    f.fs.log.clear();
    f.boxes.shown.clear();
    f.fs.faults.pathContains = "(temporary)";
    f.fs.faults.failCreate = true;
    // The run never reads this one: its writer may find nobody left to read.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    std::thread again([fifo] { WriteText(fifo, "a;;;\r\n"); });
    EXPECT_FALSE(Run(test::Request(fifo)).Succeeded());
    again.join();
    std::signal(SIGPIPE, previous);
    EXPECT_EQ(f.boxes.shown.back(), "Error: Cannot read Importfile!");
    EXPECT_EQ(std::count(f.fs.log.begin(), f.fs.log.end(), "create KOBRAN.BSY"), 0);
}

} // namespace
} // namespace kbl
