// kbl-import as users run it, each case against a floor measured beside it in the same run:
// runs alternate (floor, kbl-import, floor, …), every set-up file is synced before each run,
// and the ratio of the medians (and of the best runs) is what is reported.
//
// KBL_BENCH_RUNS sets the runs per side (5), KBL_BENCH_DIR where the set-up lives ($TMPDIR).
// Arguments, if any, name the groups to run: lookup, import, output, directories, memory.

#include "ProcessRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using kbl::bench::ProcessResult;
using kbl::bench::RunProcess;
using kbl::bench::SyncFiles;

namespace {

// Bytes per database record. MakeHost writes records of this size and Reset computes the file
// length from it, so both must use the same value.
constexpr long long kRecordSize = 2535;

enum class ListKind { New, Existing, NewWithDirectories };

struct Host {
    std::string dir; // ends in '/'
    // The count MakeHost wrote; Reset cuts the database back to it.
    long long records = 0;
    std::string database() const { return dir + "FAREAS.KBN"; }
};

// Unset, non-numeric, zero and negative values all give 5, so there is at least one run a side,
// which Median() and Best() rely on.
int Runs() {
    const char* runs = std::getenv("KBL_BENCH_RUNS");
    return runs != nullptr && std::atoi(runs) > 0 ? std::atoi(runs) : 5;
}

// The directory is made on the first call and shared by all groups after that, so host and list
// names must not clash within it. main removes it at the end.
std::string Root() {
    static const std::string root = [] {
        const char* base = std::getenv("KBL_BENCH_DIR");
        std::string pattern =
            (base != nullptr ? fs::path(base) : fs::temp_directory_path()) / "kbl-process-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp " + pattern);
        }
        return pattern + "/";
    }();
    return root;
}

Host MakeHost(const std::string& name, long long records) {
    Host host{Root() + name + "/", records};
    fs::create_directories(host.dir + "DIRS");
    std::FILE* db = std::fopen(host.database().c_str(), "wb");
    std::vector<char> record(kRecordSize, 0);
    for (long long i = 0; i < records; ++i) {
        // The tag starts at offset 1, behind its length byte; the bound of 41 allows 40 characters
        // and the terminator.
        const int length = std::snprintf(record.data() + 1, 41, "OLD%lld", i);
        record[0] = static_cast<char>(length);
        std::fwrite(record.data(), 1, record.size(), db);
        // Clears the tag again so that the next record starts from zeros; the length byte is
        // overwritten on the next round.
        std::fill(record.begin() + 1, record.begin() + 1 + length, '\0');
    }
    std::fclose(db);
    return host;
}

// Existing lines name records 1 and on: record 0 takes no part in the host's lookups.
std::string MakeList(const std::string& name, ListKind kind, long long lines, long long existing) {
    const std::string path = Root() + name;
    std::FILE* list = std::fopen(path.c_str(), "wb");
    for (long long i = 0; i < lines; ++i) {
        if (kind == ListKind::New) {
            std::fprintf(list, "NEW%lld;New area %lld;C:\\FILES\\N%07lld;1\r\n", i, i, i);
        } else if (kind == ListKind::NewWithDirectories) {
            std::fprintf(list, "NEW%lld;New area %lld;DIRS\\D%06lld;1\r\n", i, i, i);
        } else {
            const long long tag = 1 + i % std::max(1LL, existing - 1);
            std::fprintf(list, "OLD%lld;Old area;C:\\FILES\\OLD%lld;1\r\n", tag, tag);
        }
    }
    std::fclose(list);
    return path;
}

// Back to the set-up: the database at its records, none of a run's files, all of it synced.
void Reset(const Host& host, const std::vector<std::string>& alsoSync = {}) {
    // Cuts off what an import appended instead of writing the database again: 1000 records go back
    // to 2,535,000 bytes. This relies on a run leaving the original records as they were.
    fs::resize_file(host.database(), static_cast<std::uintmax_t>(host.records * kRecordSize));
    // fs::remove only returns false for a missing file, so the first reset of a new host passes
    // through here too.
    for (const char* name : {"KBLUNDO.DAT", "KBLUNDO.TMP", "FAREAS.IDX", "KOBRAN.BSY"}) {
        fs::remove(host.dir + name);
    }
    std::vector<std::string> files{host.database(), host.dir};
    files.insert(files.end(), alsoSync.begin(), alsoSync.end());
    SyncFiles(files);
}

std::vector<std::string> Kbl(const Host& host, std::vector<std::string> arguments) {
    std::vector<std::string> argv{KBL_IMPORT, "--no-config", "--host-dir", host.dir, "--yes"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

// An unexpected exit status throws, and main then ends the benchmark, so a run that failed early
// is never counted as a fast one.
ProcessResult Checked(const std::vector<std::string>& argv, int expected = 0) {
    ProcessResult result = RunProcess(argv);
    if (result.status != expected) {
        throw std::runtime_error(argv[0] + " exited with " + std::to_string(result.status));
    }
    return result;
}

struct Samples {
    std::vector<double> ms;
    double Median() const {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        // With an even number of runs this is the upper of the two middle values: of 4 samples,
        // the third smallest.
        return sorted[sorted.size() / 2];
    }
    double Best() const { return *std::min_element(ms.begin(), ms.end()); }
};

struct Pair {
    Samples floor;
    Samples kbl;
};

// Alternating runs of the floor and of kbl-import, each after reset().
Pair Alternate(const std::function<void()>& reset, const std::function<double()>& floor,
               const std::function<double()>& kbl) {
    Pair pair;
    // Taking turns spreads a slow change in the machine's load over both sides. The callbacks
    // return the time of their own process, so the resets are not counted.
    for (int run = 0; run < Runs(); ++run) {
        reset();
        pair.floor.ms.push_back(floor());
        reset();
        pair.kbl.ms.push_back(kbl());
    }
    return pair;
}

// Raised by Row, ScalingCase and MemoryCase and printed last by main. The exit status does not
// depend on it: a missed goal still ends with 0.
int unmet = 0;

void Row(const std::string& name, const Pair& pair, double goal, const std::string& floorName) {
    // The goal is judged on the medians: 114 ms against a floor of 100 ms is 1.14x and meets
    // 1.15x. The ratio of the best runs is printed but decides nothing.
    const double ratio = pair.kbl.Median() / pair.floor.Median();
    const double bestRatio = pair.kbl.Best() / pair.floor.Best();
    if (goal <= 0.0) { // no goal of its own: one step of a row below
        std::printf(
            "%-44s %9.1f %9.1f %9.1f %9.1f %7.2fx %7.2fx  (for the scaling)   (floor: %s)\n",
            name.c_str(), pair.floor.Best(), pair.floor.Median(), pair.kbl.Best(),
            pair.kbl.Median(), bestRatio, ratio, floorName.c_str());
        std::fflush(stdout);
        return;
    }
    const bool met = ratio <= goal;
    unmet += met ? 0 : 1;
    std::printf("%-44s %9.1f %9.1f %9.1f %9.1f %7.2fx %7.2fx  <= %.2fx %s   (floor: %s)\n",
                name.c_str(), pair.floor.Best(), pair.floor.Median(), pair.kbl.Best(),
                pair.kbl.Median(), bestRatio, ratio, goal, met ? "met" : "NOT MET",
                floorName.c_str());
    std::fflush(stdout);
}

double ImportRatio(long long size, bool print) {
    // Names the host directory and the list, 20000 giving import20k and new20k.txt, so sizes
    // within the same thousand would share both.
    const std::string tag = std::to_string(size / 1000) + "k";
    const Host host = MakeHost("import" + tag, size);
    const std::string list = MakeList("new" + tag + ".txt", ListKind::New, size, 0);
    const Pair pair = Alternate(
        [&] { Reset(host, {list}); },
        [&] {
            return Checked({FLOOR_IMPORT, host.database(), std::to_string(size)}).milliseconds;
        },
        [&] { return Checked(Kbl(host, {list})).milliseconds; });
    // The ratio has a goal of its own at 100k; at the other sizes it is there for the scaling.
    if (size == 100000) {
        Row(tag + " new lines into " + tag + " records, journal on", pair, 1.15,
            "read the database, 1 MiB writes, fsync");
    } else if (print) {
        Row(tag + " new lines into " + tag + " records, journal on", pair, 0.0,
            "read the database, 1 MiB writes, fsync");
    }
    // Frees the disk space before the next size is set up; the ratio comes from samples in memory.
    // The list stays until main removes the root.
    fs::remove_all(host.dir);
    return pair.kbl.Median() / pair.floor.Median();
}

void ScalingCase() {
    const double at20k = ImportRatio(20000, true);
    const double at100k = ImportRatio(100000, true);
    const double at500k = ImportRatio(500000, true);
    // Relative growth of the ratio: from 1.20x at 100k to 1.26x at 500k is a drift of 0.05, within
    // the limit. A falling ratio gives a negative drift and also passes. The 20k figure is printed
    // but not judged.
    const double drift = at500k / at100k - 1.0;
    const bool met = drift <= 0.10;
    unmet += met ? 0 : 1;
    std::printf("%-44s 20k %.2fx, 100k %.2fx, 500k %.2fx: 500k is %+.0f%% of 100k  <= +10%% %s\n",
                "ratio as the size grows", at20k, at100k, at500k, drift * 100.0,
                met ? "met" : "NOT MET");
}

void LookupCase() {
    const Host host = MakeHost("lookup", 100000);
    const std::string list = MakeList("existing100k.txt", ListKind::Existing, 100000, 100000);
    const Pair pair =
        Alternate([&] { Reset(host, {list}); },
                  [&] {
                      // The floor program gets the same database and list as kbl-import, so both
                      // sides read the same bytes.
                      return Checked({FLOOR_LOOKUP, host.database(), list}).milliseconds;
                  },
                  [&] { return Checked(Kbl(host, {list})).milliseconds; });
    Row("100k existing lines in 100k records", pair, 1.3, "read, hash set, look up (C)");
    fs::remove_all(host.dir);
}

// Both sides are kbl-import here: the table form stands in for the floor, so the goal lets JSON
// take at most half as long again as the table.
void OutputCase(const std::string& name, const std::vector<std::string>& table,
                const std::vector<std::string>& json, const Host& host) {
    const Pair pair =
        Alternate([&] { Reset(host); }, [&] { return Checked(Kbl(host, table)).milliseconds; },
                  [&] { return Checked(Kbl(host, json)).milliseconds; });
    Row(name, pair, 1.5, "the same as a table");
}

void OutputCases() {
    // One host serves both cases, since Alternate resets it before every run.
    const Host host = MakeHost("output", 100000);
    const std::string list = MakeList("output100k.txt", ListKind::New, 100000, 0);
    OutputCase("--list --output json, 100k records", {"--list"}, {"--list", "--output", "json"},
               host);
    OutputCase("--dry-run --output json, 100k lines", {"--dry-run", list},
               {"--dry-run", "--output", "json", list}, host);
    fs::remove_all(host.dir);
}

void DirectoriesCase() {
    constexpr long long kCount = 100000;
    const Host host = MakeHost("dirs", 1000);
    const std::string list = MakeList("dirs100k.txt", ListKind::NewWithDirectories, kCount, 0);
    // DIRS is emptied before Reset, which then syncs the new, empty directory along with the list
    // and the database.
    const auto reset = [&] {
        fs::remove_all(host.dir + "DIRS");
        fs::create_directories(host.dir + "DIRS");
        Reset(host, {list, host.dir + "DIRS"});
    };
    // Filled as a side effect of the kbl callback below, one sample per round, so its indexes
    // match those of pair.kbl.ms.
    Samples without;
    const Pair pair = Alternate(
        reset,
        [&] {
            return Checked({FLOOR_MKDIR, host.dir + "DIRS", "0", std::to_string(kCount)})
                .milliseconds;
        },
        [&] {
            const double with = Checked(Kbl(host, {"--create-dirs", list})).milliseconds;
            // The first import has added the list's areas and directories, so without this reset
            // the second would find them there and do different work.
            reset();
            without.ms.push_back(Checked(Kbl(host, {list})).milliseconds);
            return with;
        });
    // Subtracts round by round, leaving the cost of the directories alone: 900 ms with and 400 ms
    // without give 500 ms to set against the mkdirat loop. The median is then taken of the
    // differences, not of the two totals.
    Pair cost{pair.floor, {}};
    for (std::size_t i = 0; i < pair.kbl.ms.size(); ++i) {
        cost.kbl.ms.push_back(pair.kbl.ms[i] - without.ms[i]);
    }
    Row("--create-dirs, 100k directories (with - without)", cost, 1.1, "a loop of mkdirat (C)");
    fs::remove_all(host.dir);
}

// Judges a single run by its peak memory, with no floor beside it. The list's path must be the
// last argument, because the reset syncs arguments.back().
void MemoryCase(const std::string& name, const std::vector<std::string>& arguments,
                long long records, double goalMiB) {
    const Host host = MakeHost("memory", records);
    Reset(host, {arguments.back()});
    const ProcessResult result = Checked(Kbl(host, arguments));
    const bool met = result.peakMiB <= goalMiB;
    unmet += met ? 0 : 1;
    std::printf("%-44s peak resident memory %.1f MiB  <= %.0f MiB %s\n", name.c_str(),
                result.peakMiB, goalMiB, met ? "met" : "NOT MET");
    std::fflush(stdout);
    fs::remove_all(host.dir);
}

void MemoryCases() {
    const std::string list = MakeList("new1m.txt", ListKind::New, 1000000, 0);
    MemoryCase("1,000,000 new lines into an empty database", {list}, 0, 40);
    MemoryCase("--dry-run of 1,000,000 lines", {"--dry-run", list}, 0, 64);
    // Both cases read this list, so it can go only after the second.
    fs::remove(list);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> asked(argv + 1, argv + argc);
    const auto wanted = [&](const std::string& group) {
        // With no arguments every group runs. A name that matches no group is ignored, so a
        // misspelt one alone runs nothing.
        return asked.empty() || std::find(asked.begin(), asked.end(), group) != asked.end();
    };
    try {
        std::printf("kbl-import as a whole process against its floor; %d alternating runs a "
                    "side, set-up synced before each (times in ms)\n",
                    Runs());
        std::printf("%-44s %9s %9s %9s %9s %8s %8s\n", "case", "floor", "median", "kbl", "median",
                    "best", "median");
        // Groups run in this order, whatever the order of the arguments.
        const std::pair<const char*, void (*)()> groups[] = {
            {"lookup", LookupCase},           {"import", ScalingCase}, {"output", OutputCases},
            {"directories", DirectoriesCase}, {"memory", MemoryCases},
        };
        for (const auto& [group, run] : groups) {
            if (wanted(group)) {
                run();
            }
        }
    } catch (const std::exception& error) {
        // The first failure skips the remaining groups and the closing count; the set-up is still
        // removed, and the exit status is 1.
        std::fprintf(stderr, "kbl_bench_process: %s\n", error.what());
        fs::remove_all(Root());
        return 1;
    }
    fs::remove_all(Root());
    std::printf("goals not met: %d\n", unmet);
    return 0;
}
