/*
 * Starts a child process, waits for it and turns the clock and wait4's figures into a result; a
 * separate function, sharing no state with it, flushes files to disk.
 */
#include "ProcessRun.h"

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kbl::bench {

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& outputFile) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    // exec finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // What the program says on stderr (its summary, a warnings count) is not the report's.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    // posix_spawn does no PATH search, so a bare program name is taken relative to the current
    // directory.
    const int error = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives this child's own usage, where RUSAGE_CHILDREN would give the largest peak of all
    // children waited for so far.
    if (::wait4(child, &status, 0, &usage) != child) {
        throw std::runtime_error("cannot wait for " + argv[0]);
    }
    const auto end = std::chrono::steady_clock::now();
    ProcessResult result;
    result.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    // Linux counts ru_maxrss in KiB: 204800 becomes 200 MiB.
    result.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

void SyncFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) {
            continue; // a file the set-up does not have at this size
        }
        ::fsync(fd);
        // Addresses are compared, not texts, so a path listed twice still causes one syncfs.
        if (&path == &paths.front()) {
            ::syncfs(fd);
        }
        ::close(fd);
    }
}

} // namespace kbl::bench
