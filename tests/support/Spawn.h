#pragma once

#include <string>
#include <vector>

namespace kbl::test {

struct ProcessResult {
    int exitCode = -1; // -1 when killed by a signal
    int signal = 0;
    std::string out;
    std::string err;
};

// Changes to the environment a program starts with, "NAME=VALUE" each. Unless they name it,
// XDG_CONFIG_HOME points nowhere, so the settings file of whoever runs the tests cannot change
// what the programs do.
using EnvChanges = std::vector<std::string>;

// Runs a program with standard input from /dev/null and collects what it prints; in the
// folder `cwd` when one is given.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const EnvChanges& env = {}, const std::string& cwd = {});

} // namespace kbl::test

#include <optional>
#include <sys/types.h>

namespace kbl::test {

struct StartOptions {
    std::string outPath = "/dev/null";
    std::string errPath = "/dev/null";
    std::optional<unsigned long long> fileSizeLimit; // RLIMIT_FSIZE
    std::string inPath = "/dev/null";
    // The test's descriptors (opened close-on-exec) that the program gets, under the numbers
    // given: a pipe as standard input, a list as descriptor 3.
    std::vector<std::pair<int, int>> handOn;
    std::vector<int> closed; // the program's descriptors closed before it starts
    // Held at its start for a tracer, in a process group of its own (see HeldProgram).
    bool traced = false;
};

// Starts a program in the background; Wait answers its exit code (-1 when killed). No program
// a test starts outlives two minutes: a hang ends as a failure, not as a stuck test run.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const StartOptions& options = {});
int WaitProgram(pid_t pid);

} // namespace kbl::test

namespace kbl::test {

// Runs a program on a pseudo-terminal (stdin, stdout and stderr all on it), typing `input`
// into it; answers everything the terminal showed, or nothing when this system has no
// pseudo-terminals to give (a bare chroot).
// With `standardInput`, the program's standard input is a pipe carrying it instead, while the
// terminal stays its controlling terminal (and its stdout and stderr).
std::optional<ProcessResult> RunOnTerminal(const std::string& program,
                                           const std::vector<std::string>& args,
                                           const std::string& input,
                                           const std::optional<std::string>& standardInput = {});

} // namespace kbl::test
