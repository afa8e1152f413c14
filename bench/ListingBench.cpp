// kbl-import's output for people and for programs, for growing databases and lists: the
// listing of the area database as a table, CSV and JSON, and the preview of a list as its
// table lines and as its JSON document. The bytes are made and counted, not written, so the
// figures are those of the program's own work.

#include "AreaListing.h"
#include "BenchHost.h"
#include "PreviewJson.h"
#include "PreviewOutput.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kbl;
using kbl::bench::BenchHost;
using kbl::bench::Lines;

void ListDatabase(benchmark::State& state, OutputForm form) {
    const std::int64_t areas = state.range(0);
    BenchHost bench(areas, 0, Lines::AllNew);
    const Charset charset({1252, 437});
    PathResolver resolver(SystemFileSystem(), {});
    HostDirectory host(resolver, bench.hostPath());
    auto files = host.Open();
    std::size_t bytes = 0;
    for (auto _ : state) {
        AreaListing listing(form, charset);
        bytes = listing.Head().size();
        std::int64_t index = 0;
        const DbStatus status =
            ReadAreaRecords(files->directory(), "FAREAS.KBN",
                            [&](const AreaRecord& r) { bytes += listing.Row(index++, r).size(); });
        bytes += listing.Tail().size();
        benchmark::DoNotOptimize(status);
    }
    state.counters["areas/s"] = benchmark::Counter(static_cast<double>(areas),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes/area"] = static_cast<double>(bytes) / static_cast<double>(areas);
}

void ShowPreview(benchmark::State& state, OutputForm form) {
    const std::int64_t lines = state.range(0);
    BenchHost bench(lines / 2, lines, Lines::AllNew);
    const Charset charset({1252, 437});
    const PreviewResult preview = bench.RunPreviewPass().preview;
    const OemByteForms shown(charset);
    for (auto _ : state) {
        std::size_t bytes = 0;
        if (form == OutputForm::Json) {
            WritePreviewJson(preview, charset,
                             [&bytes](std::string_view piece) { bytes += piece.size(); });
        } else {
            for (const PreviewRow& row : preview.rows) {
                bytes += cli::PreviewRowLine(preview, row, charset, shown).size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(ListDatabase, table, OutputForm::Table)->Apply(Sizes);
BENCHMARK_CAPTURE(ListDatabase, csv, OutputForm::Csv)->Apply(Sizes);
BENCHMARK_CAPTURE(ListDatabase, json, OutputForm::Json)->Apply(Sizes);
BENCHMARK_CAPTURE(ShowPreview, table, OutputForm::Table)->Apply(Sizes);
BENCHMARK_CAPTURE(ShowPreview, json, OutputForm::Json)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
