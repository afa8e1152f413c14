#include "support/HeldProgram.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <sys/ptrace.h>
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
    if (::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
                 reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)) != 0) {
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

bool HeldProgram::RunUntil(const std::function<bool(const Syscall&)>& when) {
    int pass = 0; // a signal for the program, handed on as it goes on
    while (!ended_) {
        if (::ptrace(PTRACE_SYSCALL, pid_, nullptr, reinterpret_cast<void*>(long{pass})) != 0) {
            return false;
        }
        pass = 0;
        if (::waitpid(pid_, &status_, 0) != pid_ || !WIFSTOPPED(status_)) {
            ended_ = true;
            return false;
        }
        const int stop = WSTOPSIG(status_);
        if (stop != (SIGTRAP | 0x80)) {
            pass = stop == SIGTRAP ? 0 : stop;
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid_, reinterpret_cast<void*>(sizeof info), &info) <=
                0 ||
            info.op != PTRACE_SYSCALL_INFO_ENTRY) {
            continue;
        }
        const Syscall call{pid_, static_cast<long>(info.entry.nr),
                           static_cast<long>(info.entry.args[0]),
                           static_cast<long>(info.entry.args[1])};
        if (when(call)) {
            return true;
        }
    }
    return false;
}

void HeldProgram::Signal(int signal) const {
    ::kill(pid_, signal);
}

int HeldProgram::Finish() {
    if (!ended_) {
        ::ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
        while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        ended_ = true;
    }
    return ExitCode(status_);
}

} // namespace kbl::test
