// Faults caused for real against the built kbl-import: a file size limit while appending (the
// program itself turns SIGXFSZ into a write failure), two runs racing for the busy flag, and
// runs killed in the middle of a large import.

#include "support/AreaList.h"
#include "support/ExpectedRecord.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <unistd.h>

namespace kbl {
namespace {

using test::Exists;
using test::ReadBytes;
using test::StartOptions;
using test::StartProgram;
using test::WaitProgram;
using test::WriteText;

using test::AreaList;
using test::ReadText;

class ReliabilityTest : public ::testing::Test {
public:
    std::vector<std::string> Args(const test::TempDir& host, const std::string& list) {
        return {"--host-dir", host.str(), "--oem-codepage", "437", "--ansi-codepage", "1252",
                "-y",         list};
    }
    test::TempDir dir;
};

TEST_F(ReliabilityTest, FileSizeLimitWhileAppendingKeepsWholeRecordsAndTellsTheTruth) {
    const auto original = test::Database({"OLD1", "OLD2", "OLD3"});
    // The limit falls inside the 3rd new record, and inside a later multi-record write too.
    for (const int wholeNew : {2, 70}) {
        SCOPED_TRACE(wholeNew);
        test::WriteBytes(dir / "FAREAS.KBN", original);
        WriteText(dir / "FAREAS.IDX", "i");
        WriteText(dir / "areas.txt", AreaList(100));
        StartOptions options{dir / "out", dir / "err",
                             original.size() + static_cast<unsigned long long>(wholeNew) * 2535 +
                                 1000};
        const int code =
            WaitProgram(StartProgram(KBL_IMPORT_PROGRAM, Args(dir, dir / "areas.txt"), options));
        EXPECT_EQ(code, 1);
        EXPECT_EQ(ReadText(dir / "err"), "Error: Cannot write to Kobran Fileareas!\n" +
                                             (dir / "FAREAS.KBN") + ": File too large\n");
        EXPECT_EQ(ReadText(dir / "out"), "Import complete. New areas: " + std::to_string(wholeNew) +
                                             ", existing areas: 0\n");
        const auto after = ReadBytes(dir / "FAREAS.KBN");
        ASSERT_EQ(after.size(), original.size() + static_cast<std::size_t>(wholeNew) * 2535);
        EXPECT_TRUE(std::equal(original.begin(), original.end(), after.begin()));
        EXPECT_FALSE(Exists(dir / "KOBRAN.BSY"));
        EXPECT_FALSE(Exists(dir / "FAREAS.IDX"));
    }
}

TEST_F(ReliabilityTest, FileSizeLimitAtTheSecondNewRecordCountsOnlyTheLinesBeforeIt) {
    // One record in the database and room for one more: the second new area fails, and the
    // two existing areas behind it were never reached.
    test::WriteBytes(dir / "FAREAS.KBN", test::Database({"X0"}));
    WriteText(dir / "areas.txt", "t0;;;\r\nt1;;;\r\nx0;;;\r\nx0;;;\r\n");
    const int code = WaitProgram(StartProgram(KBL_IMPORT_PROGRAM, Args(dir, dir / "areas.txt"),
                                              {dir / "out", dir / "err", 5071}));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(ReadText(dir / "err"), "Error: Cannot write to Kobran Fileareas!\n" +
                                         (dir / "FAREAS.KBN") + ": File too large\n");
    EXPECT_EQ(ReadText(dir / "out"), "Import complete. New areas: 1, existing areas: 0\n");
    test::ExpectedRecord t0;
    t0.tag = "T0";
    t0.dest = "\\";
    auto expected = test::Database({"X0"});
    const auto record = t0.Bytes();
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(ReadBytes(dir / "FAREAS.KBN"), expected);
    EXPECT_FALSE(Exists(dir / "KOBRAN.BSY"));
}

// The warnings said after the summary are those of the lines the summary counts: not of the
// lines behind the first record that did not get into the file.
TEST_F(ReliabilityTest, WarningsAfterAFailedWriteAreOnlyThoseOfTheLinesWritten) {
    test::WriteBytes(dir / "FAREAS.KBN", test::Database({"X0"}));
    // An existing line warns of nothing here: its group is not stored.
    WriteText(dir / "areas.txt", "x0;;;300\r\nt0;;;300\r\nt1;;;300\r\nt2;;;300\r\n");
    const int code = WaitProgram(StartProgram(KBL_IMPORT_PROGRAM, Args(dir, dir / "areas.txt"),
                                              {dir / "out", dir / "err", 5071}));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(ReadText(dir / "out"), "Import complete. New areas: 1, existing areas: 1\n");
    EXPECT_EQ(ReadText(dir / "err"), "Error: Cannot write to Kobran Fileareas!\n" +
                                         (dir / "FAREAS.KBN") +
                                         ": File too large\n"
                                         "Warnings: 1 (kbl-import --dry-run shows them)\n");
}

TEST_F(ReliabilityTest, TwoRunsAtOnceNeverBothHoldTheFlag) {
    WriteText(dir / "areas.txt", AreaList(300));
    test::WriteBytes(dir / "FAREAS.KBN", test::Database({"OLD"}));
    const std::string busy = "Error: KOBRAN/KOBCON/KOBLDR is busy in another task!\n";
    std::vector<std::uint8_t> reference;
    int oneRan = 0, bothRan = 0;
    for (int loop = 0; loop < 40; ++loop) {
        test::WriteBytes(dir / "FAREAS.KBN", test::Database({"OLD"}));
        pid_t pids[2];
        for (int i = 0; i < 2; ++i) {
            pids[i] = StartProgram(
                KBL_IMPORT_PROGRAM, Args(dir, dir / "areas.txt"),
                {dir / ("out" + std::to_string(i)), dir / ("err" + std::to_string(i))});
        }
        const int codes[2] = {WaitProgram(pids[0]), WaitProgram(pids[1])};
        const std::string out[2] = {ReadText(dir / "out0"), ReadText(dir / "out1")};
        const std::string err[2] = {ReadText(dir / "err0"), ReadText(dir / "err1")};
        // The busy message, then what the other run's flag says.
        const bool firstBusy = err[0].rfind(busy, 0) == 0, secondBusy = err[1].rfind(busy, 0) == 0;
        ASSERT_FALSE(firstBusy && secondBusy) << "loop " << loop;
        if (firstBusy || secondBusy) {
            ++oneRan;
            const int ran = firstBusy ? 1 : 0;
            EXPECT_EQ(codes[ran], 0);
            EXPECT_EQ(codes[1 - ran], 75);
            EXPECT_EQ(out[ran], "Import complete. New areas: 300, existing areas: 0\n");
        } else {
            ++bothRan; // one after the other: the second finds every area
            EXPECT_EQ(codes[0], 0);
            EXPECT_EQ(codes[1], 0);
            const std::string second = "Import complete. New areas: 0, existing areas: 300\n";
            EXPECT_TRUE(out[0] == second || out[1] == second) << out[0] << out[1];
        }
        const auto db = ReadBytes(dir / "FAREAS.KBN");
        if (reference.empty()) {
            reference = db;
        }
        EXPECT_EQ(db, reference);
        EXPECT_EQ(db.size(), 301u * 2535);
        EXPECT_FALSE(Exists(dir / "KOBRAN.BSY"));
    }
    std::printf("race loops: %d with one run refused, %d one after the other\n", oneRan, bothRan);
}

TEST_F(ReliabilityTest, KilledRunLeavesOriginalsIntactAndARerunCompletesIt) {
    const int areas = 20000;
    WriteText(dir / "areas.txt", AreaList(areas));
    const auto original = test::Database({"OLD1", "OLD2"});
    // The database one uninterrupted run leaves.
    test::WriteBytes(dir / "FAREAS.KBN", original);
    ASSERT_EQ(WaitProgram(StartProgram(KBL_IMPORT_PROGRAM, Args(dir, dir / "areas.txt"))), 0);
    const auto reference = ReadBytes(dir / "FAREAS.KBN");

    std::mt19937 random(12345);
    int killedMidway = 0;
    for (int attempt = 0; attempt < 12; ++attempt) {
        test::WriteBytes(dir / "FAREAS.KBN", original);
        std::filesystem::remove(dir / "KOBRAN.BSY");
        const pid_t pid = StartProgram(KBL_IMPORT_PROGRAM, Args(dir, dir / "areas.txt"));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
        ::kill(pid, SIGKILL);
        WaitProgram(pid);
        const auto after = ReadBytes(dir / "FAREAS.KBN");
        ASSERT_GE(after.size(), original.size());
        EXPECT_TRUE(std::equal(original.begin(), original.end(), after.begin()));
        ASSERT_LE(after.size(), reference.size());
        // Whatever whole records made it are the records of the uninterrupted run.
        const std::size_t whole = after.size() / 2535 * 2535;
        EXPECT_TRUE(std::equal(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(whole),
                               reference.begin()));
        if (after.size() > original.size() && after.size() < reference.size()) {
            ++killedMidway;
        }
        std::filesystem::remove(dir / "KOBRAN.BSY"); // the stale flag a killed run leaves
        // A kill between making the temporary flag and locking it leaves one that a run just
        // starting would leave too, so the next run waits out the minute such a run may take;
        // here that minute has passed.
        const std::string temporary = dir / "KBLBSY.TMP";
        if (std::filesystem::exists(temporary)) {
            std::filesystem::last_write_time(temporary,
                                             std::filesystem::file_time_type::clock::now() -
                                                 std::chrono::minutes(10));
        }
        ASSERT_EQ(WaitProgram(StartProgram(KBL_IMPORT_PROGRAM, Args(dir, dir / "areas.txt"))), 0)
            << "attempt " << attempt;
        EXPECT_FALSE(std::filesystem::exists(temporary)) << "attempt " << attempt;
        EXPECT_EQ(ReadBytes(dir / "FAREAS.KBN"), reference) << "attempt " << attempt;
    }
    std::printf("kill points: 12 tried, %d inside the appends\n", killedMidway);
}

TEST_F(ReliabilityTest, PartialTrailingRecordIsOverwrittenAndListed) {
    auto bytes = test::Database({"OLD"});
    bytes.resize(bytes.size() + 1234, 0x41);
    test::WriteBytes(dir / "FAREAS.KBN", bytes);
    WriteText(dir / "areas.txt", "new;New;c:\\n;2\r\nold;Old;c:\\o;1\r\n");
    ASSERT_EQ(WaitProgram(StartProgram(KBL_IMPORT_PROGRAM, Args(dir, dir / "areas.txt"))), 0);
    EXPECT_EQ(ReadBytes(dir / "FAREAS.KBN").size(), 2u * 2535);
    const auto listed = test::RunProgram(KBL_IMPORT_PROGRAM, {"--host-dir", dir.str(), "--list"});
    EXPECT_NE(listed.out.find("     0  OLD "), std::string::npos);
    EXPECT_NE(listed.out.find("     1  NEW "), std::string::npos);
}

// --wait for real: a flag removed while it waits, a lock another program lets go, a flag that
// stays, and a signal in the middle of the wait.
TEST_F(ReliabilityTest, WaitRunsOnceTheHostIsFreeAndEndsCleanlyOtherwise) {
    using namespace std::chrono_literals;
    const std::string flag = dir / "KOBRAN.BSY";
    const std::string db = dir / "FAREAS.KBN";
    WriteText(dir / "areas.txt", AreaList(3));
    auto args = [this](std::string seconds) {
        auto a = Args(dir, dir / "areas.txt");
        a.insert(a.begin(), {"--wait", std::move(seconds)});
        return a;
    };
    const StartOptions collect{dir / "out", dir / "err"};
    struct Case {
        const char* what;
        std::string seconds;
        bool lock;   // another program's lock on the database, else the flag
        int freeing; // what happens while it waits: 0 nothing, 1 it goes, 2 a SIGTERM
        int exitCode;
        bool imported;
    };
    const Case cases[] = {
        {"the flag goes", "30", false, 1, 0, true},
        {"the lock goes", "30", true, 1, 0, true},
        {"the flag stays", "1", false, 0, 75, false},
        {"a signal ends the wait", "30", false, 2, 143, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteBytes(db, test::Database({"OLD"}));
        int locked = -1;
        if (c.lock) {
            locked = ::open(db.c_str(), O_RDWR | O_CLOEXEC);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            ASSERT_EQ(::fcntl(locked, F_OFD_SETLK, &lock), 0);
        } else {
            WriteText(flag, "Written by KOBCON\r\n");
        }
        const auto started = std::chrono::steady_clock::now();
        const pid_t pid = StartProgram(KBL_IMPORT_PROGRAM, args(c.seconds), collect);
        std::this_thread::sleep_for(300ms);
        if (c.freeing == 1) {
            if (locked >= 0) {
                ::close(locked);
                locked = -1;
            } else {
                std::filesystem::remove(flag);
            }
        } else if (c.freeing == 2) {
            ::kill(pid, SIGTERM);
        }
        EXPECT_EQ(WaitProgram(pid), c.exitCode) << ReadText(dir / "err");
        const auto took = std::chrono::steady_clock::now() - started;
        if (c.exitCode == 75) {
            EXPECT_GE(took, 1s); // it waited its time out before it said busy
        }
        EXPECT_EQ(ReadBytes(db).size(), (c.imported ? 4u : 1u) * 2535);
        EXPECT_EQ(Exists(flag), !c.lock && !c.imported && c.freeing != 1);
        if (locked >= 0) {
            ::close(locked);
        }
        std::filesystem::remove(flag);
    }
}

} // namespace
} // namespace kbl
