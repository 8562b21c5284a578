/*
 * Wraps three C library calls so that a test can have SIGTERM arrive just before that signal is
 * blocked, or just after a child is reaped. The wrapper clears the test's request flag before it
 * raises, so a handler that comes back through the wrappers raises nothing more. The pid reaped at
 * that moment is kept, and a later kill of it leaves a marker file instead of sending a signal.
 */
#include "signal_injection.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace signal_injection {

volatile std::sig_atomic_t g_raise_before_block = 0;
volatile std::sig_atomic_t g_raise_after_reap = 0;

namespace {

// The pid has to fit a sig_atomic_t, which a handler can read whole.
static_assert(sizeof(pid_t) <= sizeof(std::sig_atomic_t));
volatile std::sig_atomic_t g_reaped = 0;

} // namespace
} // namespace signal_injection

// The names are the linker's: --wrap=NAME sends the program's calls of NAME to __wrap_NAME,
// and __real_NAME to the C library's NAME.
extern "C" {
int __real_pthread_sigmask(int how, const sigset_t* set, sigset_t* before);
pid_t __real_waitpid(pid_t pid, int* status, int options);
int __real_kill(pid_t pid, int signal);

int __wrap_pthread_sigmask(int how, const sigset_t* set, sigset_t* before) {
    using namespace signal_injection;
    if (g_raise_before_block != 0 && how == SIG_BLOCK && set != nullptr &&
        ::sigismember(set, SIGTERM) == 1) {
        g_raise_before_block = 0;
        ::raise(SIGTERM);
    }
    return __real_pthread_sigmask(how, set, before);
}

pid_t __wrap_waitpid(pid_t pid, int* status, int options) {
    using namespace signal_injection;
    const pid_t reaped = __real_waitpid(pid, status, options);
    if (reaped > 0 && g_raise_after_reap != 0) {
        g_raise_after_reap = 0;
        // Stored before the raise: the handler runs inside raise(), and its kill() must already
        // see the pid.
        g_reaped = reaped;
        ::raise(SIGTERM);
    }
    return reaped;
}

// Called from the launcher's signal handler: async-signal-safe.
int __wrap_kill(pid_t pid, int signal) {
    using namespace signal_injection;
    if (g_reaped != 0 && pid == static_cast<pid_t>(g_reaped)) {
        const int fd = ::open(KILL_OF_REAPED_CHILD, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
        }
        return 0;
    }
    return __real_kill(pid, signal);
}
}
