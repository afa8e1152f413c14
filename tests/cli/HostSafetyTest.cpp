// What sysops do to a running kbl-import, done for real: signals at chosen moments, closed
// standard descriptors, lists and databases that are no regular files, output nobody takes,
// a flag deleted under a run, a host directory renamed under it. Each moment is exact: the
// program is held at the system call that makes it (HeldProgram).

#include "Messages.h"
#include "UndoJournal.h"
#include "support/AreaList.h"
#include "support/ExpectedRecord.h"
#include "support/HeldProgram.h"
#include "support/Spawn.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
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

    // The database of two old areas and an index, and no journal, as before each run.
    void Reset() {
        std::filesystem::remove(Flag());
        std::filesystem::remove(host() + "/KBLUNDO.DAT");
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
        std::size_t fewest; // new records in the file afterwards, at least
        std::size_t most;   // and at most
        bool indexRemains;
        bool secondSignalAtSync = false; // another signal while the clean-up syncs
    };
    // The first write to the database is the first 413 records (about 1 MiB), handed to the
    // writing thread once the line after them is read. The reading goes on meanwhile, up to the
    // next batch's end, where it waits for that write: the run stops behind a line in between.
    const Case cases[] = {
        {Moment::CheckPass, 0, 0, true},
        {Moment::Appends, 414, 827, false},
        {Moment::Sync, kAreas, kAreas, false},
        {Moment::Appends, 414, 827, false, true},
    };
    // What the run says when it stopped behind `written` lines, each a new area (the line
    // number plain, the count grouped).
    const auto interrupted = [](std::size_t written) -> std::string {
        if (written == 0) {
            return "Import interrupted: nothing was written.\n";
        }
        const std::string count = written == 1000 ? "1,000" : std::to_string(written);
        return "Import interrupted at line " + std::to_string(written) + ": " + count +
               " new areas written.\n";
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
            const std::size_t written = (ReadBytes(Db()).size() - original.size()) / 2535;
            EXPECT_GE(written, c.fewest);
            EXPECT_LE(written, c.most);
            EXPECT_EQ(ReadText(Err()), interrupted(written));
            ExpectWholePrefixOf(reference, written);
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
    EXPECT_FALSE(Exists(Index())); // the first run removed it before its first record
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

// A DOS program under an emulator takes neither the flag nor the lock. Whatever it does to the
// database's end while an import appends (appends a record, cuts the file, puts another file
// in its place), its bytes are never covered, the import writes nothing more and says so, and
// the journal holds exactly the records written before.
TEST_F(HostSafetyTest, AnotherProgramsChangeOfTheDatabaseStopsTheAppends) {
    const auto reference = Reference();
    const std::vector<std::uint8_t> theirs = test::Database({"FOREIGN"});
    std::vector<std::uint8_t> withTheirs = original;
    withTheirs.insert(withTheirs.end(), theirs.begin(), theirs.end());
    std::vector<std::uint8_t> oursThenTheirs(reference.begin(),
                                             reference.begin() + original.size() + 413 * 2535);
    oursThenTheirs.insert(oursThenTheirs.end(), theirs.begin(), theirs.end());
    enum class Change { Append, Cut, Replace };
    enum class Moment { BeforeTheCheck, AtTheWrite };
    struct Case {
        Change change;
        Moment moment;
        std::vector<std::uint8_t> after;
    };
    const Case cases[] = {
        {Change::Append, Moment::BeforeTheCheck, oursThenTheirs},
        {Change::Append, Moment::AtTheWrite, oursThenTheirs},
        {Change::Cut, Moment::BeforeTheCheck, original},
        {Change::Cut, Moment::AtTheWrite, original},
        {Change::Replace, Moment::BeforeTheCheck, withTheirs},
        {Change::Replace, Moment::AtTheWrite, withTheirs},
    };
    auto statsDb = [&](const Syscall& call) {
        return (call.number == SYS_fstat || call.number == SYS_newfstatat ||
                call.number == SYS_statx) &&
               call.File() == test::RealPath(Db());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "change " << static_cast<int>(c.change) << ", moment "
                                          << static_cast<int>(c.moment));
        Reset();
        auto held = Hold(Args({"-y", List()}), Collect());
        if (!held) {
            GTEST_SKIP() << kNoTracing;
        }
        // After the first batch of 413: either the look at the file's end before the second
        // write (the one after the first write's own look), or that write itself.
        int writes = 0;
        int looks = 0;
        ASSERT_TRUE(held->RunUntil([&](const Syscall& call) {
            writes += WritesDb(call) ? 1 : 0;
            if (c.moment == Moment::AtTheWrite) {
                return writes == 2;
            }
            return writes == 1 && statsDb(call) && ++looks == 2;
        }));
        switch (c.change) {
        case Change::Append: {
            const int fd = ::open(Db().c_str(), O_WRONLY | O_APPEND);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, theirs.data(), theirs.size()),
                      static_cast<ssize_t>(theirs.size()));
            ::close(fd);
            break;
        }
        case Change::Cut:
            ASSERT_EQ(::truncate(Db().c_str(), static_cast<off_t>(original.size())), 0);
            break;
        case Change::Replace:
            test::WriteBytes(dir / "new.kbn", withTheirs);
            std::filesystem::rename(dir / "new.kbn", Db());
            break;
        }
        EXPECT_EQ(held->Finish(), 1);
        EXPECT_EQ(ReadText(Out()), "Import complete. New areas: 413, existing areas: 0\n");
        EXPECT_EQ(ReadText(Err()), "Error: FAREAS.KBN was changed by another program during the "
                                   "import; 413 new areas were written before it.\n" +
                                       Db() + "\n");
        EXPECT_EQ(ReadBytes(Db()), c.after);
        EXPECT_FALSE(Exists(Index()));
        EXPECT_FALSE(Exists(Flag()));
        const std::string journal = ReadText(host() + "/KBLUNDO.DAT");
        EXPECT_NE(journal.find("\nareas-added=413\n"), std::string::npos) << journal;
    }
}

// Killed just after its cut, before the sync: the journal and the flag are left (the index
// went before the cut).
// Once the flag is removed, the next undo finishes what that one started.
TEST_F(HostSafetyTest, AnUndoKilledAfterItsCutIsFinishedByTheNext) {
    ASSERT_EQ(test::RunProgram(KBL_IMPORT_PROGRAM, Args({"-y", List()})).exitCode, 0);
    WriteText(Index(), "index");
    auto held = HeldProgram::Start(KBL_IMPORT_PROGRAM, Args({"--undo", "-y"}), Collect());
    if (!held) {
        GTEST_SKIP() << kNoTracing;
    }
    ASSERT_TRUE(held->RunUntil([&](const Syscall& call) { return SyncsDb(call); }));
    held->Signal(SIGKILL);
    EXPECT_EQ(held->Finish(), -1);
    EXPECT_EQ(ReadBytes(Db()), original);
    ASSERT_TRUE(Exists(Flag()));
    ASSERT_FALSE(Exists(Index()));
    ASSERT_TRUE(Exists(host() + "/KBLUNDO.DAT"));

    const auto removed = test::RunProgram(KBL_IMPORT_PROGRAM, Args({"--remove-busy-flag", "-y"}));
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    const auto finished = test::RunProgram(KBL_IMPORT_PROGRAM, Args({"--undo", "-y"}));
    EXPECT_EQ(finished.exitCode, 0) << finished.err;
    EXPECT_EQ(finished.out, "Undo complete. Removed areas: 0 (the areas were already removed; "
                            "the rest is done now).\n");
    EXPECT_EQ(ReadBytes(Db()), original);
    EXPECT_FALSE(Exists(Index()));
    EXPECT_FALSE(Exists(Flag()));
    EXPECT_FALSE(Exists(host() + "/KBLUNDO.DAT"));
}

// A stop before the cut changes nothing and says so; once the cut has begun, the undo is
// finished and says what it did, and only then the program ends as the signal asks.
TEST_F(HostSafetyTest, SignalsDuringUndoEitherChangeNothingOrLetItFinish) {
    enum class Moment { Proof, BeforeTheCut, Cut };
    struct Case {
        Moment moment;
        bool undone;
    };
    const Case cases[] = {
        {Moment::Proof, false}, {Moment::BeforeTheCut, false}, {Moment::Cut, true}};
    for (const int signal : {SIGINT, SIGTERM}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "signal " << signal << ", moment " << static_cast<int>(c.moment));
            Reset();
            ASSERT_EQ(test::RunProgram(KBL_IMPORT_PROGRAM, Args({"-y", List()})).exitCode, 0);
            const auto imported = ReadBytes(Db());
            const std::string journal = ReadText(host() + "/KBLUNDO.DAT");
            auto held = Hold(Args({"--undo", "-y"}), Collect());
            if (!held) {
                GTEST_SKIP() << kNoTracing;
            }
            ASSERT_TRUE(held->RunUntil([&](const Syscall& call) {
                if (call.File() != test::RealPath(Db())) {
                    return false;
                }
                switch (c.moment) {
                case Moment::Proof:
                    return call.number == SYS_read;
                case Moment::BeforeTheCut:
                    return call.number == SYS_fcntl; // the lock taken for the cut
                case Moment::Cut:
                    return call.number == SYS_ftruncate;
                }
                return false;
            }));
            held->Signal(signal);
            EXPECT_EQ(held->Finish(), 128 + signal);
            if (c.undone) {
                EXPECT_EQ(ReadText(Out()), "Undo complete. Removed areas: 1,000\n");
                EXPECT_EQ(ReadText(Err()), "");
                EXPECT_EQ(ReadBytes(Db()), original);
                EXPECT_FALSE(Exists(host() + "/KBLUNDO.DAT"));
            } else {
                EXPECT_EQ(ReadText(Out()), "");
                EXPECT_EQ(ReadText(Err()), "Undo interrupted: nothing was changed.\n");
                EXPECT_EQ(ReadBytes(Db()), imported);
                EXPECT_EQ(ReadText(host() + "/KBLUNDO.DAT"), journal);
            }
            EXPECT_FALSE(Exists(Flag()));
        }
    }
}

// The flag is never there empty or unlocked: it is written under a temporary name and linked
// into place whole. A run that starts meanwhile finds the one in the making held and is busy.
TEST_F(HostSafetyTest, TheFlagIsLinkedIntoPlaceWhole) {
    const auto reference = Reference();
    auto held = Hold(Args({"-y", List()}), Collect());
    if (!held) {
        GTEST_SKIP() << kNoTracing;
    }
    ASSERT_TRUE(held->RunUntil([](const Syscall& call) { return call.number == SYS_linkat; }));
    EXPECT_FALSE(Exists(Flag()));
    EXPECT_EQ(ReadText(host() + "/KBLBSY.TMP"), "Written by KOBLDR\r\n");
    const auto second = test::RunProgram(KBL_IMPORT_PROGRAM, Args({"-y", List()}));
    EXPECT_EQ(second.exitCode, 75);
    EXPECT_EQ(second.err, "Error: KOBRAN/KOBCON/KOBLDR is busy in another task!\n" +
                              std::string(kBusyFlagInTheMaking) + "\n");
    EXPECT_TRUE(Exists(host() + "/KBLBSY.TMP"));
    EXPECT_EQ(held->Finish(), 0);
    EXPECT_EQ(ReadBytes(Db()), reference);
    EXPECT_FALSE(Exists(Flag()));
    EXPECT_FALSE(Exists(host() + "/KBLBSY.TMP"));

    // One a run that died left behind goes at the next run.
    Reset();
    WriteText(host() + "/KBLBSY.TMP", "Written by KOBLDR\r\n");
    EXPECT_EQ(test::RunProgram(KBL_IMPORT_PROGRAM, Args({"-y", List()})).exitCode, 0);
    EXPECT_FALSE(Exists(host() + "/KBLBSY.TMP"));

    // An empty one may be a run's that has just made it and not locked it yet: it is respected,
    // and said, until it is older than making a flag can take.
    Reset();
    WriteText(host() + "/KBLBSY.TMP", "");
    const auto young = test::RunProgram(KBL_IMPORT_PROGRAM, Args({"-y", List()}));
    EXPECT_EQ(young.exitCode, 75);
    EXPECT_EQ(young.err, "Error: KOBRAN/KOBCON/KOBLDR is busy in another task!\n" +
                             std::string(kBusyFlagInTheMaking) + "\n");
    std::filesystem::last_write_time(host() + "/KBLBSY.TMP",
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::minutes(2));
    EXPECT_EQ(test::RunProgram(KBL_IMPORT_PROGRAM, Args({"-y", List()})).exitCode, 0);
    EXPECT_FALSE(Exists(host() + "/KBLBSY.TMP"));
}

// Stalled between its look at the flag and the removal, the remover must not take away a flag
// that was put there meanwhile.
TEST_F(HostSafetyTest, AFlagPutThereWhileTheRemoverStalledStays) {
    WriteText(Flag(), "Written by KOBLDR\r\n");
    auto held = Hold(Args({"--remove-busy-flag", "-y"}), Collect());
    if (!held) {
        GTEST_SKIP() << kNoTracing;
    }
    // The second look at the flag, after the question.
    int looks = 0;
    ASSERT_TRUE(held->RunUntil([&](const Syscall& call) {
        return call.number == SYS_fcntl && call.File() == test::RealPath(Flag()) && ++looks == 2;
    }));
    WriteText(dir / "new.bsy", "Written by KOBLDR\r\n");
    std::filesystem::rename(dir / "new.bsy", Flag());
    EXPECT_EQ(held->Finish(), 1);
    EXPECT_EQ(ReadText(Err()),
              "Error: KOBRAN.BSY changed in the meantime; it was left as it is.\n");
    EXPECT_TRUE(Exists(Flag()));
}

// Killed while it makes the new areas' directories: the journal named them before, so undo
// takes away those that were made.
TEST_F(HostSafetyTest, DirectoriesOfAnImportKilledWhileMakingThemAreUndone) {
    WriteText(dir / "dirs.txt", "A;;FILES\\A;\r\nB;;FILES\\B;\r\n");
    auto held = Hold(Args({"-y", "--create-dirs", dir / "dirs.txt"}), Collect());
    if (!held) {
        GTEST_SKIP() << kNoTracing;
    }
    int made = 0;
    ASSERT_TRUE(held->RunUntil(
        [&](const Syscall& call) { return call.number == SYS_mkdirat && ++made == 2; }));
    held->Signal(SIGKILL);
    EXPECT_EQ(held->Finish(), -1);
    ASSERT_TRUE(std::filesystem::is_directory(host() + "/FILES"));
    ASSERT_FALSE(Exists(host() + "/FILES/A"));

    const auto removed = test::RunProgram(KBL_IMPORT_PROGRAM, Args({"--remove-busy-flag", "-y"}));
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    const auto undone = test::RunProgram(KBL_IMPORT_PROGRAM, Args({"--undo", "-y"}));
    EXPECT_EQ(undone.exitCode, 0) << undone.err;
    EXPECT_EQ(undone.out, "Undo complete. Removed areas: 2\n");
    EXPECT_EQ(ReadBytes(Db()), original);
    EXPECT_FALSE(Exists(host() + "/FILES"));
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
    EXPECT_FALSE(Exists(Index())); // gone before the first record, with the journal's first step
    const auto removed = test::RunProgram(KBL_IMPORT_PROGRAM, Args({"--remove-busy-flag", "-y"}));
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_FALSE(Exists(Index()));
    const auto undone = test::RunProgram(KBL_IMPORT_PROGRAM, Args({"--undo", "-y"}));
    EXPECT_EQ(undone.exitCode, 0) << undone.err;
    EXPECT_EQ(undone.out, "Undo complete. Removed areas: 413\n");
    EXPECT_EQ(ReadBytes(Db()), original);
    EXPECT_FALSE(Exists(Flag()));
    EXPECT_FALSE(Exists(host() + "/KBLUNDO.DAT"));
}

// The journal as it says what was imported, its times left out: two runs of the same steps
// give the same. Nothing when there is none; an untrusted one fails the test.
std::optional<UndoHistory> JournalShape(const std::string& path) {
    if (!Exists(path)) {
        return std::nullopt;
    }
    auto history = ParseHistory(ReadText(path));
    EXPECT_TRUE(history) << ReadText(path);
    if (history) {
        for (UndoJournal& entry : history->entries) {
            entry.start.time.clear();
        }
    }
    return history;
}

// Killed at each of its system calls on the journal (its reads, the temporary file's create,
// writes, sync and close, the rename, the directory's sync, a removal), an import or an undo
// leaves the database and the journal each as they were before the run or after it (an
// import's journal may hold its first step: the records are not yet there, or not yet
// named). The undos that follow take every import back to the original bytes.
TEST_F(HostSafetyTest, AKillAtEveryJournalCallLeavesEachBeforeOrAfter) {
    const std::string first = dir / "first.txt";
    const std::string second = dir / "second.txt";
    WriteText(first, test::AreaList(2, 100));
    WriteText(second, test::AreaList(2, 200));
    const std::string journal = host() + "/KBLUNDO.DAT";
    const auto onJournal = [](const std::string& name) {
        return name.find("KBLUNDO.") != std::string::npos;
    };
    const auto journalCall = [&](const Syscall& call) {
        if (onJournal(call.File())) {
            return true; // read, write, fsync or close of the journal or its temporary file
        }
        switch (call.number) {
        case SYS_openat:
        case SYS_unlinkat:
        case SYS_renameat:
        case SYS_renameat2:
            return onJournal(call.SecondText());
        case SYS_fsync:
        case SYS_fdatasync:
            return call.File() == test::RealPath(host());
        default:
            return false;
        }
    };
    const auto run = [&](const std::vector<std::string>& rest) {
        const auto r = test::RunProgram(KBL_IMPORT_PROGRAM, Args(rest));
        EXPECT_EQ(r.exitCode, 0) << r.err;
    };
    struct Moment {
        std::vector<std::uint8_t> db;
        std::optional<UndoHistory> journal;
    };
    const auto now = [&] { return Moment{ReadBytes(Db()), JournalShape(journal)}; };
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> before; // the runs that set it up
        std::vector<std::string> killed;
    };
    const Case cases[] = {
        {"an import", {{"-y", first}}, {"-y", second}},
        {"an undo", {{"-y", first}, {"-y", second}}, {"--undo", "-y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto setUp = [&] {
            Reset();
            for (const auto& args : c.before) {
                run(args);
            }
        };
        setUp();
        const Moment before = now();
        run(c.killed);
        const Moment after = now();
        int calls = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(::testing::Message() << "killed at journal call " << n);
            setUp();
            auto held = Hold(Args(c.killed), Collect());
            if (!held) {
                GTEST_SKIP() << kNoTracing;
            }
            int seen = 0;
            if (!held->RunUntil(
                    [&](const Syscall& call) { return journalCall(call) && ++seen == n; })) {
                // Ran to its end while watched: past the last journal call. Its status is not
                // looked at, as a sanitizer's leak check cannot run under a tracer.
                (void)held->Finish();
                break;
            }
            calls = n;
            held->Signal(SIGKILL);
            EXPECT_EQ(held->Finish(), -1);
            const Moment killed = now();
            EXPECT_TRUE(killed.db == before.db || killed.db == after.db);
            std::optional<UndoHistory> firstStep = after.journal;
            if (firstStep && c.killed.front() == "-y") {
                firstStep->entries.front().end.reset();
            }
            EXPECT_TRUE(killed.journal == before.journal || killed.journal == after.journal ||
                        killed.journal == firstStep);
            std::filesystem::remove(Flag()); // what a killed run leaves
            for (int undo = 0; undo < 3 && Exists(journal); ++undo) {
                run({"--undo", "-y"});
            }
            EXPECT_EQ(ReadBytes(Db()), original);
            EXPECT_FALSE(Exists(journal));
        }
        EXPECT_GT(calls, 3); // the sweep met the journal's steps
    }
}

} // namespace
} // namespace kbl
