#pragma once

// Whole processes as a user runs them, timed from the outside: wall time and peak resident
// memory of one program run, and the set-up files made durable first so that no run pays for
// another's writeback.

#include <string>
#include <vector>

namespace kbl::bench {

struct ProcessResult {
    double milliseconds = 0;
    double peakMiB = 0;
    int status = -1; // exit status, or -1 when it did not exit normally
};

// Runs argv[0] with the arguments, standard input from /dev/null, standard output into
// outputFile (/dev/null by default) and standard error into /dev/null. Throws when it cannot
// be started.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::string& outputFile = "/dev/null");

// fsync of each file named and of the file system holding the first.
void SyncFiles(const std::vector<std::string>& paths);

} // namespace kbl::bench
