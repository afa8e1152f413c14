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

// Runs a program with standard input from /dev/null and collects what it prints.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args);

} // namespace kbl::test
