#pragma once

// Holds a program at a moment of its run that a test picks by what the program does there:
// the entry of a system call on a given file (its first read of the list once the flag is
// there, its first write to the database, its sync). While it is held, the test can change
// files or send it signals, and then let it go on: the moment is exact, and nothing in the
// program knows of it. Built on ptrace; where that is not allowed, Start answers nothing.
//
// Every thread of the program is followed, those it starts later too. The moment is reached
// by one thread, and that thread is held at it; the program's other threads are not stopped
// at once, but each stops at its own next system call (or at the end of the one it is in)
// and waits there until the test lets the program go on. That is as close as holding a whole
// program of several threads goes: a thread blocked in a call stays blocked, one computing
// computes on until its next call.

#include "support/Spawn.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kbl::test {

struct Syscall {
    pid_t pid;   // the thread that makes the call (its /proc entry has the process's files)
    long number; // SYS_read, SYS_write, SYS_fsync, ...
    long firstArgument;
    long secondArgument = 0;
    // The file the first argument names when it is a descriptor, else empty.
    std::string File() const;
    // The text the second argument points to (the name of openat, unlinkat, renameat), read
    // from the held program; empty when it cannot be read.
    std::string SecondText() const;
};

class HeldProgram {
public:
    static std::unique_ptr<HeldProgram> Start(const std::string& program,
                                              const std::vector<std::string>& args,
                                              StartOptions options = {});
    ~HeldProgram();
    HeldProgram(const HeldProgram&) = delete;
    HeldProgram& operator=(const HeldProgram&) = delete;

    // Runs it to the entry of the first system call `when` accepts, on any of its threads, and
    // holds that thread there (the call not yet made). False when the program ended first.
    [[nodiscard]] bool RunUntil(const std::function<bool(const Syscall&)>& when);
    // Sends a signal to the program (not to one of its threads); while the program is held it
    // waits, and comes as the program goes on.
    void Signal(int signal) const;
    // Lets every thread go on, no longer watched, and answers the program's exit code (-1 when
    // a signal ended it).
    int Finish();

    pid_t pid() const { return pid_; }

private:
    // One traced thread as the tracer knows it.
    struct Thread {
        bool stopped = false;    // in a stop the tracer has seen, waiting to be let go on
        bool stopComing = false; // a SIGSTOP that is the tracer's is on its way to it
        int signal = 0;          // to hand on to it as it goes on
    };
    enum class Report { Gone, OwnStop, Stop };

    explicit HeldProgram(pid_t pid) : pid_(pid) {}
    // The next report of any of the program's threads: its thread, or -1 when none is left.
    pid_t WaitForThread(int& status) const;
    // Takes in what a thread reported: its end, the tracer's own SIGSTOP, or any other stop.
    Report Note(pid_t tid, int status);
    // Lets a stopped thread go on, with the signal it stopped with; to its next system call's
    // entry or exit when `watchCalls`.
    void Resume(pid_t tid, bool watchCalls);
    bool AnyRunning() const;

    pid_t pid_;
    std::map<pid_t, Thread> threads_;
    bool ended_ = false;
    int status_ = 0;
};

// Whether the process has the file open, under any descriptor.
bool HasOpen(pid_t pid, const std::string& path);
// The same, and opened for writing (the import pass's database, not the preview's).
bool HasOpenForWriting(pid_t pid, const std::string& path);
// What the process's descriptor stands for ("/dev/null", "pipe:[…]"), empty when it is closed.
std::string DescriptorTarget(pid_t pid, int fd);

// What the paths stand for, links and ".." resolved, to compare with what /proc shows.
std::string RealPath(const std::string& path);

} // namespace kbl::test
