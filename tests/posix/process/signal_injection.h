// A termination signal raised at an exact moment of a child's start or wait, where a real one
// could come at any time: the test program's own calls of pthread_sigmask, waitpid and kill go
// through the wrappers of signal_injection.cpp (the linker's --wrap), the C library's do not.
#pragma once

#include <csignal>
#include <sys/types.h>

namespace signal_injection {

// SIGTERM, raised once just before the next call that blocks SIGTERM.
extern volatile std::sig_atomic_t g_raise_before_block;
// SIGTERM, raised once just after the next waitpid() that reaps a child.
extern volatile std::sig_atomic_t g_raise_after_reap;

// The file the kill() wrapper makes in the current directory, in place of sending the
// signal, when the signal is aimed at a child already reaped: its pid may be another
// process's by then.
inline constexpr char KILL_OF_REAPED_CHILD[] = "signal-aimed-at-a-reaped-child";

} // namespace signal_injection
