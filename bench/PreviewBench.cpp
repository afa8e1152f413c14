// The preview of a 100,000-line list, with its rows and for its counts alone (as an import
// runs it first), against the check pass, the one read of the list every import makes, and
// kbl-import --dry-run as a user runs it, output going to /dev/null.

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

void CheckPass(benchmark::State& state) {
    BenchHost host(state.range(1), kLines, KindOf(state));
    for (auto _ : state) {
        benchmark::DoNotOptimize(host.RunCheckPass());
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

void PreviewCountsAlone(benchmark::State& state) {
    BenchHost host(state.range(1), kLines, KindOf(state));
    for (auto _ : state) {
        benchmark::DoNotOptimize(host.RunPreviewPass(nullptr, false));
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

BENCHMARK(CheckPass)->Apply(Lists);
BENCHMARK(Preview)->Apply(Lists);
BENCHMARK(PreviewCountsAlone)->Apply(Lists);
BENCHMARK(KblImportDryRun)->Apply(Lists);

} // namespace

BENCHMARK_MAIN();
