#pragma once

// kbl-import --dry-run on a BenchHost's list, run in this process with its output going to
// /dev/null: the command as a user runs it, less starting the program.

#include "BatchImport.h"
#include "BenchHost.h"
#include "LocaleText.h"

#include <cstdio>

namespace kbl::bench {

class BenchDryRun {
public:
    explicit BenchDryRun(const BenchHost& host);
    ~BenchDryRun();
    BenchDryRun(const BenchDryRun&) = delete;
    BenchDryRun& operator=(const BenchDryRun&) = delete;

    int Run();

private:
    Environment env_;
    LocaleText locale_{"UTF-8"};
    cli::CliOptions options_;
    Charset charset_;
    std::FILE* null_;
};

} // namespace kbl::bench
