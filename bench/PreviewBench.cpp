// The preview of a 100,000-line list against the dry run as it was before there was a preview
// (the check pass and an import pass that writes nothing) and against kbl-import --dry-run as
// it is now, output going to /dev/null. The preview may take at most 1.5 times the first.

#include "BenchDryRun.h"
#include "BenchHost.h"

#include <benchmark/benchmark.h>

namespace {

using kbl::bench::BenchDryRun;
using kbl::bench::BenchHost;
using kbl::bench::Lines;

constexpr std::int64_t kLines = 100000;

// range(0): 0 for a list of new areas, 1 for existing ones; range(1): areas in the database.
Lines KindOf(const benchmark::State& state) {
    return state.range(0) == 0 ? Lines::AllNew : Lines::AllExisting;
}

void Count(benchmark::State& state) {
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(kLines),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void LookupDryRun(benchmark::State& state) {
    BenchHost host(state.range(1), kLines, KindOf(state));
    for (auto _ : state) {
        benchmark::DoNotOptimize(host.RunLookupDryRun());
    }
    Count(state);
}

void Preview(benchmark::State& state) {
    BenchHost host(state.range(1), kLines, KindOf(state));
    for (auto _ : state) {
        benchmark::DoNotOptimize(host.RunPreviewPass());
    }
    Count(state);
}

void KblImportDryRun(benchmark::State& state) {
    BenchHost host(state.range(1), kLines, KindOf(state));
    BenchDryRun dryRun(host);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dryRun.Run());
    }
    Count(state);
}

void Lists(benchmark::internal::Benchmark* b) {
    b->ArgNames({"existing", "areas"})->Args({0, 1000})->Args({1, 1000})->Args({0, 100000});
    b->Args({1, 100000})->Unit(benchmark::kMillisecond)->Iterations(5);
}

BENCHMARK(LookupDryRun)->Apply(Lists);
BENCHMARK(Preview)->Apply(Lists);
BENCHMARK(KblImportDryRun)->Apply(Lists);

} // namespace

BENCHMARK_MAIN();
