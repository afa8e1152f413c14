#include "WorkerThread.h"

#include <chrono>
#include <csignal>
#include <pthread.h>
#include <utility>

namespace kbl {

namespace {

// How long either side looks for the other before it goes to sleep. A job handed to a thread
// that is asleep costs the hand a system call and the thread a wake-up on another processor;
// the jobs here (a 1 MiB write, a hash of it) come about as fast as they are done, so the next
// one is often there within this.
constexpr auto kLookBeforeSleeping = std::chrono::microseconds(100);

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Spins until `ready` says yes or the time is up; whether it said yes.
template <typename Ready> bool LookFor(Ready&& ready) {
    const auto until = std::chrono::steady_clock::now() + kLookBeforeSleeping;
    for (int spins = 0;; ++spins) {
        if (ready()) {
            return true;
        }
        Relax();
        if (spins % 64 == 63 && std::chrono::steady_clock::now() >= until) {
            return false;
        }
    }
}

} // namespace

WorkerThread::~WorkerThread() {
    if (!thread_.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void WorkerThread::Start(std::function<void()> job) {
    Wait();
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { Loop(); });
    }
    {
        const std::lock_guard lock(mutex_);
        job_ = std::move(job);
        queued_ = true;
    }
    busy_ = true;
    changed_.notify_all();
}

void WorkerThread::Wait() {
    if (!busy_) {
        return;
    }
    (void)LookFor([this] { return !queued_ && !running_; });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !queued_ && !running_; });
    busy_ = false;
    if (thrown_) {
        std::rethrow_exception(std::exchange(thrown_, nullptr));
    }
}

void WorkerThread::Loop() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    for (;;) {
        (void)LookFor([this] { return queued_ || ending_; });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return queued_ || ending_; });
        if (!queued_) {
            return; // ending, with nothing left to run
        }
        std::function<void()> job = std::move(job_);
        running_ = true;
        queued_ = false;
        lock.unlock();
        std::exception_ptr thrown;
        try {
            job();
        } catch (...) {
            thrown = std::current_exception();
        }
        lock.lock();
        thrown_ = thrown;
        running_ = false;
        lock.unlock();
        changed_.notify_all();
    }
}

} // namespace kbl
