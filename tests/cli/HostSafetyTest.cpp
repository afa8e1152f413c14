// What sysops do to a running kbl-import, done for real: signals at chosen moments, closed
// standard descriptors, lists and databases that are no regular files, output nobody takes,
// a flag deleted under a run, a host directory renamed under it. Each moment is exact: the
// program is held at the system call that makes it (HeldProgram).

#include "support/AreaList.h"
#include "support/ExpectedRecord.h"
#include "support/HeldProgram.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace kbl {
namespace {

using test::Exists;
using test::HeldProgram;
using test::ReadBytes;
using test::ReadText;
using test::StartOptions;
using test::Syscall;
using test::WriteText;

constexpr int kAreas = 1000;
const std::string kSummary = "Import complete. New areas: 1000, existing areas: 0\n";
constexpr const char* kNoTracing = "this system lets no test trace a program it started";

class HostSafetyTest : public ::testing::Test {
public:
    void SetUp() override {
        std::filesystem::create_directory(host());
        WriteText(List(), test::AreaList(kAreas));
        Reset();
    }
    std::string host() const { return dir / "host"; }
    std::string Db() const { return host() + "/FAREAS.KBN"; }
    std::string Flag() const { return host() + "/KOBRAN.BSY"; }
    std::string Index() const { return host() + "/FAREAS.IDX"; }
    std::string List() const { return dir / "areas.txt"; }
    std::string Out() const { return dir / "out"; }
    std::string Err() const { return dir / "err"; }

    // The database of two old areas and an index, as before each run.
    void Reset() {
        std::filesystem::remove(Flag());
        test::WriteBytes(Db(), original);
        WriteText(Index(), "index");
    }
    std::vector<std::string> Args(std::vector<std::string> rest) const {
        std::vector<std::string> args{"--host-dir",      host(), "--oem-codepage", "437",
                                      "--ansi-codepage", "1252"};
        args.insert(args.end(), rest.begin(), rest.end());
        return args;
    }
    StartOptions Collect() const { return {Out(), Err()}; }

    // What one uninterrupted import of the list leaves.
    std::vector<std::uint8_t> Reference() {
        const int code = test::WaitProgram(
            test::StartProgram(KBL_IMPORT_PROGRAM, Args({"-y", List()}), Collect()));
        EXPECT_EQ(code, 0) << ReadText(Err());
        auto db = ReadBytes(Db());
        Reset();
        return db;
    }

    // The database holds the originals and then whole records of the uninterrupted run only.
    void ExpectWholePrefixOf(const std::vector<std::uint8_t>& reference, std::size_t newRecords) {
        const auto db = ReadBytes(Db());
        ASSERT_EQ(db.size(), original.size() + newRecords * 2535);
        EXPECT_TRUE(std::equal(db.begin(), db.end(), reference.begin()));
    }

    // Nothing where this system lets no test trace a program it started.
    std::unique_ptr<HeldProgram> Hold(const std::vector<std::string>& args, StartOptions options) {
        return HeldProgram::Start(KBL_IMPORT_PROGRAM, args, std::move(options));
    }

    bool ReadsList(const Syscall& call) const {
        return call.number == SYS_read && call.File() == test::RealPath(List());
    }
    bool WritesDb(const Syscall& call) const {
        return (call.number == SYS_write || call.number == SYS_pwrite64) &&
               call.File() == test::RealPath(Db());
    }
    bool SyncsDb(const Syscall& call) const {
        return (call.number == SYS_fsync || call.number == SYS_fdatasync) &&
               call.File() == test::RealPath(Db());
    }

    test::TempDir dir;
    const std::vector<std::uint8_t> original = test::Database({"OLD1", "OLD2"});
};

TEST_F(HostSafetyTest, TerminationSignalsStopAtALineBoundaryAndCleanUp) {
    const auto reference = Reference();
    enum class Moment { CheckPass, Appends, Sync };
    struct Case {
        Moment moment;
        std::size_t written; // new records in the file afterwards
        std::string err;
        bool indexRemains;
        bool secondSignalAtSync = false; // another signal while the clean-up syncs
    };
    // The first write to the database is the first 413 records (about 1 MiB); the run stops at
    // the line after.
    const std::string at413 = "Import interrupted at line 413: 413 new areas written.\n";
    const Case cases[] = {
        {Moment::CheckPass, 0, "Import interrupted: nothing was written.\n", true},
        {Moment::Appends, 413, at413, false},
        {Moment::Sync, kAreas, "Import interrupted at line 1000: 1,000 new areas written.\n",
         false},
        {Moment::Appends, 413, at413, false, true},
    };
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "signal " << signal << ", moment " << static_cast<int>(c.moment)
                         << (c.secondSignalAtSync ? ", a second one at the sync" : ""));
            Reset();
            auto held = Hold(Args({"-y", List()}), Collect());
            if (!held) {
                GTEST_SKIP() << kNoTracing;
            }
            ASSERT_TRUE(held->RunUntil([&](const Syscall& call) {
                switch (c.moment) {
                case Moment::CheckPass:
                    return ReadsList(call) && Exists(Flag());
                case Moment::Appends:
                    return WritesDb(call);
                case Moment::Sync:
                    return SyncsDb(call);
                }
                return false;
            }));
            held->Signal(signal);
            if (c.secondSignalAtSync) {
                ASSERT_TRUE(held->RunUntil([&](const Syscall& call) { return SyncsDb(call); }));
                held->Signal(signal == SIGINT ? SIGTERM : SIGINT);
            }
            EXPECT_EQ(held->Finish(), 128 + signal);
            EXPECT_EQ(ReadText(Out()), ""); // no summary
            EXPECT_EQ(ReadText(Err()), c.err);
            ExpectWholePrefixOf(reference, c.written);
            EXPECT_EQ(Exists(Index()), c.indexRemains);
            EXPECT_FALSE(Exists(Flag()));
        }
    }
}

TEST_F(HostSafetyTest, ClosedStandardDescriptorsNeverReceiveAMessage) {
    // The list gets a bad line 201 just before the import pass reads it, so the pass ends with
    // a message; the database was opened on whatever number was free.
    std::string changed = test::AreaList(200) + "bad line\r\n" + test::AreaList(kAreas - 201, 201);
    const auto expectedDb = [&] {
        WriteText(List(), test::AreaList(200));
        const auto db = Reference();
        WriteText(List(), test::AreaList(kAreas));
        return db;
    }();
    for (int closed = 0; closed < 8; ++closed) {
        SCOPED_TRACE(::testing::Message() << "closed mask " << closed);
        Reset();
        StartOptions options = Collect();
        for (int fd = 0; fd < 3; ++fd) {
            if (closed & (1 << fd)) {
                options.closed.push_back(fd);
            }
        }
        WriteText(List(), test::AreaList(kAreas));
        auto held = Hold(Args({"-y", List()}), options);
        if (!held) {
            GTEST_SKIP() << kNoTracing;
        }
        ASSERT_TRUE(held->RunUntil([&](const Syscall& call) {
            return ReadsList(call) && test::HasOpenForWriting(call.pid, Db());
        }));
        for (const int fd : options.closed) {
            EXPECT_EQ(test::DescriptorTarget(held->pid(), fd), "/dev/null") << "descriptor " << fd;
        }
        WriteText(List(), changed); // in place: the open list sees it
        EXPECT_EQ(held->Finish(), 1);
        EXPECT_EQ(ReadBytes(Db()), expectedDb);
        EXPECT_EQ(ReadText(Err()), closed & 4 ? "" : "Error: Line 201 not correct!\n");
        EXPECT_EQ(ReadText(Out()), "");
        EXPECT_FALSE(Exists(Flag()));
        EXPECT_FALSE(Exists(Index()));
    }
}

TEST_F(HostSafetyTest, ListsFromPipesGiveWhatTheSameFileGives) {
    const auto reference = Reference();
    const std::string list = ReadText(List());
    struct Case {
        const char* how;
        std::string name;
        bool onStandardInput; // else on descriptor 3, as process substitution hands it on
        bool fifo = false;
    };
    const Case cases[] = {
        {"-", "-", true},
        {"/dev/stdin", "/dev/stdin", true},
        {"process substitution", "/dev/fd/3", false},
        {"FIFO", "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Reset();
        StartOptions options = Collect();
        std::string name = c.name;
        std::thread writer;
        int fds[2] = {-1, -1};
        if (c.fifo) {
            name = dir / "fifo";
            std::filesystem::remove(name);
            ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
            writer = std::thread([name, &list] { WriteText(name, list); });
        } else {
            ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
            options.handOn.push_back({fds[0], c.onStandardInput ? 0 : 3});
            writer = std::thread([fd = fds[1], &list] {
                (void)!::write(fd, list.data(), list.size());
                ::close(fd);
            });
        }
        const pid_t pid = test::StartProgram(KBL_IMPORT_PROGRAM, Args({"-y", name}), options);
        if (fds[0] >= 0) {
            ::close(fds[0]);
        }
        EXPECT_EQ(test::WaitProgram(pid), 0) << ReadText(Err());
        writer.join();
        EXPECT_EQ(ReadText(Out()), kSummary);
        EXPECT_EQ(ReadBytes(Db()), reference);
        EXPECT_FALSE(Exists(Flag()));
    }
    // A regular file as standard input is read as itself.
    Reset();
    StartOptions redirected = Collect();
    redirected.inPath = List();
    EXPECT_EQ(
        test::WaitProgram(test::StartProgram(KBL_IMPORT_PROGRAM, Args({"-y", "-"}), redirected)),
        0);
    EXPECT_EQ(ReadBytes(Db()), reference);
}

TEST_F(HostSafetyTest, StandardInputListAsksOnTheTerminal) {
    const std::vector<std::string> args = Args({"-"});
    const auto no = test::RunOnTerminal(KBL_IMPORT_PROGRAM, args, "n\n", "a;;;\r\n");
    if (!no) {
        GTEST_SKIP() << "no pseudo-terminal to be had here";
    }
    EXPECT_EQ(no->exitCode, 1);
    EXPECT_NE(no->out.find("Question: Start import?\r\n- → "), std::string::npos) << no->out;
    EXPECT_NE(no->out.find("[y/N] "), std::string::npos) << no->out;
    EXPECT_EQ(ReadBytes(Db()), original);
    const auto yes = test::RunOnTerminal(KBL_IMPORT_PROGRAM, args, "y\n", "a;;;\r\n").value();
    EXPECT_EQ(yes.exitCode, 0) << yes.out;
    EXPECT_EQ(ReadBytes(Db()).size(), original.size() + 2535);
    // Without a terminal, standard input cannot be both the list and the answer.
    const auto none = test::RunProgram(KBL_IMPORT_PROGRAM, args);
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.err, "kbl-import: no terminal to ask \"Start import?\"; give --yes\n");
}

// A full disk is a failure said at the end; a reader that went away ends the run quietly with
// the status of a program SIGPIPE ended. Either way the run's work on the database is whole.
TEST_F(HostSafetyTest, OutputThatDoesNotGoOutEndsAfterAWholeRun) {
    const auto reference = Reference();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool imports;
    };
    const Case cases[] = {
        {"--list", {"--list"}, false},
        {"--dry-run", {"-y", "--dry-run", List()}, false},
        {"import", {"-y", List()}, true},
    };
    for (const bool fullDisk : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << (fullDisk ? " > /dev/full" : " | gone"));
            Reset();
            StartOptions options = Collect();
            int fds[2] = {-1, -1};
            if (fullDisk) {
                options.outPath = "/dev/full";
            } else {
                ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
                ::close(fds[0]); // nobody reads: every write fails with EPIPE
                options.handOn.push_back({fds[1], 1});
            }
            const pid_t pid = test::StartProgram(KBL_IMPORT_PROGRAM, Args(c.args), options);
            if (fds[1] >= 0) {
                ::close(fds[1]);
            }
            EXPECT_EQ(test::WaitProgram(pid), fullDisk ? 1 : 141);
            const std::string err = ReadText(Err());
            if (fullDisk) {
                EXPECT_TRUE(err.ends_with("kbl-import: cannot write output: No space left on "
                                          "device\n"))
                    << err;
            } else {
                EXPECT_EQ(err.find("cannot write output"), std::string::npos) << err;
            }
            EXPECT_EQ(ReadBytes(Db()), c.imports ? reference : original);
            EXPECT_EQ(Exists(Index()), !c.imports);
            EXPECT_FALSE(Exists(Flag()));
        }
    }
}

// A run that failed keeps its own status when its reader went away as well.
TEST_F(HostSafetyTest, AFailedRunKeepsItsStatusWhenTheReaderIsGone) {
    WriteText(List(), test::AreaList(kAreas) + "bad;line\r\n");
    StartOptions options = Collect();
    int fds[2] = {-1, -1};
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ::close(fds[0]);
    options.handOn.push_back({fds[1], 1});
    const pid_t pid =
        test::StartProgram(KBL_IMPORT_PROGRAM, Args({"-y", "--dry-run", List()}), options);
    ::close(fds[1]);
    EXPECT_EQ(test::WaitProgram(pid), 1);
    const std::string err = ReadText(Err());
    EXPECT_NE(err.find("not correct!"), std::string::npos) << err;
    EXPECT_EQ(err.find("cannot write output"), std::string::npos) << err;
    EXPECT_EQ(ReadBytes(Db()), original);
}

TEST_F(HostSafetyTest, ListsThatAreNoFilesAreNotFoundAndTouchNothing) {
    std::filesystem::create_directory(dir / "adir");
    const std::string socket = dir / "sock";
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    auto upper = [](std::string s) {
        for (char& ch : s) {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        return s;
    };
    for (const std::string& name : {dir / "adir", std::string("/dev/zero"),
                                    std::string("/dev/full"), std::string("/dev/null"), socket}) {
        SCOPED_TRACE(name);
        Reset();
        const auto r = test::RunProgram(KBL_IMPORT_PROGRAM, Args({"-y", name}));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "Error: Importfile: " + upper(name) + " not found!\n" + name +
                             ": not a file or pipe a list can be read from\n");
        EXPECT_EQ(ReadBytes(Db()), original);
        EXPECT_TRUE(Exists(Index()));
        EXPECT_FALSE(Exists(Flag()));
    }
    ::close(listening);
}

TEST_F(HostSafetyTest, ADatabaseThatIsNoRegularFileIsNeverWaitedOn) {
    std::filesystem::remove(Db());
    ASSERT_EQ(::mkfifo(Db().c_str(), 0600), 0);
    const std::string cannot =
        "Error: Cannot open Kobran Fileareas!\n" + Db() + ": not a regular file\n";
    for (const auto& args : {Args({"-y", List()}), Args({"-y", "--dry-run", List()})}) {
        const auto r = test::RunProgram(KBL_IMPORT_PROGRAM, args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, cannot);
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(Exists(Flag()));
    }
    const auto listed = test::RunProgram(KBL_IMPORT_PROGRAM, Args({"--list"}));
    EXPECT_EQ(listed.exitCode, 1);
    EXPECT_EQ(listed.err, cannot);
}

TEST_F(HostSafetyTest, AFlagDeletedUnderARunNeverLetsTwoRunsWriteAtOnce) {
    const auto reference = Reference();
    auto first = Hold(Args({"-y", List()}), Collect());
    if (!first) {
        GTEST_SKIP() << kNoTracing;
    }
    ASSERT_TRUE(first->RunUntil([&](const Syscall& call) { return WritesDb(call); }));
    std::filesystem::remove(Flag());
    const auto sizeMidway = ReadBytes(Db()).size();

    // The second run gets the flag, but the database is locked: it says busy, writes nothing,
    // and takes only its own flag away again.
    const auto second = test::RunProgram(KBL_IMPORT_PROGRAM, Args({"-y", List()}));
    EXPECT_EQ(second.exitCode, 75);
    // The detail line says that a lock, not a flag, was met; the first run's lock is on its
    // open file description, which the system may or may not name.
    EXPECT_TRUE(second.err.starts_with("Error: KOBRAN/KOBCON/KOBLDR is busy in another task!\n"
                                       "Another program holds FAREAS.KBN open for writing"))
        << second.err;
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 2);
    EXPECT_EQ(ReadBytes(Db()).size(), sizeMidway);
    EXPECT_TRUE(Exists(Index()));
    EXPECT_FALSE(Exists(Flag()));

    // Meanwhile a host program takes the flag: the first run must leave it alone.
    WriteText(Flag(), "host program");
    EXPECT_EQ(first->Finish(), 1);
    EXPECT_EQ(ReadText(Out()), kSummary);
    EXPECT_EQ(ReadText(Err()), "Error: KOBRAN.BSY was removed or replaced during the import; it "
                               "was left as it is.\n");
    EXPECT_EQ(ReadBytes(Db()), reference);
    EXPECT_EQ(ReadText(Flag()), "host program");
    EXPECT_FALSE(Exists(Index()));
}

TEST_F(HostSafetyTest, ARenamedHostDirectoryKeepsTheRunInTheOneItStartedIn) {
    const auto reference = Reference();
    auto held = Hold(Args({"-y", List()}), Collect());
    if (!held) {
        GTEST_SKIP() << kNoTracing;
    }
    ASSERT_TRUE(held->RunUntil([&](const Syscall& call) { return WritesDb(call); }));
    const std::string moved = dir / "host.old";
    std::filesystem::rename(host(), moved);
    std::filesystem::create_directory(host());
    test::WriteBytes(Db(), original);
    WriteText(Index(), "new index");
    EXPECT_EQ(held->Finish(), 0) << ReadText(Err());
    EXPECT_EQ(ReadText(Out()), kSummary);
    EXPECT_EQ(ReadBytes(moved + "/FAREAS.KBN"), reference);
    EXPECT_FALSE(Exists(moved + "/FAREAS.IDX"));
    EXPECT_FALSE(Exists(moved + "/KOBRAN.BSY"));
    // The directory now at the name is untouched.
    EXPECT_EQ(ReadBytes(Db()), original);
    EXPECT_EQ(ReadText(Index()), "new index");
    EXPECT_FALSE(Exists(Flag()));
}

TEST_F(HostSafetyTest, AHugeSparseDatabaseIsRefusedUnread) {
    // 10 TB: more records than a count holds.
    const std::uint64_t huge = 10ull << 40;
    if (::truncate(Db().c_str(), static_cast<off_t>(huge)) != 0) {
        GTEST_SKIP() << "this file system has no room for a file that size, even sparse";
    }
    const auto r = test::RunProgram(KBL_IMPORT_PROGRAM, Args({"-y", List()}));
    EXPECT_EQ(r.exitCode, 1);
    const std::string cannot = "Error: Cannot read areasfile!\n" + Db() + ": File too large\n";
    EXPECT_EQ(r.err, cannot);
    EXPECT_EQ(std::filesystem::file_size(Db()), huge);
    const auto listed = test::RunProgram(KBL_IMPORT_PROGRAM, Args({"--list"}));
    EXPECT_EQ(listed.exitCode, 1);
    EXPECT_EQ(listed.err, cannot);
    EXPECT_FALSE(Exists(Flag()));
}

TEST_F(HostSafetyTest, AnImportKilledDuringItsAppendsIsUndoneToTheOriginalBytes) {
    auto held = Hold(Args({"-y", List()}), Collect());
    if (!held) {
        GTEST_SKIP() << kNoTracing;
    }
    // Killed as it is about to write its second batch: the first 413 records are in the file,
    // the journal has its first step only, and the flag is left behind.
    int writes = 0;
    ASSERT_TRUE(
        held->RunUntil([&](const Syscall& call) { return WritesDb(call) && ++writes == 2; }));
    held->Signal(SIGKILL);
    EXPECT_EQ(held->Finish(), -1);
    ASSERT_EQ(ReadBytes(Db()).size(), original.size() + 413 * 2535);
    ASSERT_TRUE(Exists(Flag()));
    EXPECT_EQ(ReadText(host() + "/KBLUNDO.DAT").find("size-after="), std::string::npos);

    const auto refused = test::RunProgram(KBL_IMPORT_PROGRAM, Args({"--undo", "-y"}));
    EXPECT_EQ(refused.exitCode, 75);
    EXPECT_EQ(refused.err.rfind("Error: KOBRAN/KOBCON/KOBLDR is busy in another task!\n", 0), 0u);
    const auto removed = test::RunProgram(KBL_IMPORT_PROGRAM, Args({"--remove-busy-flag", "-y"}));
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    const auto undone = test::RunProgram(KBL_IMPORT_PROGRAM, Args({"--undo", "-y"}));
    EXPECT_EQ(undone.exitCode, 0) << undone.err;
    EXPECT_EQ(undone.out, "Undo complete. Removed areas: 413\n");
    EXPECT_EQ(ReadBytes(Db()), original);
    EXPECT_FALSE(Exists(Flag()));
    EXPECT_FALSE(Exists(host() + "/KBLUNDO.DAT"));
}

} // namespace
} // namespace kbl
