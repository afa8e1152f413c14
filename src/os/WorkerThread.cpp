#include "WorkerThread.h"

#include <csignal>
#include <pthread.h>
#include <utility>

namespace kbl {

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
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return queued_ || ending_; });
        if (!queued_) {
            return; // ending, with nothing left to run
        }
        std::function<void()> job = std::move(job_);
        queued_ = false;
        running_ = true;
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
        changed_.notify_all();
    }
}

} // namespace kbl
