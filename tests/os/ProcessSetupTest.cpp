// Start-up steps and stop signals, each tried in a child process of its own: they change
// process-wide state that the test process must keep.

#include "ProcessSetup.h"

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kbl {
namespace {

// How the child ended: its exit code, or minus the signal that ended it.
int InChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    // _exit ends the child without running exit handlers or flushing the stdio buffers it copied
    // from the parent, and keeps it from returning into the test runner.
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // An exit code of 3 comes back as 3, an end by SIGTERM as -15, so the two cannot be confused.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

bool IsDevNull(int fd) {
    struct stat st {};
    // On Linux the null device is the character device with major number 1 and minor number 3.
    return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
}

TEST(ProcessSetup, ClosedStandardDescriptorsAreOpenedOnDevNull) {
    // Each value is a bit mask of the descriptors to close: 5 is binary 101 and closes 0 and 2.
    // From 1 to 7 every combination but the empty one is tried.
    for (int closed = 1; closed < 8; ++closed) {
        SCOPED_TRACE(closed);
        EXPECT_EQ(InChild([closed] {
                      for (int fd = 0; fd < 3; ++fd) {
                          if (closed & (1 << fd)) {
                              ::close(fd);
                          }
                      }
                      if (!OpenMissingStandardDescriptors()) {
                          return 1;
                      }
                      for (int fd = 0; fd < 3; ++fd) {
                          // Descriptors that stayed open are not checked, as they may lead
                          // anywhere the test runner was started with.
                          if ((closed & (1 << fd)) && !IsDevNull(fd)) {
                              return 2;
                          }
                      }
                      // The next file opened never takes a standard number.
                      return ::open("/dev/null", O_RDONLY) > 2 ? 0 : 3;
                  }),
                  0);
    }
}

TEST(ProcessSetup, ABrokenPipeOrAFileSizeLimitIsAFailedWrite) {
    EXPECT_EQ(InChild([] {
                  // By default SIGPIPE and SIGXFSZ end the process, so without this call the child
                  // would die at the writes below and never see an error code.
                  IgnoreWriteSignals();
                  int fds[2];
                  if (::pipe(fds) != 0) {
                      return 1;
                  }
                  ::close(fds[0]);
                  if (::write(fds[1], "x", 1) != -1 || errno != EPIPE) {
                      return 2;
                  }
                  // Files may grow to four bytes, which applies to this child alone.
                  const rlimit limit{4, 4};
                  ::setrlimit(RLIMIT_FSIZE, &limit);
                  char name[] = "/tmp/kbl-fsize-XXXXXX";
                  const int file = ::mkstemp(name);
                  ::unlink(name);
                  // The first write is cut short at the limit, 4 of 8 bytes. Only the next one,
                  // with no room left, fails with EFBIG.
                  if (::write(file, "12345678", 8) != 4 || ::write(file, "9", 1) != -1 ||
                      errno != EFBIG) {
                      return 3;
                  }
                  return 0;
              }),
              0);
}

// While the flag is held, a stop signal is recorded and makes a descriptor readable, so that a
// loop waiting in poll wakes up. Once the flag is dropped, a signal ends the process as it would
// without handlers.
TEST(ProcessSetup, StopSignalsWaitWhileARunHoldsTheFlag) {
    EXPECT_EQ(InChild([] {
                  if (!InstallStopSignalHandlers(StopSignalMode::WhileHolding)) {
                      return 1;
                  }
                  StopRequest& stop = ProcessStopRequest();
                  stop.Holding(true);
                  ::raise(SIGTERM);
                  ::raise(SIGINT); // a second one changes nothing
                  pollfd woken{StopSignalDescriptor(), POLLIN, 0};
                  // The first signal is the one kept, so SIGTERM is expected although SIGINT came
                  // later. The timeout of zero makes poll answer at once.
                  if (stop.Signal() != SIGTERM || ::poll(&woken, 1, 0) != 1) {
                      return 2;
                  }
                  DrainStopSignalDescriptor();
                  // Draining must empty the descriptor completely, or a waiting loop would keep
                  // waking for a signal it has already seen.
                  if (::poll(&woken, 1, 0) != 0) {
                      return 3;
                  }
                  stop.Holding(false);
                  ::raise(SIGHUP); // no run holds anything: the usual end
                  // Reached only if SIGHUP did not end the child, so the expected result is the
                  // negative signal number.
                  return 4;
              }),
              -SIGHUP);
}

TEST(ProcessSetup, AWindowHearsEveryStopSignalAndAnIgnoredOneStaysIgnored) {
    EXPECT_EQ(InChild([] {
                  ::signal(SIGHUP, SIG_IGN); // as under nohup
                  if (!InstallStopSignalHandlers(StopSignalMode::Always)) {
                      return 1;
                  }
                  ::raise(SIGHUP);
                  // The signal was ignored before the handlers were installed, and installing them
                  // must leave it so: nothing is recorded.
                  if (ProcessStopRequest().Signal() != 0) {
                      return 2;
                  }
                  ::raise(SIGQUIT);
                  // Holding was never set here, yet the child survives SIGQUIT and finds it
                  // recorded, which is how Always differs from WhileHolding.
                  return ProcessStopRequest().Signal() == SIGQUIT ? 0 : 3;
              }),
              0);
}

} // namespace
} // namespace kbl
