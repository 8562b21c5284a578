#include "termination_signals.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace platform::posix {
namespace {

constexpr int TERMINATION_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Both are written by the handler or read by it, so they are of the one type that a handler
// may touch; a pid fits.
static_assert(sizeof(pid_t) <= sizeof(std::sig_atomic_t));
volatile std::sig_atomic_t g_signal = 0;
volatile std::sig_atomic_t g_child = 0;

// Async-signal-safe: two plain stores and kill().
void on_termination_signal(int signal) {
    const int saved_errno = errno;
    if (g_signal == 0) {
        g_signal = signal;
    }
    const pid_t child = static_cast<pid_t>(g_child);
    if (child > 0) {
        ::kill(child, signal);
    }
    errno = saved_errno;
}

sigset_t termination_set() {
    sigset_t set;
    ::sigemptyset(&set);
    for (int signal : TERMINATION_SIGNALS) {
        ::sigaddset(&set, signal);
    }
    return set;
}

} // namespace

void catch_termination_signals() {
    for (int signal : TERMINATION_SIGNALS) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = on_termination_signal;
        ::sigfillset(&action.sa_mask);
        // Reads and writes of the profile files go on undisturbed; the waits that must see
        // the signal (waitpid, ppoll) are not restarted or look at the note themselves.
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

int termination_signal() {
    return static_cast<int>(g_signal);
}

void note_running_child(pid_t pid) {
    g_child = static_cast<std::sig_atomic_t>(pid);
}

TerminationSignalsHeld::TerminationSignalsHeld() {
    const sigset_t set = termination_set();
    held_ = ::pthread_sigmask(SIG_BLOCK, &set, &before_) == 0;
}

void TerminationSignalsHeld::release() {
    if (held_) {
        held_ = false;
        ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
}

int poll_until_told_to_end(pollfd* descriptors, nfds_t count) {
    const sigset_t set = termination_set();
    sigset_t before;
    if (::pthread_sigmask(SIG_BLOCK, &set, &before) != 0) {
        return ::poll(descriptors, count, -1);
    }
    int result = -1;
    if (termination_signal() != 0) {
        errno = EINTR;
    } else {
        sigset_t waiting = before;
        for (int signal : TERMINATION_SIGNALS) {
            ::sigdelset(&waiting, signal);
        }
        result = ::ppoll(descriptors, count, nullptr, &waiting);
    }
    const int saved_errno = errno;
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = saved_errno;
    return result;
}

void end_by_signal(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t set;
    ::sigemptyset(&set);
    ::sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    // Only where the signal could not end the process.
    ::_exit(128 + signal);
}

} // namespace platform::posix
