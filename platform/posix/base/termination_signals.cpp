#include "termination_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>

namespace platform::posix {
namespace {

constexpr int TERMINATION_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Both are written by the handler or read by it, so they are of the one type that a handler
// may touch; a pid fits.
static_assert(sizeof(pid_t) <= sizeof(std::sig_atomic_t));
volatile std::sig_atomic_t g_signal = 0;
volatile std::sig_atomic_t g_child = 0;

// Set while a wait on the X server is bounded. The lines are written only while it is not,
// and read by the handlers only while it is.
volatile std::sig_atomic_t g_bounded = 0;
std::string g_expired_line;
std::string g_again_line;
struct sigaction g_alarm_before {};
// Of the signals the bound lets through, those that were blocked before it.
sigset_t g_blocked_before_bound{};

// Async-signal-safe: write() only.
void write_line(const std::string& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t put = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return;
        }
        done += static_cast<std::size_t>(put);
    }
}

// Async-signal-safe: the status the session would have ended with, given at once.
[[noreturn]] void end_now() {
    const int signal = static_cast<int>(g_signal);
    if (signal == 0) {
        ::_exit(0);
    }
    end_by_signal(signal);
}

void on_bound_expired(int) {
    write_line(g_expired_line);
    end_now();
}

// Async-signal-safe: two plain stores and kill(), or the end.
void on_termination_signal(int signal) {
    const int saved_errno = errno;
    if (g_signal == 0) {
        g_signal = signal;
    } else if (g_bounded != 0) {
        write_line(g_again_line);
        end_now();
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

// False, with nothing changed, where a bound is in force already.
bool arm_bound(unsigned seconds, std::string expired, std::string again) {
    if (g_bounded != 0) {
        return false;
    }
    g_expired_line = std::move(expired);
    g_again_line = std::move(again);
    struct sigaction action {};
    action.sa_handler = on_bound_expired;
    ::sigfillset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, &g_alarm_before);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_bounded = 1;
    // Whoever started the launcher may have blocked SIGALRM, and a start in progress holds
    // the termination signals: one that waited comes now, and a second can end the wait.
    sigset_t set = termination_set();
    ::sigaddset(&set, SIGALRM);
    sigset_t before;
    ::pthread_sigmask(SIG_UNBLOCK, &set, &before);
    ::sigemptyset(&g_blocked_before_bound);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (::sigismember(&set, signal) == 1 && ::sigismember(&before, signal) == 1) {
            ::sigaddset(&g_blocked_before_bound, signal);
        }
    }
    ::alarm(seconds);
    return true;
}

void lift_bound() {
    ::alarm(0);
    ::pthread_sigmask(SIG_BLOCK, &g_blocked_before_bound, nullptr);
    g_bounded = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    ::sigaction(SIGALRM, &g_alarm_before, nullptr);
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

int poll_until_told_to_end(pollfd* descriptors, nfds_t count, int timeout_ms) {
    const sigset_t set = termination_set();
    sigset_t before;
    if (::pthread_sigmask(SIG_BLOCK, &set, &before) != 0) {
        return ::poll(descriptors, count, timeout_ms);
    }
    timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    int result = -1;
    if (termination_signal() != 0) {
        errno = EINTR;
    } else {
        sigset_t waiting = before;
        for (int signal : TERMINATION_SIGNALS) {
            ::sigdelset(&waiting, signal);
        }
        result = ::ppoll(descriptors, count, timeout_ms < 0 ? nullptr : &timeout, &waiting);
    }
    const int saved_errno = errno;
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = saved_errno;
    return result;
}

WaitBound::WaitBound(unsigned seconds, std::string expired, std::string again)
    : armed_(arm_bound(seconds, std::move(expired), std::move(again))) {}

WaitBound::~WaitBound() {
    if (armed_) {
        lift_bound();
    }
}

void bound_the_end(unsigned seconds, std::string expired, std::string again) {
    arm_bound(seconds, std::move(expired), std::move(again));
}

void end_by_signal(int signal) {
    // SIGQUIT's default action would also write a core file (into the install root, where
    // the core pattern is a plain name): a player who pressed Ctrl-\ asked for no such thing.
    // A process that is not dumpable writes none; the status is the signal's all the same.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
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
