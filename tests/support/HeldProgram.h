#pragma once

// Holds a program at a moment of its run that a test picks by what the program does there:
// the entry of a system call on a given file (its first read of the list once the flag is
// there, its first write to the database, its sync). While it is held, the test can change
// files or send it signals, and then let it go on: the moment is exact, and nothing in the
// program knows of it. Built on ptrace; where that is not allowed, Start answers nothing.

#include "support/Spawn.h"

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kbl::test {

struct Syscall {
    pid_t pid;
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

    // Runs it to the entry of the first system call `when` accepts, and holds it there (the
    // call not yet made). False when the program ended first.
    [[nodiscard]] bool RunUntil(const std::function<bool(const Syscall&)>& when);
    // Sends a signal; while the program is held it waits, and comes as the program goes on.
    void Signal(int signal) const;
    // Lets it go on, no longer watched, and answers its exit code (-1 when a signal ended it).
    int Finish();

    pid_t pid() const { return pid_; }

private:
    explicit HeldProgram(pid_t pid) : pid_(pid) {}
    pid_t pid_;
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
