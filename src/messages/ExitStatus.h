#pragma once

// The exit statuses of both programs, in one place.

namespace kbl {

inline constexpr int kExitOk = 0;
// A run that did not do what was asked: a failure was reported, or the question answered No.
inline constexpr int kExitFailure = 1;
// A command line or start-up setting the program cannot take; nothing was touched.
inline constexpr int kExitUsage = 2;
// The host directory is busy (the busy flag, or another program's lock): try again later, as
// sysexits' EX_TEMPFAIL says, so that a cron job can tell it from a failure.
inline constexpr int kExitBusy = 75;
// The reader of the standard output went away: the status a shell shows for a program that
// SIGPIPE ended, given after the run's clean-up instead of dying at the first write.
inline constexpr int kExitBrokenPipe = 141;

// A program that a stop signal ended exits with 128 plus the signal's number, as a shell
// reports a program the signal killed.
constexpr int StopExitStatus(int signal) {
    return 128 + signal;
}

} // namespace kbl
