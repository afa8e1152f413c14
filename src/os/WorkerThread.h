#pragma once

// One helper thread that runs one job at a time beside the thread that owns it, so that a
// job's system calls (a large write, say) overlap with what the owner does meanwhile. The
// thread is made at the first job and ends with the object; it takes no signals, so a stop
// request always reaches the owner's thread. Whatever the job touches belongs to the job until
// Wait returns.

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
    bool queued_ = false;
    bool running_ = false;
    bool ending_ = false;
};

} // namespace kbl
