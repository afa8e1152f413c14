#include "StopSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace kbl {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Shared with the handler, so lock-free by requirement, not by luck.
std::atomic<int> g_signal{0};
std::atomic<bool> g_holding{false};
std::atomic<bool> g_always{false};
std::atomic<int> g_wakeRead{-1};
std::atomic<int> g_wakeWrite{-1};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void OnStopSignal(int signal) {
    if (!g_always.load() && !g_holding.load()) {
        // Nothing to clean up: end as if no handler were there, with the signal's own status.
        struct sigaction usual {};
        usual.sa_handler = SIG_DFL;
        sigemptyset(&usual.sa_mask);
        ::sigaction(signal, &usual, nullptr);
        ::raise(signal); // delivered as soon as this handler returns
        return;
    }
    int none = 0;
    g_signal.compare_exchange_strong(none, signal); // the first signal is the one that counts
    const int saved = errno;
    const char byte = 1;
    (void)!::write(g_wakeWrite.load(), &byte, 1); // a full pipe is awake already
    errno = saved;
}

class ProcessStop final : public StopRequest {
public:
    void Holding(bool holding) override { g_holding.store(holding); }
    int Signal() const override { return g_signal.load(); }
};

} // namespace

bool InstallStopSignalHandlers(StopSignalMode mode) {
    if (g_wakeWrite.load() < 0) {
        int fds[2];
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
            return false;
        }
        g_wakeRead.store(fds[0]);
        g_wakeWrite.store(fds[1]);
    }
    g_always.store(mode == StopSignalMode::Always);
    for (const int signal : kStopSignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        for (const int other : kStopSignals) {
            sigaddset(&action.sa_mask, other);
        }
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
    return true;
}

StopRequest& ProcessStopRequest() {
    static ProcessStop stop;
    return stop;
}

int StopSignalDescriptor() {
    return g_wakeRead.load();
}

void DrainStopSignalDescriptor() {
    char buffer[64];
    while (::read(g_wakeRead.load(), buffer, sizeof buffer) > 0) {
    }
}

} // namespace kbl
