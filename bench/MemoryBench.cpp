// Peak memory of one import pass over a 1,000,000-line list of blank or existing lines against
// 100,000 existing areas.

#include "BenchHost.h"

#include <cstdio>
#include <sys/resource.h>

int main() {
    using namespace kbl::bench;
    rusage before{};
    BenchHost host(100000, 1000000, Lines::BlankOrExisting);
    ::getrusage(RUSAGE_SELF, &before);
    const auto result = host.RunImportPass();
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    std::printf(
        "import pass alone, 1,000,000 lines against 100,000 areas: %lld existing, %lld new; "
        "peak resident memory %.1f MiB\n",
        static_cast<long long>(result.existingCount), static_cast<long long>(result.newCount),
        after.ru_maxrss / 1024.0);
    return after.ru_maxrss / 1024.0 < 64.0 ? 0 : 1;
}
