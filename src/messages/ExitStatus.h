#pragma once

// The exit statuses of both programs, in one place.

namespace kbl {

inline constexpr int kExitOk = 0;
// A run that did not do what was asked: a failure was reported, or the question answered No.
inline constexpr int kExitFailure = 1;
// A command line or start-up setting the program cannot take; nothing was touched.
inline constexpr int kExitUsage = 2;

// A program that a stop signal ended exits with 128 plus the signal's number, as a shell
// reports a program the signal killed.
constexpr int StopExitStatus(int signal) {
    return 128 + signal;
}

} // namespace kbl
