#include "AreaDatabase.h"

#include "support/ExpectedRecord.h"
#include "support/FaultyFileSystem.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kbl {
namespace {

using test::Database;
using test::ReadBytes;
using test::TagOnlyRecord;
using test::WriteBytes;

AreaRecord Tagged(const std::string& tag) {
    AreaRecord r;
    r.SetString(record::kTag, tag);
    return r;
}

class AreaDatabaseTest : public ::testing::Test {
protected:
    static constexpr const char* kName = "FAREAS.KBN";
    std::string path() const { return dir / kName; }
    test::TempDir dir;
    Charset charset{{1252, 437}};
    test::FaultyFileSystem fs{SystemFileSystem()};
    std::unique_ptr<Directory> directory = fs.OpenDirectory(dir.str());
};

TEST_F(AreaDatabaseTest, LooksUpEveryRecordFromIndexZeroWhateverTheSize) {
    struct Case {
        std::vector<std::string> stored;
        std::string looked;
        Lookup answer;
    };
    const Case cases[] = {
        {{}, "ABC", Lookup::New},
        {{"ABC"}, "ABC", Lookup::Exists}, // one record: record 0 counts too
        {{"ABC", "X", "Y"}, "ABC", Lookup::Exists},
        {{"X", "Y", "ABC"}, "ABC", Lookup::Exists},
        {{"abc"}, "ABC", Lookup::Exists}, // the stored tag is upper-cased
        {{"ABC"}, "abc", Lookup::Exists}, // and so is the one looked up
        {{"ABC"}, "AB", Lookup::New},
        {{"ABC "}, "ABC", Lookup::New}, // equal length and characters
        {{"\x81"
          "BER"},
         "\x9A"
         "BER",
         Lookup::Exists}, // DOS rules: u umlaut matches U umlaut
        {{"\x9A"
          "BER"},
         "\x8A"
         "BER",
         Lookup::New},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.looked);
        WriteBytes(path(), Database(c.stored));
        AreaDatabase db(charset);
        ASSERT_EQ(db.Open(*directory, kName), DbStatus::Ok);
        EXPECT_EQ(db.Find(c.looked), c.answer);
        EXPECT_EQ(db.existingRecords(), c.stored.size());
    }
}

TEST_F(AreaDatabaseTest, AppendsBehindTheLastWholeRecordAndFindsWhatItAppended) {
    auto bytes = Database({"OLD"});
    bytes.resize(bytes.size() + 100, 0xEE); // a partial record left by someone else
    WriteBytes(path(), bytes);
    {
        AreaDatabase db(charset);
        ASSERT_EQ(db.Open(*directory, kName), DbStatus::Ok);
        EXPECT_EQ(db.existingRecords(), 1u);
        ASSERT_EQ(db.Append(Tagged("NEW")), DbStatus::Ok);
        EXPECT_EQ(db.Find("NEW"), Lookup::Exists);
        ASSERT_EQ(db.Close(), DbStatus::Ok);
        EXPECT_EQ(db.appendedRecords(), 1u);
    }
    EXPECT_EQ(ReadBytes(path()), Database({"OLD", "NEW"}));
}

TEST_F(AreaDatabaseTest, OnlyCloseWritesWhatIsQueued) {
    WriteBytes(path(), Database({"OLD"}));
    {
        AreaDatabase db(charset);
        ASSERT_EQ(db.Open(*directory, kName), DbStatus::Ok);
        ASSERT_EQ(db.Append(Tagged("NEW")), DbStatus::Ok);
    } // released unclosed: a write here could fail with no one to tell
    EXPECT_EQ(ReadBytes(path()), Database({"OLD"}));
    EXPECT_EQ(fs.openFiles, 0);
}

TEST_F(AreaDatabaseTest, OpenFailuresAreTold) {
    AreaDatabase missing(charset);
    EXPECT_EQ(missing.Open(*directory, "NONE.KBN"), DbStatus::OpenFailed);

    WriteBytes(path(), Database({"A", "B", "C"}));
    fs.faults.readBudget = 2535 + 10;
    AreaDatabase unreadable(charset);
    EXPECT_EQ(unreadable.Open(*directory, kName), DbStatus::ReadFailed);
    EXPECT_FALSE(unreadable.isOpen());
    EXPECT_EQ(fs.openFiles, 0);

    fs.faults = {};
    fs.faults.failSize = true; // the record count cannot be known
    AreaDatabase sizeless(charset);
    EXPECT_EQ(sizeless.Open(*directory, kName), DbStatus::ReadFailed);
    EXPECT_EQ(fs.openFiles, 0);
}

// From the host directory the area file is found under any spelling of its DOS name, and the
// entry opened is the one the journal records.
TEST_F(AreaDatabaseTest, TheHostsAreaFileIsFoundByItsDosName) {
    const OpenedHostDirectory host(fs.OpenDirectory(dir.str()), dir.str());
    AreaDatabase none(charset);
    EXPECT_EQ(none.Open(host, AreaDatabase::Mode::ReadOnly), DbStatus::OpenFailed);
    EXPECT_FALSE(none.isOpen());

    WriteBytes(dir / "fareas.kbn", Database({"OLD"}));
    AreaDatabase db(charset);
    ASSERT_EQ(db.Open(host, AreaDatabase::Mode::ReadOnly), DbStatus::Ok);
    EXPECT_EQ(db.entry(), "fareas.kbn");
    EXPECT_EQ(db.existingRecords(), 1U);
    EXPECT_EQ(db.Find("OLD"), Lookup::Exists);
    EXPECT_EQ(db.Close(), DbStatus::Ok);
}

TEST_F(AreaDatabaseTest, MoreRecordsThanACountHoldsAreRefusedUnread) {
    // Sparse: a size that claims 2^31 records, one more than a count holds.
    WriteBytes(path(), {});
    if (::truncate(path().c_str(), static_cast<off_t>((AreaDatabase::kMaxRecords + 1) * 2535)) !=
        0) {
        GTEST_SKIP() << "this file system has no room for a file that size, even sparse";
    }
    for (const auto mode : {AreaDatabase::Mode::ReadWrite, AreaDatabase::Mode::ReadOnly}) {
        AreaDatabase db(charset);
        EXPECT_EQ(db.Open(*directory, kName, mode), DbStatus::ReadFailed);
        EXPECT_FALSE(db.isOpen());
    }
    EXPECT_EQ(ReadAreaRecords(*directory, kName, [](const AreaRecord&) {}), DbStatus::ReadFailed);
    EXPECT_EQ(fs.openFiles, 0);
}

TEST_F(AreaDatabaseTest, AnotherWritersLockMakesItBusyButNotForReading) {
    WriteBytes(path(), Database({"OLD"}));
    auto other = SystemFileSystem().OpenReadWrite(path());
    ASSERT_EQ(other->LockExclusive(), LockStatus::Locked);
    AreaDatabase writer(charset);
    EXPECT_EQ(writer.Open(*directory, kName), DbStatus::Busy);
    EXPECT_FALSE(writer.isOpen());
    AreaDatabase reader(charset);
    EXPECT_EQ(reader.Open(*directory, kName, AreaDatabase::Mode::ReadOnly), DbStatus::Ok);
    EXPECT_EQ(reader.Close(), DbStatus::Ok);
}

TEST_F(AreaDatabaseTest, CutBackThatFailsStillCountsOnlyWholeRecords) {
    WriteBytes(path(), Database({"OLD"}));
    fs.faults.writeBudget = 2535 + 100;
    fs.faults.failTruncate = true;
    AreaDatabase db(charset);
    ASSERT_EQ(db.Open(*directory, kName), DbStatus::Ok);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(db.Append(Tagged("N" + std::to_string(i))), DbStatus::Ok); // queued
    }
    EXPECT_EQ(db.Close(), DbStatus::WriteFailed);
    EXPECT_EQ(db.appendedRecords(), 1u);
    // The partial bytes stay (nothing could cut them), but every record before them is whole;
    // the next run counts them out and writes over them.
    const auto after = ReadBytes(path());
    ASSERT_EQ(after.size(), 2u * 2535 + 100);
    const auto whole = Database({"OLD", "N0"});
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), after.begin()));
}

TEST_F(AreaDatabaseTest, FailedWriteLeavesOnlyWholeRecordsAndCountsThem) {
    struct Case {
        std::uint64_t budget; // bytes the device takes before it is full
        int appended;         // records offered
        std::uint64_t inFile; // records that must be in the file afterwards
    };
    const Case cases[] = {
        {0, 3, 0},
        {2535 * 2 + 7, 3, 2},
        {2535 * 70 + 1, 100, 70}, // past the first multi-record write
        {2535 * 3, 3, 3},         // exactly full: nothing fails
        // Batches of 413 go to the writing thread; one that fails there is answered by the
        // Append that fills the next, or by Close.
        {2535 * 100, 413 * 2 + 1, 100},
        {2535 * 418 + 3, 413 * 3, 418},
        {2535 * 826 + 17, 413 * 2 + 5, 826},
        {2535 * 1000, 1000, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        WriteBytes(path(), Database({"OLD1", "OLD2"}));
        fs.faults = {};
        fs.faults.writeBudget = c.budget;
        AreaDatabase db(charset);
        ASSERT_EQ(db.Open(*directory, kName), DbStatus::Ok);
        DbStatus status = DbStatus::Ok;
        for (int i = 0; i < c.appended && status == DbStatus::Ok; ++i) {
            status = db.Append(Tagged("N" + std::to_string(i)));
        }
        if (status != DbStatus::Ok) {
            EXPECT_EQ(db.Append(Tagged("LATE")), DbStatus::WriteFailed);
        }
        const DbStatus closed = db.Close();
        const bool shouldFail = c.inFile < static_cast<std::uint64_t>(c.appended);
        EXPECT_EQ(status == DbStatus::WriteFailed || closed == DbStatus::WriteFailed, shouldFail);
        EXPECT_EQ(db.appendedRecords(), c.inFile);
        const auto after = ReadBytes(path());
        ASSERT_EQ(after.size(), (2 + c.inFile) * 2535);
        std::vector<std::string> expected{"OLD1", "OLD2"};
        for (std::uint64_t i = 0; i < c.inFile; ++i) {
            expected.push_back("N" + std::to_string(i));
        }
        EXPECT_EQ(after, Database(expected));
    }
}

// While the writing thread writes a batch, the count of what landed never runs ahead of the
// file; another program's append met during that write takes the batch back and stops the
// appends at the next full queue.
TEST_F(AreaDatabaseTest, ABatchWrittenBesideTheQueueCountsOnlyWhatLanded) {
    WriteBytes(path(), Database({"OLD"}));
    const auto theirs = Database({"FOREIGN"});
    int writes = 0;
    fs.beforeCall = [&](const std::string& call) {
        if (call == std::string("write ") + kName && ++writes == 2) {
            const int fd = ::open(path().c_str(), O_WRONLY | O_APPEND);
            ASSERT_EQ(::write(fd, theirs.data(), theirs.size()),
                      static_cast<ssize_t>(theirs.size()));
            ::close(fd);
        }
    };
    AreaDatabase db(charset);
    ASSERT_EQ(db.Open(*directory, kName), DbStatus::Ok);
    DbStatus status = DbStatus::Ok;
    int offered = 0;
    for (; offered < 413 * 4 && status == DbStatus::Ok; ++offered) {
        status = db.Append(Tagged("N" + std::to_string(offered)));
        const auto inFile = ReadBytes(path()).size() / 2535 - 1;
        ASSERT_LE(db.appendedRecords(), inFile);
    }
    EXPECT_EQ(status, DbStatus::Changed);
    EXPECT_EQ(offered, 413 * 3); // the Append that filled the third queue
    EXPECT_EQ(db.Close(), DbStatus::Changed);
    EXPECT_TRUE(db.changedByOther());
    EXPECT_EQ(db.appendedRecords(), 413u);
    std::vector<std::string> expected{"OLD"};
    for (int i = 0; i < 413; ++i) {
        expected.push_back("N" + std::to_string(i));
    }
    expected.emplace_back("FOREIGN");
    EXPECT_EQ(ReadBytes(path()), Database(expected));
}

// A batch the writing thread could not even try to write (its first look at the file ran out of
// memory) is lost like a failed write: no later batch is written in its place.
TEST_F(AreaDatabaseTest, ABatchThatCouldNotBeTriedStopsTheAppendsBehindItsPredecessors) {
    WriteBytes(path(), Database({"OLD"}));
    fs.faults.throwingSize = 4; // the open's, the first batch's two, then the second batch's first
    AreaDatabase db(charset);
    ASSERT_EQ(db.Open(*directory, kName, AreaDatabase::Mode::ReadWriteHashed), DbStatus::Ok);
    DbStatus status = DbStatus::Ok;
    int offered = 0;
    for (; offered < 413 * 4 && status == DbStatus::Ok; ++offered) {
        status = db.Append(Tagged("N" + std::to_string(offered)));
    }
    EXPECT_EQ(status, DbStatus::WriteFailed);
    EXPECT_EQ(offered, 413 * 3); // answered when the third queue was full
    EXPECT_EQ(db.Close(), DbStatus::WriteFailed);
    EXPECT_EQ(db.appendedRecords(), 413u);
    std::vector<std::string> expected{"OLD"};
    for (int i = 0; i < 413; ++i) {
        expected.push_back("N" + std::to_string(i));
    }
    EXPECT_EQ(ReadBytes(path()), Database(expected));
}

TEST_F(AreaDatabaseTest, SyncOrCloseFailureAfterAppendsIsAWriteFailure) {
    for (const bool sync : {true, false}) {
        SCOPED_TRACE(sync ? "sync" : "close");
        WriteBytes(path(), Database({"OLD"}));
        fs.faults = {};
        (sync ? fs.faults.failSync : fs.faults.failClose) = true;
        AreaDatabase db(charset);
        ASSERT_EQ(db.Open(*directory, kName), DbStatus::Ok);
        ASSERT_EQ(db.Append(Tagged("NEW")), DbStatus::Ok);
        EXPECT_EQ(db.Close(), DbStatus::WriteFailed);
    }
    // Without appends a failing close has nothing to lose and is not a failure.
    AreaDatabase untouched(charset);
    ASSERT_EQ(untouched.Open(*directory, kName), DbStatus::Ok);
    EXPECT_EQ(untouched.Close(), DbStatus::Ok);
}

TEST_F(AreaDatabaseTest, ReadsRecordsInOrderForListing) {
    WriteBytes(path(), Database({"A", "B", "C"}));
    std::vector<std::string> tags;
    ASSERT_EQ(ReadAreaRecords(*directory, kName,
                              [&tags](const AreaRecord& r) { tags.push_back(r.Tag()); }),
              DbStatus::Ok);
    EXPECT_EQ(tags, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(ReadAreaRecords(*directory, "NONE", [](const AreaRecord&) {}), DbStatus::OpenFailed);
    fs.faults.readBudget = 2535 + 10;
    EXPECT_EQ(ReadAreaRecords(*directory, kName, [](const AreaRecord&) {}), DbStatus::ReadFailed);
}

} // namespace
} // namespace kbl
