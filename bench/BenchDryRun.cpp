/*
 * Parses the command line once, in the constructor, so that repeated Run() calls time the batch
 * alone, all writing to one /dev/null stream.
 */
#include "BenchDryRun.h"

namespace kbl::bench {

// Members initialise in declaration order: options_ reads env_ and locale_, then charset_ reads
// options_.
BenchDryRun::BenchDryRun(const BenchHost& host)
    : options_(cli::ParseCliOptions(
          {"--no-config", "--host-dir", host.hostPath(), "--yes", "--dry-run", host.listPath()},
          {env_, SystemFileSystem(), locale_})),
      charset_(options_.startup.codePages), null_(std::fopen("/dev/null", "w")) {}

BenchDryRun::~BenchDryRun() {
    std::fclose(null_);
}

int BenchDryRun::Run() {
    cli::Output output(null_, null_);
    cli::Streams streams{output, nullptr};
    NeverStop stop;
    return cli::RunBatch(options_, charset_, locale_, streams, stop);
}

} // namespace kbl::bench
