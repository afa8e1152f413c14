/*
 * Starts programs in child processes: each starter forks, sets up the child's descriptors and ends
 * the child's path in Exec, which sets the time limit and environment. RunProgram and
 * RunOnTerminal gather output until it ends and then reap the child. StartProgram returns at once,
 * leaving the reaping to WaitProgram.
 */
#include "support/Spawn.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kbl::test {

namespace {

// The alarm survives execv, so SIGALRM ends a program that runs longer, unless it handles or
// blocks the signal.
constexpr unsigned kLongestRunSeconds = 120;

// In the child: becomes the program, or exits 127.
[[noreturn]] void Exec(const std::string& program, const std::vector<std::string>& args,
                       const EnvChanges& env = {}) {
    ::alarm(kLongestRunSeconds);
    ::setenv("XDG_CONFIG_HOME", "/nonexistent/kbl-tests", 1);
    // Applied after the default above, so an entry for XDG_CONFIG_HOME wins. The split is at the
    // first '=': "A=b=c" sets A to "b=c".
    for (const auto& change : env) {
        const auto eq = change.find('=');
        ::setenv(change.substr(0, eq).c_str(), change.substr(eq + 1).c_str(), 1);
    }
    // The pointers borrow from program and args, which stay alive until execv replaces the
    // process. execv needs the null at the end.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

} // namespace

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const EnvChanges& env, const std::string& cwd) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_RDONLY);
        ::dup2(devnull, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        // The directory changes before Exec, so a relative program path is looked up from cwd. A
        // failure gives 127, as a failed execv does.
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) {
            ::_exit(127);
        }
        Exec(program, args, env);
    }
    ::close(out[1]);
    ::close(err[1]);
    ProcessResult result;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    // Both pipes are read together: a program blocked on a full stderr pipe would never finish its
    // stdout. The end of a stream shows only once all write ends are closed, hence the parent's
    // two closes above.
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A closed pipe may report POLLHUP without POLLIN; the read that then gives 0 is what
            // retires it.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP))) {
                char buffer[4096];
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0) {
                    ::close(fds[i].fd);
                    // poll ignores negative descriptors, so a finished stream no longer wakes the
                    // loop.
                    fds[i].fd = -1;
                    --open;
                } else {
                    (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
                }
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

} // namespace kbl::test

#include <csignal>
#include <sys/ptrace.h>
#include <sys/resource.h>

namespace kbl::test {

pid_t StartProgram(const std::string& program, const std::vector<std::string>& args,
                   const StartOptions& options) {
    // The parent leaves here with the child's pid, or -1 when fork fails. The rest runs in the
    // child.
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    // Close-on-exec: the program gets them as 0, 1 and 2 only.
    const int in = ::open(options.inPath.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(options.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(options.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // Done after the standard streams are set, so a pair ending in 0 replaces inPath. The copy
    // dup2 makes is not close-on-exec and survives execv.
    for (const auto& [from, to] : options.handOn) {
        if (from == to) {
            ::fcntl(to, F_SETFD, 0); // dup2 onto itself would keep it close-on-exec
        } else {
            ::dup2(from, to);
        }
    }
    // Comes after the handing on, so a number listed in both ends up closed.
    for (const int fd : options.closed) {
        ::close(fd);
    }
    if (options.fileSizeLimit) {
        const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Once traced, the child stops with SIGTRAP at a successful execv, before the program's first
    // instruction.
    if (options.traced) {
        // A process group of its own, by which the tracer waits for its threads alone.
        ::setpgid(0, 0);
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    }
    Exec(program, args);
}

// A wait cut short by a signal is repeated, since status would still be 0 and read as exit code 0.
int WaitProgram(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace kbl::test

#include <pty.h>

namespace kbl::test {

std::optional<ProcessResult> RunOnTerminal(const std::string& program,
                                           const std::vector<std::string>& args,
                                           const std::string& input,
                                           const std::optional<std::string>& standardInput) {
    int pipeFds[2] = {-1, -1};
    // Close-on-exec matters for the write end: a program that inherited it would never see its own
    // standard input end.
    if (standardInput && ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        // forkpty has put the terminal on 0, 1 and 2; only 0 is replaced.
        if (standardInput) {
            ::dup2(pipeFds[0], 0);
        }
        Exec(program, args);
    }
    if (standardInput) {
        ::close(pipeFds[0]);
        // Small enough for the pipe's buffer: written whole before the program reads it.
        (void)!::write(pipeFds[1], standardInput->data(), standardInput->size());
        ::close(pipeFds[1]);
    }
    // Checked after the pipe's ends are closed, so a failed fork leaves none open.
    if (pid < 0) {
        return std::nullopt;
    }
    ProcessResult result;
    if (!input.empty()) {
        (void)!::write(master, input.data(), input.size());
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) {
            break; // EIO once the program has ended and closed the terminal
        }
        result.out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A killed program gives -1 here, and signal stays 0, unlike in RunProgram.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace kbl::test
