// A 100,000-line import with the progress window shown against the same import without it.
// Run under a real display (xvfb-run) for figures that include painting.

#include "BenchHost.h"
#include "QtProgressDisplay.h"

#include <QApplication>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kbl::bench::BenchHost host(100000, 100000, kbl::bench::Lines::AllNew);
    const kbl::Charset charset({1252, 437});
    double total[2] = {0, 0};
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        for (const bool shown : {false, true}) {
            host.Reset();
            kbl::ui::QtProgressDisplay progress(nullptr);
            const auto start = std::chrono::steady_clock::now();
            host.RunImportPass(shown ? &progress : nullptr);
            const auto took = std::chrono::steady_clock::now() - start;
            total[shown ? 1 : 0] += std::chrono::duration<double, std::milli>(took).count();
        }
    }
    std::printf("100,000 new areas: %.0f ms without the window, %.0f ms with it (%.2fx), "
                "mean of %d rounds\n",
                total[0] / kRounds, total[1] / kRounds, total[1] / total[0], kRounds);
    return 0;
}
