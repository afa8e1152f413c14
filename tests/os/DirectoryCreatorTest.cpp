#include "DirectoryCreator.h"

#include "support/TempDir.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace kbl {
namespace {

namespace fs = std::filesystem;
using test::Exists;
using test::WriteText;
using Made = std::vector<std::string>;

// A descriptor on the directory, for the creator to take over.
int OpenDirectory(const fs::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

class DirectoryCreatorTest : public ::testing::Test {
protected:
    // Every entry under the temporary directory, as relative paths.
    std::set<std::string> Tree() const {
        std::set<std::string> entries;
        for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
            entries.insert(fs::relative(e.path(), dir.path()).string());
        }
        return entries;
    }

    test::TempDir dir;
    // Made before the creator, which opens the host directory at once.
    bool made = [this] {
        for (const char* d : {"c/files", "host", "outside"}) {
            fs::create_directories(dir.path() / d);
        }
        return true;
    }();
    Charset charset{{1252, 437}};
    DirectoryCreator creator{
        {{'C', dir / "c"}}, dir / "host", OpenDirectory(dir / "host"), charset};
};

TEST_F(DirectoryCreatorTest, MakesWhatIsMissingWhereTheDriveAndTheHostDirectoryLead) {
    DirOutcome out = creator.Create("C:\\FILES\\PCUTIL\\IN\\");
    EXPECT_TRUE(out.ok());
    // FILES is the existing files: matched by its DOS form, not made again.
    EXPECT_EQ(out.made, (Made{"C:\\FILES\\PCUTIL", "C:\\FILES\\PCUTIL\\IN"}));
    EXPECT_TRUE(fs::is_directory(dir / "c/files/PCUTIL/IN"));
    EXPECT_FALSE(Exists(dir / "c/FILES"));

    out = creator.Create("c:/files/pcutil/in"); // the same, in another spelling
    EXPECT_TRUE(out.ok());
    EXPECT_TRUE(out.made.empty());

    out = creator.Create("FILES\\NEW\\");
    EXPECT_EQ(out.made, (Made{"FILES", "FILES\\NEW"}));
    EXPECT_TRUE(fs::is_directory(dir / "host/FILES/NEW"));

    // A DOS letter is spelt as a file name spells it.
    out = creator.Create("C:\\\x8E"
                         "PFEL");
    EXPECT_TRUE(out.ok());
    EXPECT_TRUE(fs::is_directory(dir / "c/ÄPFEL"));
}

TEST_F(DirectoryCreatorTest, NewDirectoriesGetTheModeLessTheUmask) {
    const mode_t old = ::umask(027);
    const DirOutcome out = creator.Create("C:\\MASKED");
    ::umask(old);
    ASSERT_TRUE(out.ok());
    struct stat st {};
    ASSERT_EQ(::stat((dir / "c/MASKED").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
}

TEST_F(DirectoryCreatorTest, RefusesWhatWouldLeaveItsPlaceAndMakesNothing) {
    fs::create_symlink(dir / "outside", dir / "c/files/link");
    fs::create_symlink(dir / "outside", dir / "c/uplink");
    WriteText(dir / "c/files/plain", "");
    const std::set<std::string> before = Tree();
    struct Case {
        const char* dest;
        DirProblem problem;
        std::string at;
    };
    const Case cases[] = {
        {"C:\\FILES\\LINK\\X\\", DirProblem::SymbolicLink, "C:\\FILES\\LINK"},
        {"C:\\UPLINK", DirProblem::SymbolicLink, "C:\\UPLINK"},
        {"C:\\FILES\\..\\..\\OUTSIDE\\X", DirProblem::DotComponent, "C:\\FILES\\.."},
        {"..\\OUTSIDE\\X", DirProblem::DotComponent, ".."},
        {"C:\\.\\X", DirProblem::DotComponent, "C:\\."},
        {"\\TMP\\X", DirProblem::LeavesPlace, ""},
        {"/tmp/x", DirProblem::LeavesPlace, ""},
        {"\\\\SERVER\\SHARE", DirProblem::LeavesPlace, ""},
        {"D:\\FILES\\X\\", DirProblem::DriveNotMapped, "D:"},
        {"C:\\FILES\\PLAIN\\X", DirProblem::NotADirectory, "C:\\FILES\\PLAIN"},
        {"C:\\BAD\x01NAME\\X", DirProblem::InvalidName, "C:\\BAD\x01NAME"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dest);
        const DirOutcome planned = creator.Plan(c.dest);
        EXPECT_EQ(planned.problem, c.problem);
        for (const DirOutcome& out :
             {creator.Create(c.dest, planned.plan), creator.Create(c.dest)}) {
            EXPECT_EQ(out.problem, c.problem);
            EXPECT_EQ(out.at, c.at);
            EXPECT_TRUE(out.made.empty());
        }
    }
    EXPECT_EQ(Tree(), before);
}

// However a destination reaches the host directory (without a drive, through a drive mapped
// onto it or above it), it does not become it, nor a directory named as a file kept there.
TEST_F(DirectoryCreatorTest, RefusesTheHostDirectoryAndTheNamesOfItsFiles) {
    DirectoryCreator mapped({{'C', dir / "c"}, {'H', dir / "host"}, {'T', dir.path()}},
                            dir / "host", OpenDirectory(dir / "host"), charset);
    const std::set<std::string> before = Tree();
    struct Case {
        const char* dest;
        std::string at;
    };
    const Case cases[] = {
        {"FAREAS.IDX", "FAREAS.IDX"},
        {"fareas.kbn\\X\\", "fareas.kbn"},
        {"FAREAS", "FAREAS"},
        {"KBLUNDO.TMP", "KBLUNDO.TMP"},
        {"KBLUNDO.DAT\\", "KBLUNDO.DAT"},
        {"KOBRAN.BSY", "KOBRAN.BSY"},
        {"KBLBSY.TMP", "KBLBSY.TMP"},
        {"H:\\FAREAS.IDX", "H:\\FAREAS.IDX"},
        {"T:\\HOST\\KBLUNDO.TMP\\", "T:\\HOST\\KBLUNDO.TMP"},
        {"H:\\", "H:\\"},
        {"T:\\host", "T:\\host"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dest);
        const DirOutcome planned = mapped.Plan(c.dest);
        EXPECT_EQ(planned.problem, DirProblem::HostFile);
        for (const DirOutcome& out : {mapped.Create(c.dest, planned.plan), mapped.Create(c.dest)}) {
            EXPECT_EQ(out.problem, DirProblem::HostFile);
            EXPECT_EQ(out.at, c.at);
            EXPECT_TRUE(out.made.empty());
        }
    }
    EXPECT_EQ(Tree(), before);
    // The same names elsewhere, and other names in the host directory, are made as usual.
    for (const char* dest : {"C:\\FAREAS.IDX", "T:\\KBLUNDO.TMP", "FILES\\FAREAS.KBN", "KOBRAN"}) {
        SCOPED_TRACE(dest);
        EXPECT_TRUE(mapped.Create(dest).ok());
    }
    EXPECT_TRUE(fs::is_directory(dir / "host/FILES/FAREAS.KBN"));
    EXPECT_TRUE(fs::is_directory(dir / "host/KOBRAN"));
}

// A drive's directory is opened once: replaced under a run, the run's later destinations on
// that drive still go where its first one went.
TEST_F(DirectoryCreatorTest, ADrivesDirectoryIsOpenedOnce) {
    ASSERT_TRUE(creator.Create("C:\\FIRST").ok());
    fs::rename(dir / "c", dir / "c.old");
    fs::create_directory(dir / "c");
    ASSERT_TRUE(creator.Create("C:\\SECOND").ok());
    EXPECT_TRUE(fs::is_directory(dir / "c.old/SECOND"));
    EXPECT_FALSE(Exists(dir / "c/SECOND"));
}

// A directory that was there is walked into once and held: replaced by a link under a run,
// the run's later destinations through it go where the first went, never through the link.
TEST_F(DirectoryCreatorTest, ADirectoryWalkedIntoIsHeldForTheLaterDestinations) {
    ASSERT_TRUE(creator.Create("C:\\FILES\\FIRST").ok());
    fs::rename(dir / "c/files", dir / "c/files.old");
    fs::create_directory_symlink(dir / "outside", dir / "c/files");
    const DirOutcome second = creator.Create("C:\\FILES\\SECOND\\");
    EXPECT_TRUE(second.ok());
    EXPECT_EQ(second.made, Made{"C:\\FILES\\SECOND"});
    EXPECT_TRUE(fs::is_directory(dir / "c/files.old/SECOND"));
    EXPECT_FALSE(Exists(dir / "outside/SECOND"));
}

// Open descriptors in this process.
std::size_t OpenDescriptors() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

// However many directories a run walks into, it holds only so many: the rest are closed as
// the walk leaves them, so a run of many destinations does not run out of descriptors.
TEST_F(DirectoryCreatorTest, ManyParentsHoldFewDescriptors) {
    constexpr int kParents = 600;
    for (int i = 0; i < kParents; ++i) {
        fs::create_directory(dir.path() / "c/files" / ("P" + std::to_string(i)));
    }
    const auto dest = [](const char* top, int i) {
        return std::string("C:\\FILES\\P") + std::to_string(i) + "\\" + top + "\\SUB";
    };
    const std::size_t before = OpenDescriptors();
    for (int i = 0; i < kParents; ++i) {
        ASSERT_EQ(creator.Create(dest("NEW", i)).made.size(), 2u) << i;
    }
    // Planned first, then made from the plans: the same, with the made ones held as well.
    std::vector<DirPlan> plans;
    for (int i = 0; i < kParents; ++i) {
        plans.push_back(creator.Plan(dest("PLANNED", i)).plan);
    }
    for (int i = 0; i < kParents; ++i) {
        ASSERT_EQ(creator.Create(dest("PLANNED", i), plans[i]).made.size(), 2u) << i;
    }
    EXPECT_TRUE(fs::is_directory(dir / "c/files/P599/NEW/SUB"));
    EXPECT_TRUE(fs::is_directory(dir / "c/files/P599/PLANNED/SUB"));
    EXPECT_LT(OpenDescriptors(), before + kParents / 2);
}

TEST_F(DirectoryCreatorTest, ANulInTheNameIsRefusedNotCutShort) {
    const std::string dest("C:\\AB\0CD\\", 9);
    const DirOutcome out = creator.Create(dest);
    EXPECT_EQ(out.problem, DirProblem::InvalidName);
    EXPECT_FALSE(Exists(dir / "c/AB"));
}

TEST_F(DirectoryCreatorTest, AMissingPlaceOrHostDirectoryIsSaid) {
    DirectoryCreator noHost({{'E', dir / "missing"}}, "", -1, charset);
    EXPECT_EQ(noHost.Create("FILES\\X").problem, DirProblem::NoHostDirectory);
    const DirOutcome out = noHost.Create("E:\\X");
    EXPECT_EQ(out.problem, DirProblem::PlaceMissing);
    EXPECT_EQ(out.drive, 'E');
    EXPECT_FALSE(Exists(dir / "missing"));
}

TEST_F(DirectoryCreatorTest, AHostDirectoryRenamedMeanwhileKeepsItsDirectories) {
    // The run opened the host directory once; whatever is at its name later is not it.
    fs::rename(dir / "host", dir / "moved");
    fs::create_directories(dir / "host");
    const DirOutcome out = creator.Create("FILES\\NEW\\");
    EXPECT_TRUE(out.ok());
    EXPECT_TRUE(fs::is_directory(dir / "moved/FILES/NEW"));
    EXPECT_FALSE(Exists(dir / "host/FILES"));
}

TEST_F(DirectoryCreatorTest, AnUnwritableParentIsSaidWithItsReason) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes anywhere; make test-unprivileged runs this as nobody";
    }
    fs::create_directories(dir / "c/locked");
    ::chmod((dir / "c/locked").c_str(), 0555);
    const DirPlan plan = creator.Plan("C:\\LOCKED\\NEW\\Y").plan;
    const DirOutcome outcomes[] = {creator.Create("C:\\LOCKED\\NEW\\X"),
                                   creator.Create("C:\\LOCKED\\NEW\\Y", plan)};
    ::chmod((dir / "c/locked").c_str(), 0755);
    for (const DirOutcome& out : outcomes) {
        EXPECT_EQ(out.problem, DirProblem::CannotCreate);
        EXPECT_EQ(out.at, "C:\\LOCKED\\NEW");
        EXPECT_EQ(out.error, EACCES);
    }
    EXPECT_FALSE(Exists(dir / "c/locked/NEW"));
}

TEST_F(DirectoryCreatorTest, PlansEachDirectoryOnceAndMakesNothing) {
    EXPECT_EQ(creator.Plan("C:\\NEW\\A").made, (Made{"C:\\NEW", "C:\\NEW\\A"}));
    EXPECT_EQ(creator.Plan("c:\\new\\b").made, (Made{"c:\\new\\b"}));
    EXPECT_EQ(creator.Plan("C:\\FILES").made, Made{});
    EXPECT_FALSE(Exists(dir / "c/NEW"));
}

TEST_F(DirectoryCreatorTest, HoldsLooksForAnEntryByItsDosForm) {
    fs::create_directories(dir / "c/files/PcUtil");
    fs::create_symlink(dir / "outside", dir / "c/link");
    fs::create_directories(dir / "outside/secret");
    EXPECT_TRUE(creator.Holds("C:\\FILES\\", "PCUTIL"));
    EXPECT_TRUE(creator.Holds("C:\\", "FILES"));
    EXPECT_FALSE(creator.Holds("C:\\FILES\\", "OTHER"));
    EXPECT_FALSE(creator.Holds("C:\\MISSING\\", "X"));
    EXPECT_FALSE(creator.Holds("C:\\LINK\\", "SECRET")); // not looked at through a link
    EXPECT_FALSE(creator.Holds("D:\\", "X"));
}

// Planned first and made from the plans, as an import does, a run makes exactly what making
// each destination in turn makes: the same directories, each said by the destination that
// made it, in the same order. And the plans named them so beforehand, as the journal keeps
// them, spelt as they are made.
TEST(DirectoryCreatorPlans, MakeWhatMakingEachInTurnMakes) {
    std::vector<std::vector<std::string>> runs = {
        {"C:\\FILES\\NEW"},
        {"C:\\A\\B\\C", "C:\\A\\B\\D", "c:\\a\\e\\", "C:/A/B/C/F"},
        {"C:\\FILES", "c:\\files\\", "C:\\Files\\PcUtil\\X", "C:\\FILES\\PCUTIL\\Y"},
        {"NEW\\IN\\HOST", "C:\\FILES\\NEW", "new\\in\\other", "C:\\FILES\\NEW\\DEEPER"},
        {"C:\\FILES\\..\\X", "D:\\X", "C:\\OK", "C:\\PLAIN\\X", "C:\\OK\\X"},
    };
    // And runs of many destinations in all spellings, through more parents than a run holds,
    // parents after their subdirectories and the same directory more than once.
    constexpr int kParents = 200;
    std::mt19937 random(7);
    for (int run = 0; run < 3; ++run) {
        const char* names[] = {"New", "NEW", "new", "x", "X", "Sub", "SUB", "files", "P1"};
        std::vector<std::string> dests;
        for (int i = 0; i < 300; ++i) {
            std::string dest = random() % 4 == 0 ? "files\\P" : "C:\\FILES\\P";
            dest += std::to_string(random() % kParents);
            for (auto depth = random() % 4; depth > 0; --depth) {
                dest += '\\';
                dest += names[random() % std::size(names)];
            }
            dests.push_back(dest);
        }
        runs.push_back(dests);
    }
    const auto world = [](test::TempDir& dir, int parents) {
        for (const char* d : {"c/files/PcUtil", "host/files"}) {
            fs::create_directories(dir.path() / d);
        }
        WriteText(dir / "c/PLAIN", "");
        for (int i = 0; i < parents; ++i) {
            const std::string parent = "P" + std::to_string(i);
            fs::create_directories(dir.path() / "c/files" / parent / (i % 3 == 0 ? "new" : ""));
            if (i % 5 == 0) {
                fs::create_directories(dir.path() / "host/files" / ("p" + std::to_string(i)));
            }
        }
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.front());
        test::TempDir inTurn;
        test::TempDir planned;
        const int parents = run.size() > 10 ? kParents : 0; // the generated runs go through them
        world(inTurn, parents);
        world(planned, parents);
        const Charset charset{{1252, 437}};
        DirectoryCreator eachCreator({{'C', inTurn / "c"}}, inTurn / "host",
                                     OpenDirectory(inTurn / "host"), charset);
        DirectoryCreator planCreator({{'C', planned / "c"}}, planned / "host",
                                     OpenDirectory(planned / "host"), charset);
        std::vector<DirPlan> plans;
        std::vector<fs::path> named;
        for (const std::string& dest : run) {
            const DirOutcome plan = planCreator.Plan(dest);
            plans.push_back(plan.plan);
            for (const std::string& path : plan.plannedOnDisk) {
                named.push_back(fs::relative(path, planned.path()));
            }
        }
        std::vector<fs::path> made;
        for (std::size_t i = 0; i < run.size(); ++i) {
            SCOPED_TRACE(run[i]);
            const DirOutcome each = eachCreator.Create(run[i]);
            const DirOutcome fromPlan = planCreator.Create(run[i], plans[i]);
            EXPECT_EQ(fromPlan.problem, each.problem);
            EXPECT_EQ(fromPlan.at, each.at);
            EXPECT_EQ(fromPlan.made, each.made);
            ASSERT_EQ(fromPlan.madeOnDisk.size(), each.madeOnDisk.size());
            for (std::size_t j = 0; j < each.madeOnDisk.size(); ++j) {
                made.push_back(fs::relative(each.madeOnDisk[j], inTurn.path()));
                EXPECT_EQ(fs::relative(fromPlan.madeOnDisk[j], planned.path()), made.back());
            }
        }
        EXPECT_EQ(named, made);
        const auto tree = [](const fs::path& root) {
            std::set<std::string> entries;
            for (const auto& e : fs::recursive_directory_iterator(root)) {
                entries.insert(fs::relative(e.path(), root).string());
            }
            return entries;
        };
        EXPECT_EQ(tree(planned.path()), tree(inTurn.path()));
    }
}

// A plan goes on from the directory the walk found, which the creator holds: put a link in
// its place meanwhile, and the directories are still made in it, never through the link.
TEST_F(DirectoryCreatorTest, APlanIsMadeWhereItsWalkWasNotWhereALinkNowLeads) {
    const DirPlan plan = creator.Plan("C:\\FILES\\NEW\\SUB").plan;
    fs::rename(dir / "c/files", dir / "c/files.old");
    fs::create_directory_symlink(dir / "outside", dir / "c/files");
    const DirOutcome out = creator.Create("C:\\FILES\\NEW\\SUB", plan);
    EXPECT_TRUE(out.ok());
    EXPECT_EQ(out.made, (Made{"C:\\FILES\\NEW", "C:\\FILES\\NEW\\SUB"}));
    EXPECT_TRUE(fs::is_directory(dir / "c/files.old/NEW/SUB"));
    EXPECT_TRUE(fs::is_empty(dir / "outside"));
}

// Between the plan and the making, another program made one of the directories, or put a
// link or a file where one was to go.
TEST_F(DirectoryCreatorTest, WhatAppearedSinceThePlanIsUsedOrRefused) {
    const DirPlan made = creator.Plan("C:\\FILES\\THERE\\SUB").plan;
    const DirPlan link = creator.Plan("C:\\FILES\\LINK\\SUB").plan;
    const DirPlan file = creator.Plan("C:\\FILES\\FILE\\SUB").plan;
    fs::create_directory(dir / "c/files/THERE");
    fs::create_directory_symlink(dir / "outside", dir / "c/files/LINK");
    WriteText(dir / "c/files/FILE", "");

    DirOutcome out = creator.Create("C:\\FILES\\THERE\\SUB", made);
    EXPECT_TRUE(out.ok());
    EXPECT_EQ(out.made, Made{"C:\\FILES\\THERE\\SUB"});
    out = creator.Create("C:\\FILES\\LINK\\SUB", link);
    EXPECT_EQ(out.problem, DirProblem::SymbolicLink);
    EXPECT_EQ(out.at, "C:\\FILES\\LINK");
    out = creator.Create("C:\\FILES\\FILE\\SUB", file);
    EXPECT_EQ(out.problem, DirProblem::NotADirectory);
    EXPECT_TRUE(fs::is_empty(dir / "outside"));
}

// What plans made is seen by every later look: a walk, Holds, and a destination spelt
// otherwise, which finds the directory instead of making one beside it. So is what they made
// in a directory they made, whose listing was read in between.
TEST_F(DirectoryCreatorTest, WalksAfterPlansMadeDirectoriesSeeThem) {
    EXPECT_FALSE(creator.Holds("C:\\FILES\\", "NEW")); // the listing is read now
    const DirPlan plan = creator.Plan("C:\\FILES\\NEW").plan;
    const DirPlan a = creator.Plan("C:\\FILES\\NEW\\A").plan;
    const DirPlan b = creator.Plan("C:\\FILES\\NEW\\B").plan;
    ASSERT_EQ(creator.Create("C:\\FILES\\NEW", plan).made, Made{"C:\\FILES\\NEW"});
    EXPECT_TRUE(creator.Holds("C:\\FILES\\", "NEW"));
    ASSERT_EQ(creator.Create("C:\\FILES\\NEW\\A", a).made, Made{"C:\\FILES\\NEW\\A"});
    EXPECT_FALSE(creator.Holds("C:\\FILES\\NEW", "B")); // NEW's listing is read now
    ASSERT_EQ(creator.Create("C:\\FILES\\NEW\\B", b).made, Made{"C:\\FILES\\NEW\\B"});
    EXPECT_TRUE(creator.Holds("C:\\FILES\\NEW", "B"));

    EXPECT_EQ(creator.Plan("c:\\files\\new\\x").made, Made{"c:\\files\\new\\x"});
    for (const char* dest : {"c:\\files\\new", "c:\\files\\new\\b"}) {
        SCOPED_TRACE(dest);
        const DirOutcome again = creator.Create(dest);
        EXPECT_TRUE(again.ok());
        EXPECT_TRUE(again.made.empty());
    }
    EXPECT_FALSE(Exists(dir / "c/files/new"));
    EXPECT_FALSE(Exists(dir / "c/files/NEW/b"));
}

// A destination whose directories were all made for earlier ones (a parent listed after its
// subdirectory) opens nothing it does not close.
TEST_F(DirectoryCreatorTest, PlansOfDirectoriesMadeBeforeLeaveNoDescriptorOpen) {
    const std::size_t before = OpenDescriptors();
    {
        DirectoryCreator planner({{'C', dir / "c"}}, dir / "host", OpenDirectory(dir / "host"),
                                 charset);
        std::vector<std::pair<std::string, DirPlan>> plans;
        for (int i = 0; i < 50; ++i) {
            const std::string parent = "C:\\FILES\\N" + std::to_string(i);
            for (const std::string& dest : {parent + "\\SUB", parent}) {
                plans.emplace_back(dest, planner.Plan(dest).plan);
            }
        }
        for (const auto& [dest, plan] : plans) {
            EXPECT_TRUE(planner.Create(dest, plan).ok()) << dest;
        }
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

} // namespace
} // namespace kbl
