/*
 * Checks that a worker runs its jobs in order on a thread of its own, that a job's exception
 * surfaces in the owner's next Wait or Start, and that destruction waits for a running job. Jobs
 * write to locals captured by reference, so the tests read those only after Wait or after the
 * worker is gone.
 */
#include "WorkerThread.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <pthread.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kbl {
namespace {

TEST(WorkerThreadTest, RunsJobsOneAtATimeInTheOrderStarted) {
    std::vector<int> ran;
    WorkerThread worker;
    EXPECT_FALSE(worker.busy());
    worker.Wait(); // nothing started: returns at once
    for (int job = 0; job < 50; ++job) {
        // Each job sees all earlier ones done: the vector is never touched by two at once.
        worker.Start([&ran, job] { ran.push_back(job); });
        // The job may already have finished here, so busy() has to mean started and not yet waited
        // for.
        EXPECT_TRUE(worker.busy());
    }
    worker.Wait();
    EXPECT_FALSE(worker.busy());
    ASSERT_EQ(ran.size(), 50u);
    for (int job = 0; job < 50; ++job) {
        EXPECT_EQ(ran[job], job);
    }
}

TEST(WorkerThreadTest, WhatAJobThrowsComesOutOfWaitOnceAndTheThreadGoesOn) {
    WorkerThread worker;
    worker.Start([] { throw std::runtime_error("job failed"); });
    EXPECT_THROW(worker.Wait(), std::runtime_error);
    EXPECT_NO_THROW(worker.Wait());
    // A job started over one that threw gives the throw at its Start, which waits first.
    worker.Start([] { throw std::runtime_error("again"); });
    EXPECT_THROW(worker.Start([] {}), std::runtime_error);
    bool ran = false;
    worker.Start([&ran] { ran = true; });
    worker.Wait();
    EXPECT_TRUE(ran);
}

TEST(WorkerThreadTest, TheEndWaitsForAJobStillRunning) {
    std::atomic<bool> done = false;
    {
        WorkerThread worker;
        worker.Start([&done] {
            // Without the sleep the job could finish before the scope ends, and the test would
            // pass even if the destructor did not wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            done = true;
        });
    }
    EXPECT_TRUE(done);
}

TEST(WorkerThreadTest, JobsRunBesideTheOwnerWithEverySignalBlocked) {
    WorkerThread worker;
    std::thread::id jobThread;
    bool everySignalBlocked = true;
    worker.Start([&] {
        jobThread = std::this_thread::get_id();
        sigset_t blocked;
        sigemptyset(&blocked);
        // A null new set changes nothing and only reads the calling thread's mask, hence the call
        // inside the job.
        pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT}) {
            everySignalBlocked = everySignalBlocked && sigismember(&blocked, signal) == 1;
        }
    });
    worker.Wait();
    EXPECT_NE(jobThread, std::this_thread::get_id());
    EXPECT_TRUE(everySignalBlocked);
}

} // namespace
} // namespace kbl
