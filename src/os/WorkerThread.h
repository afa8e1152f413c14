#pragma once

// One helper thread that runs one job at a time beside the thread that owns it, so that a
// job's system calls (a large write, say) overlap with what the owner does meanwhile. The
// thread is made at the first job and ends with the object; it takes no signals, so a stop
// request always reaches the owner's thread. Whatever the job touches belongs to the job until
// Wait returns. Each side looks for the other for a tenth of a millisecond before it sleeps,
// since waking a sleeping thread costs more than most jobs take to come.

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace kbl {

class WorkerThread {
public:
    WorkerThread() = default;
    // Waits for a job still running.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs the job on the helper; a job still running is waited for first.
    void Start(std::function<void()> job);
    // Until the job started last has run; throws what it threw.
    void Wait();
    bool busy() const { return busy_; }

private:
    void Loop();

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    std::exception_ptr thrown_;
    bool busy_ = false; // a job started and not yet waited for (the owner's view)
    // Changed under mutex_ only, but looked at without it while either side looks for the other.
    std::atomic<bool> queued_ = false;
    std::atomic<bool> running_ = false;
    std::atomic<bool> ending_ = false;
};

} // namespace kbl
