/*
 * Collects the distinct destinations of appended records, then plans or makes their directories
 * and reports the outcome. Add comes first; Planned is optional and leaves its plans in the
 * entries for Finish to use. Both take the number of records written and skip destinations first
 * used beyond it.
 */
#include "NewDirectories.h"

#include "DestinationMaker.h"
#include "Messages.h"

#include <iterator>

namespace kbl {

void NewDirectories::Add(std::string_view dest, std::uint64_t ordinal) {
    // A repeated destination keeps the ordinal of its first append, so with ordinals added in
    // rising order it counts as soon as any of its records was written.
    if (seen_.Insert(DosPathKey(dest, charset_))) {
        entries_.push_back({std::string(dest), ordinal, std::nullopt});
    }
}

std::vector<std::string> NewDirectories::Planned(std::uint64_t written) {
    std::vector<std::string> planned;
    for (Entry& entry : entries_) {
        // Ordinals start at 0: with 2 written, 0 and 1 qualify.
        if (entry.ordinal < written) {
            DirOutcome outcome = creator_.Plan(entry.dest);
            entry.plan = outcome.plan;
            planned.insert(planned.end(), std::make_move_iterator(outcome.plannedOnDisk.begin()),
                           std::make_move_iterator(outcome.plannedOnDisk.end()));
        }
    }
    return planned;
}

DirectoriesReport NewDirectories::Finish(std::uint64_t written, bool dryRun) {
    DirectoriesReport report;
    std::string& lines = report.lines;
    auto line = [&lines](const std::string& text) { lines += lines.empty() ? text : "\n" + text; };
    for (const Entry& entry : entries_) {
        if (entry.ordinal >= written) {
            continue; // its record did not get into the file
        }
        // A dry run only plans. Otherwise a plan left by Planned is used, and an entry without one
        // is created from its destination alone.
        DirOutcome outcome = dryRun       ? creator_.Plan(entry.dest)
                             : entry.plan ? creator_.Create(entry.dest, *entry.plan)
                                          : creator_.Create(entry.dest);
        report.created += static_cast<std::int64_t>(outcome.made.size());
        report.madeOnDisk.insert(report.madeOnDisk.end(),
                                 std::make_move_iterator(outcome.madeOnDisk.begin()),
                                 std::make_move_iterator(outcome.madeOnDisk.end()));
        if (dryRun) {
            for (const std::string& made : outcome.made) {
                line(WouldCreateText(charset_.DisplayFromOem(made + "\\")));
            }
        }
        if (!outcome.ok()) {
            // A failure is counted and listed, and the loop goes on with the next destination.
            ++report.notCreated;
            const std::string reason = DirProblemText(
                outcome.problem, charset_.DisplayFromOem(outcome.at), outcome.drive, outcome.error);
            line(NotCreatedText(charset_.DisplayFromOem(entry.dest), reason));
        }
    }
    // Done once after the last directory; a dry run has made none.
    if (!dryRun) {
        creator_.SyncMade();
    }
    report.headline = DirectoriesText(report.created, report.notCreated, dryRun);
    return report;
}

} // namespace kbl
