// The import pass alone, in this process, against the physical floor of the same I/O, for
// growing list and database sizes: new areas, new areas of an echo list with made DOS names,
// existing areas, and a long list of blank or existing lines. The whole kbl-import process
// against its floors is kbl_bench_process.

#include "BenchHost.h"

#include <benchmark/benchmark.h>

namespace {

using kbl::bench::BenchHost;
using kbl::bench::Lines;

enum class Pass { Import, ImportWithJournal, Floor };

void Run(benchmark::State& state, Lines kind, Pass pass) {
    const std::int64_t lines = state.range(0);
    const std::int64_t existing = state.range(1);
    BenchHost host(existing, lines, kind);
    const std::int64_t toWrite = kind == Lines::AllNew || kind == Lines::EchoListNew ? lines : 0;
    for (auto _ : state) {
        state.PauseTiming();
        host.Reset();
        state.ResumeTiming();
        switch (pass) {
        case Pass::Import:
            benchmark::DoNotOptimize(host.RunImportPass());
            break;
        case Pass::ImportWithJournal:
            benchmark::DoNotOptimize(host.RunImportPassWithJournal());
            break;
        case Pass::Floor:
            host.RunFloor(toWrite);
            break;
        }
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void ImportPassNew(benchmark::State& s) {
    Run(s, Lines::AllNew, Pass::Import);
}
// The undo journal's whole cost: compare with ImportPassNew of the same sizes.
void ImportPassNewWithJournal(benchmark::State& s) {
    Run(s, Lines::AllNew, Pass::ImportWithJournal);
}
void ImportPassFloorNew(benchmark::State& s) {
    Run(s, Lines::AllNew, Pass::Floor);
}
void ImportPassExisting(benchmark::State& s) {
    Run(s, Lines::AllExisting, Pass::Import);
}
void ImportPassFloorExisting(benchmark::State& s) {
    Run(s, Lines::AllExisting, Pass::Floor);
}
void ImportPassBlankOrExisting(benchmark::State& s) {
    Run(s, Lines::BlankOrExisting, Pass::Import);
}
void ImportPassFloorBlankOrExisting(benchmark::State& s) {
    Run(s, Lines::BlankOrExisting, Pass::Floor);
}

// An echo list whose every area gets a DOS name made from its tag, against the floor of the
// same appends.
void ImportPassEchoListDosNames(benchmark::State& s) {
    Run(s, Lines::EchoListNew, Pass::Import);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({1000, 1000})->Args({20000, 20000})->Args({100000, 100000});
    b->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(ImportPassNew)->Apply(Sizes);
BENCHMARK(ImportPassNewWithJournal)->Apply(Sizes);
BENCHMARK(ImportPassFloorNew)->Apply(Sizes);
BENCHMARK(ImportPassEchoListDosNames)->Apply(Sizes);
BENCHMARK(ImportPassExisting)->Apply(Sizes);
BENCHMARK(ImportPassFloorExisting)->Apply(Sizes);
BENCHMARK(ImportPassBlankOrExisting)
    ->Args({1000000, 100000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(ImportPassFloorBlankOrExisting)
    ->Args({1000000, 100000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
