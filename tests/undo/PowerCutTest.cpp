// Every state a power cut can leave the host directory in during an import, an undo and a busy
// flag's removal, each followed by what a sysop does next: the flag's removal when one is
// there, an undo, another program's append, the same import again.

#include "BusyFlagRemoval.h"
#include "ImportRun.h"
#include "UndoRun.h"
#include "support/AreaList.h"
#include "support/CrashRecorder.h"
#include "support/ExpectedRecord.h"
#include "support/HostFixture.h"
#include "support/Recorders.h"
#include "support/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kbl {
namespace {

using test::CrashRule;
using test::DiskState;

constexpr std::size_t kRecord = 2535;
const std::string kFlag = "KOBRAN.BSY";
const std::string kDatabase = "FAREAS.KBN";
const std::string kIndex = "FAREAS.IDX";
const std::string kJournal = "KBLUNDO.DAT";

enum class Recorded { Import, Undo, FlagRemoval };

struct CrashCase {
    const char* name;
    Recorded run;
    bool journal;
    bool createDirs;
    int moreAreas = 0; // enough make the import write its records in more than one write
};

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Databases are compared by their records' tags: a mismatch then says what differs.
std::string Tags(const std::string& database) {
    std::string tags = std::to_string(database.size()) + " bytes:";
    for (std::size_t at = 0; at < database.size(); at += kRecord) {
        const auto length = static_cast<unsigned char>(database[at]);
        tags += " " + (length == 0 ? std::string("(zeros)") : database.substr(at + 1, length));
    }
    return tags;
}

bool Has(const DiskState& state, const std::string& name) {
    return state.count(name) != 0;
}

// The records but those of zeros, in byte order: what a database holds when no journal says
// where a cut import's records went.
std::vector<std::string> RecordsKept(const std::string& database) {
    std::vector<std::string> kept;
    for (std::size_t at = 0; at + kRecord <= database.size(); at += kRecord) {
        std::string record = database.substr(at, kRecord);
        if (record.find_first_not_of('\0') != std::string::npos) {
            kept.push_back(std::move(record));
        }
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

class Host {
public:
    explicit Host(int moreAreas)
        : recorder(SystemFileSystem(), dir / "host"), resolver(recorder, {{'C', dir / "c"}}),
          host(resolver, dir / "host/"), context{charset, host, boxes, progress, stop} {
        std::filesystem::create_directories(dir / "host");
        std::filesystem::create_directories(dir / "c");
        test::WriteText(dir / "areas.txt", "NEW1;New one;c:\\files\\new1;1\r\n"
                                           "OLD1;Old again;c:\\files\\old1;1\r\n"
                                           "NEW2;New two;c:\\files\\new2;1\r\n"
                                           "NEW3;New three;c:\\files\\new3;1\r\n" +
                                               test::AreaList(moreAreas));
    }

    std::string HostPath() const { return dir / "host"; }
    DiskState Now() const { return test::ReadState(HostPath()); }
    std::string Database() const { return Now()[kDatabase]; }

    RunOutcome Import(bool journal, bool createDirs) {
        RunRequest request = test::Request(dir / "areas.txt");
        request.keepJournal = journal;
        request.createDirectories = createDirs;
        return ImportRun(context, request);
    }
    Outcome Undo() { return UndoRun(context, UndoRequest{}); }
    Outcome RemoveFlag() { return RemoveBusyFlagRun(context, ForeignFlag::Keep); }

    test::TempDir dir;
    Charset charset{CodePagePair{1252, 437}};
    test::CrashRecorder recorder;
    PathResolver resolver;
    HostDirectory host;
    test::RecordingBoxes boxes;
    test::RecordingProgress progress;
    test::ScriptedStop stop;
    ImportContext context;
};

// What a state's database may be, and what its index may describe.
struct Expected {
    std::string original;               // before the import in question
    std::string imported;               // once it is complete
    std::optional<std::string> indexed; // the database the index there describes
};

class PowerCutTest : public ::testing::TestWithParam<CrashCase> {
public:
    void SetUp() override {
        test::WriteBytes(h.dir / "host/FAREAS.KBN", test::Database({"OLD1", "OLD2"}));
        test::WriteText(h.dir / "host/FAREAS.IDX", "index of the two old areas");
        expected.original = h.Database();
        expected.indexed = expected.original;
    }

    // Runs the case's command with the recorder on; the states it can leave, by rule.
    void Record() {
        const CrashCase& c = GetParam();
        if (c.run == Recorded::Import) {
            h.recorder.Start();
            ASSERT_TRUE(h.Import(c.journal, c.createDirs).Succeeded()) << Shown();
            expected.imported = h.Database();
            return;
        }
        const DiskState before = h.Now();
        h.recorder.Start();
        ASSERT_TRUE(h.Import(c.journal, c.createDirs).Succeeded()) << Shown();
        expected.imported = h.Database();
        if (c.run == Recorded::Undo) {
            test::WriteText(h.dir / "host/FAREAS.IDX", "index the host rebuilt");
            expected.indexed = expected.imported;
        } else {
            // What a run killed between taking the flag and its first record left, beside an
            // index an earlier version kept until after the records.
            test::WriteState(h.HostPath(), KilledBeforeFirstRecord(before));
            test::WriteText(h.dir / "host/FAREAS.IDX", "index the host rebuilt");
            expected.indexed.reset();
        }
        h.recorder.Start();
        const Outcome done = c.run == Recorded::Undo ? h.Undo() : h.RemoveFlag();
        ASSERT_TRUE(done.Succeeded()) << Shown();
    }

    // The last state of the logged import with the flag held and nothing appended yet.
    DiskState KilledBeforeFirstRecord(const DiskState& before) const {
        DiskState last = before;
        for (const DiskState& state :
             test::CrashStates(h.recorder.start(), h.recorder.log(), CrashRule::Ordered)) {
            if (Has(state, kFlag) && state.at(kDatabase) == expected.original &&
                Has(state, kJournal) == GetParam().journal) {
                last = state;
            }
        }
        return last;
    }

    std::string Shown() const {
        std::string all;
        for (const std::string& line : h.boxes.shown) {
            all += line + "\n";
        }
        return all;
    }

    void CheckLeft(const DiskState& state) {
        const std::string& database = state.at(kDatabase);
        ASSERT_EQ(Tags(database.substr(0, expected.original.size())), Tags(expected.original));
        if (!Has(state, kFlag)) {
            EXPECT_TRUE(database == expected.original || database == expected.imported)
                << "records incomplete without a flag: " << Tags(database);
            CheckIndex(state);
        }
    }

    void CheckIndex(const DiskState& state) {
        if (Has(state, kIndex)) {
            EXPECT_TRUE(expected.indexed && state.at(kDatabase) == *expected.indexed)
                << "an index beside records it does not describe";
        }
    }

    // The sysop's next steps, from the state on the disk.
    void FollowUp(const DiskState& state) {
        const CrashCase& c = GetParam();
        test::WriteState(h.HostPath(), state);
        h.boxes.shown.clear();
        h.boxes.details.clear();
        if (Has(state, kFlag)) {
            ASSERT_TRUE(h.RemoveFlag().Succeeded()) << Shown();
            const DiskState now = h.Now();
            EXPECT_FALSE(Has(now, kFlag));
            EXPECT_EQ(Tags(now.at(kDatabase)), Tags(state.at(kDatabase)));
            CheckIndex(now);
            // The host rebuilds the index: it goes with any flag, and the message says so.
            const std::string said = h.boxes.details.empty() ? "" : h.boxes.details.back();
            EXPECT_EQ(said.find("\nFAREAS.IDX removed too: the host rebuilds it.") !=
                          std::string::npos,
                      Has(state, kIndex))
                << said;
        }
        const std::string beforeUndo = h.Database();
        const Outcome undone = h.Undo();
        const std::string afterUndo = h.Database();
        EXPECT_EQ(undone.failure() == Failure::UndoRefused, false) << Shown();
        if (c.journal) {
            EXPECT_EQ(Tags(afterUndo), Tags(expected.original)) << Shown();
        } else {
            EXPECT_EQ(Tags(afterUndo), Tags(beforeUndo)) << Shown();
        }
        EXPECT_FALSE(Has(h.Now(), "KBLUNDO.TMP"));
        CheckIndex(h.Now());
        if (c.journal) {
            ForeignAppend();
        }
        h.boxes.shown.clear();
        ASSERT_TRUE(h.Import(c.journal, c.createDirs).Succeeded()) << Shown();
        const std::string reimported = h.Database();
        ASSERT_EQ(reimported.size() % kRecord, 0u);
        if (c.journal) {
            EXPECT_EQ(Tags(reimported), Tags(expected.imported));
        } else {
            EXPECT_TRUE(RecordsKept(reimported) == RecordsKept(expected.imported))
                << Tags(reimported);
        }
    }

    // Another program appends an area the list names: no journal may take it for this
    // system's.
    void ForeignAppend() {
        const std::string foreign = Text(test::Database({"NEW2"}));
        test::WriteText(h.dir / "host/FAREAS.KBN", expected.original + foreign);
        h.boxes.shown.clear();
        (void)h.Undo();
        EXPECT_EQ(Tags(h.Database()), Tags(expected.original + foreign)) << Shown();
        test::WriteText(h.dir / "host/FAREAS.KBN", expected.original);
    }

    void CheckAll(CrashRule rule) {
        const auto states = test::CrashStates(h.recorder.start(), h.recorder.log(), rule);
        ASSERT_FALSE(states.empty());
        for (std::size_t i = 0; i < states.size(); ++i) {
            SCOPED_TRACE("state " + std::to_string(i) + " of " + std::to_string(states.size()) +
                         ": " + Describe(states[i]));
            CheckLeft(states[i]);
            FollowUp(states[i]);
            if (HasFailure()) {
                return;
            }
        }
    }

    std::string Describe(const DiskState& state) const {
        std::string said;
        for (const auto& [name, bytes] : state) {
            said += name + "(" + std::to_string(bytes.size()) + ") ";
        }
        return said;
    }

    Host h{GetParam().moreAreas};
    Expected expected;
};

// A cut just after the run said it was done: the host finds what it was told.
TEST_P(PowerCutTest, WhatTheRunLeftIsOnTheDiskOnceItEnds) {
    Record();
    ASSERT_FALSE(HasFatalFailure());
    const DiskState durable = test::DurableState(h.recorder.start(), h.recorder.log());
    const DiskState now = h.Now();
    EXPECT_EQ(Describe(durable), Describe(now));
    EXPECT_TRUE(durable == now);
}

TEST_P(PowerCutTest, EveryStateInOrderLeavesTheHostSoundAndRecoverable) {
    Record();
    ASSERT_FALSE(HasFatalFailure());
    CheckAll(CrashRule::Ordered);
}

TEST_P(PowerCutTest, EveryStateWithUnsyncedChangesLostLeavesTheHostSoundAndRecoverable) {
    Record();
    ASSERT_FALSE(HasFatalFailure());
    CheckAll(CrashRule::Unsynced);
}

const CrashCase kCases[] = {
    {"Import", Recorded::Import, true, false},
    {"ImportNoJournal", Recorded::Import, false, false},
    {"ImportInTwoWrites", Recorded::Import, true, false, 420},
    {"ImportNoJournalInTwoWrites", Recorded::Import, false, false, 420},
    {"ImportMakingDirectories", Recorded::Import, true, true},
    {"ImportNoJournalMakingDirectories", Recorded::Import, false, true},
    {"Undo", Recorded::Undo, true, false},
    {"UndoOfDirectoriesMade", Recorded::Undo, true, true},
    {"FlagRemoval", Recorded::FlagRemoval, true, false},
    {"FlagRemovalNoJournal", Recorded::FlagRemoval, false, false},
};

INSTANTIATE_TEST_SUITE_P(Runs, PowerCutTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kbl
