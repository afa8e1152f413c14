#include "support/HeldProgram.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kbl::test {

namespace {

std::string LinkOf(pid_t pid, const std::string& entry) {
    char target[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + entry;
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

int ExitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

std::string Syscall::File() const {
    return firstArgument >= 0 && firstArgument < 65536 ? LinkOf(pid, std::to_string(firstArgument))
                                                       : std::string();
}

// Read up to each page's end at a time: a read that reaches into an unmapped page fails whole.
std::string Syscall::SecondText() const {
    constexpr std::uintptr_t kPage = 4096;
    std::string text;
    auto at = static_cast<std::uintptr_t>(secondArgument);
    while (text.size() < kPage) {
        char piece[kPage];
        const std::size_t n = kPage - at % kPage;
        iovec local{piece, n};
        iovec remote{reinterpret_cast<void*>(at), n};
        if (::process_vm_readv(pid, &local, 1, &remote, 1, 0) != static_cast<ssize_t>(n)) {
            return {};
        }
        const std::size_t end = std::string_view(piece, n).find('\0');
        text.append(piece, std::min(end, n));
        if (end != std::string_view::npos) {
            return text;
        }
        at += n;
    }
    return {};
}

std::string RealPath(const std::string& path) {
    std::error_code ec;
    const auto real = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : real.string();
}

std::string DescriptorTarget(pid_t pid, int fd) {
    return LinkOf(pid, std::to_string(fd));
}

namespace {

// The open file flags of a descriptor, from /proc/PID/fdinfo; -1 when it cannot be read.
long OpenFlags(pid_t pid, const char* fd) {
    std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + fd);
    std::string key;
    std::string value;
    while (info >> key >> value) {
        if (key == "flags:") {
            return std::strtol(value.c_str(), nullptr, 8);
        }
    }
    return -1;
}

// Whether any descriptor of the process is open on the path, with flags that `wanted` accepts.
template <typename Wanted> bool HasOpenWith(pid_t pid, const std::string& path, Wanted wanted) {
    const std::string real = RealPath(path);
    DIR* dir = ::opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (dir == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        found =
            found || (LinkOf(pid, entry->d_name) == real && wanted(OpenFlags(pid, entry->d_name)));
    }
    ::closedir(dir);
    return found;
}

} // namespace

bool HasOpen(pid_t pid, const std::string& path) {
    return HasOpenWith(pid, path, [](long) { return true; });
}

bool HasOpenForWriting(pid_t pid, const std::string& path) {
    return HasOpenWith(pid, path,
                       [](long flags) { return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY; });
}

std::unique_ptr<HeldProgram> HeldProgram::Start(const std::string& program,
                                                const std::vector<std::string>& args,
                                                StartOptions options) {
    options.traced = true;
    const pid_t pid = StartProgram(program, args, options);
    int status = 0;
    // Held at its exec; a program that never got there was not let to be traced.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
        return nullptr;
    }
    std::unique_ptr<HeldProgram> held(new HeldProgram(pid));
    held->threads_[pid].stopped = true;
    // Threads it starts are traced from their first instruction, with these same options.
    if (::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
                 reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL |
                                         PTRACE_O_TRACECLONE)) != 0) {
        return nullptr;
    }
    return held;
}

HeldProgram::~HeldProgram() {
    if (!ended_) {
        ::kill(pid_, SIGKILL);
        (void)Finish();
    }
}

// The program is a process group of its own (see StartProgram), so its threads are waited for
// by that group, and no other child of the test's is reaped here.
pid_t HeldProgram::WaitForThread(int& status) const {
    for (;;) {
        const pid_t tid = ::waitpid(-pid_, &status, __WALL);
        if (tid >= 0 || errno != EINTR) {
            return tid;
        }
    }
}

HeldProgram::Report HeldProgram::Note(pid_t tid, int status) {
    if (!WIFSTOPPED(status)) {
        threads_.erase(tid);
        if (tid == pid_) { // the leader is told of last, once every thread has ended
            ended_ = true;
            status_ = status;
        }
        return Report::Gone;
    }
    // A thread not known yet is a new one, with the SIGSTOP every traced new thread starts with.
    const bool known = threads_.contains(tid);
    Thread& thread = threads_[tid];
    thread.stopComing = thread.stopComing || !known;
    thread.stopped = true;
    thread.signal = 0;
    const int stop = WSTOPSIG(status);
    const int event = status >> 16;
    if (event == PTRACE_EVENT_CLONE) {
        unsigned long child = 0;
        if (::ptrace(PTRACE_GETEVENTMSG, tid, nullptr, &child) == 0 &&
            !threads_.contains(static_cast<pid_t>(child))) {
            threads_[static_cast<pid_t>(child)].stopComing = true;
        }
        return Report::Stop;
    }
    if (event == 0 && stop == SIGSTOP && thread.stopComing) {
        thread.stopComing = false;
        return Report::OwnStop;
    }
    // The trap after the exec is the tracer's; any other signal is the program's.
    if (event == 0 && stop != (SIGTRAP | 0x80) && stop != SIGTRAP) {
        thread.signal = stop;
    }
    return Report::Stop;
}

void HeldProgram::Resume(pid_t tid, bool watchCalls) {
    Thread& thread = threads_[tid];
    // A thread that cannot be let go on was killed meanwhile; its end is reported still.
    (void)::ptrace(watchCalls ? PTRACE_SYSCALL : PTRACE_CONT, tid, nullptr,
                   reinterpret_cast<void*>(long{thread.signal}));
    thread.stopped = false;
    thread.signal = 0;
}

bool HeldProgram::AnyRunning() const {
    return std::ranges::any_of(threads_, [](const auto& entry) { return !entry.second.stopped; });
}

bool HeldProgram::RunUntil(const std::function<bool(const Syscall&)>& when) {
    for (const auto& [tid, thread] : threads_) {
        if (thread.stopped) {
            Resume(tid, true);
        }
    }
    while (!ended_) {
        int status = 0;
        const pid_t tid = WaitForThread(status);
        if (tid < 0) {
            ended_ = true;
            return false;
        }
        const Report report = Note(tid, status);
        if (report == Report::Gone) {
            continue;
        }
        __ptrace_syscall_info info{};
        if (report == Report::Stop && WSTOPSIG(status) == (SIGTRAP | 0x80) &&
            ::ptrace(PTRACE_GET_SYSCALL_INFO, tid, reinterpret_cast<void*>(sizeof info), &info) >
                0 &&
            info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            const Syscall call{tid, static_cast<long>(info.entry.nr),
                               static_cast<long>(info.entry.args[0]),
                               static_cast<long>(info.entry.args[1])};
            if (when(call)) {
                return true;
            }
        }
        Resume(tid, true);
    }
    return false;
}

void HeldProgram::Signal(int signal) const {
    ::kill(pid_, signal);
}

// A thread is let go only from a stop the tracer has seen, so every running one is stopped
// first (a SIGSTOP of its own, which it never receives); threads it starts meanwhile stop at
// their start. Until its SIGSTOP comes, a thread is let go on without its system calls being
// watched.
int HeldProgram::Finish() {
    for (auto& [tid, thread] : threads_) {
        if (!thread.stopped && !thread.stopComing) {
            thread.stopComing = true;
            (void)::syscall(SYS_tgkill, pid_, tid, SIGSTOP);
        }
    }
    while (!ended_ && AnyRunning()) {
        int status = 0;
        const pid_t tid = WaitForThread(status);
        if (tid < 0) {
            ended_ = true;
            break;
        }
        if (Note(tid, status) == Report::Stop && threads_[tid].stopComing) {
            Resume(tid, false);
        }
    }
    if (!ended_) {
        for (const auto& [tid, thread] : threads_) {
            (void)::ptrace(PTRACE_DETACH, tid, nullptr,
                           reinterpret_cast<void*>(long{thread.signal}));
        }
        threads_.clear();
        // Threads killed before they were let go are reaped here too.
        int status = 0;
        pid_t tid = 0;
        while ((tid = WaitForThread(status)) >= 0) {
            if (tid == pid_) {
                status_ = status;
                break;
            }
        }
        ended_ = true;
    }
    return ExitCode(status_);
}

} // namespace kbl::test
