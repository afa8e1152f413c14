// The window's preview, from the click to the painted table: the preview pass with the progress
// window shown, then the preview window with its table, against the check pass (the one read
// of the list every import makes) and against kbl-import --dry-run, for 100,000 lines; and the same
// window for 1,000,000 lines. Run under a real display (xvfb-run) for figures that include
// painting.

#include "BenchDryRun.h"
#include "BenchHost.h"
#include "PreviewTableModel.h"
#include "QtProgressDisplay.h"
#include "TPreviewForm.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using kbl::bench::BenchHost;
using kbl::bench::Lines;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;

double MeanMs(const std::function<void()>& run) {
    double total = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        run();
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    return total / kRounds;
}

// Until the window has painted its first rows.
void OpenPreviewWindow(BenchHost& host, const kbl::Charset& charset) {
    kbl::ui::QtProgressDisplay progress(nullptr);
    const kbl::PreviewPassResult result = host.RunPreviewPass(&progress);
    kbl::ui::TPreviewForm window(result.preview, charset);
    window.show();
    window.repaint();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const kbl::Charset charset({1252, 437});
    for (const Lines kind : {Lines::AllNew, Lines::AllExisting}) {
        BenchHost host(1000, 100000, kind);
        const double check = MeanMs([&] { (void)host.RunCheckPass(); });
        kbl::bench::BenchDryRun dryRun(host);
        const double cli = MeanMs([&] { (void)dryRun.Run(); });
        const double core = MeanMs([&] { (void)host.RunPreviewPass(); });
        const double window = MeanMs([&] { OpenPreviewWindow(host, charset); });
        std::printf("100,000 %s lines against 1,000 areas: the check pass %.0f ms; preview "
                    "%.0f ms (%.2fx); the window's preview, painted, %.0f ms (%.2fx); "
                    "kbl-import --dry-run %.0f ms; mean of %d rounds\n",
                    kind == Lines::AllNew ? "new" : "existing", check, core, core / check, window,
                    window / check, cli, kRounds);
    }
    BenchHost big(1000, 1000000, Lines::AllNew);
    const double opened = MeanMs([&] { OpenPreviewWindow(big, charset); });
    const kbl::PreviewPassResult result = big.RunPreviewPass();
    kbl::ui::TPreviewForm window(result.preview, charset);
    auto* filter = window.findChild<QComboBox*>(QStringLiteral("filterList"));
    const double filtered = MeanMs([&] {
        filter->setCurrentIndex(4);
        filter->setCurrentIndex(0);
    });
    auto* search = window.findChild<QLineEdit*>(QStringLiteral("searchField"));
    const double searched = MeanMs([&] {
        search->setText(QStringLiteral("TAG9"));
        search->clear();
    });
    QHeaderView* header =
        window.findChild<QTableView*>(QStringLiteral("rowsTable"))->horizontalHeader();
    const double sorted = MeanMs([&] {
        header->setSortIndicator(kbl::ui::PreviewTableModel::Tag, Qt::DescendingOrder);
        header->setSortIndicator(kbl::ui::PreviewTableModel::Line, Qt::AscendingOrder);
    });
    std::printf("1,000,000 new lines: the preview window painted after %.0f ms; switching its "
                "filter there and back %.0f ms; a search and its clearing %.0f ms; sorting by tag "
                "and back by line %.0f ms\n",
                opened, filtered, searched, sorted);
    return 0;
}
