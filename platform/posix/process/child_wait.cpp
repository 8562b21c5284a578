#include "child_wait.h"

#include "child_output.h"
#include "child_window_watch.h"
#include "owned_descriptor.h"
#include "termination_signals.h"

#include <cerrno>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::posix {

namespace {

enum Slot { CHILD, WINDOW_WATCH, FIRST_PIPE };
// The child, the watch, the current child's two pipes and the earlier ones child_output keeps.
constexpr std::size_t SLOTS = 24;
// Without a descriptor for the child (a kernel before Linux 5.3, or none left), the wait looks
// whether the child has ended this often while it reads the pipes.
constexpr int WITHOUT_PIDFD_MS = 20;

// The descriptor of the last child, closed when the next child's wait begins: closed at its
// end, it would cost the hand-over between the two children.
OwnedDescriptor g_child;

// Reaps the child, which has ended (`ended`: its descriptor said so) or ends now. The child is
// waited for without being reaped first, and the handler's note of it cleared before the
// reaping: until then its pid can't be another process's, so a signal that comes meanwhile
// reaches no stranger.
int reap(pid_t pid, bool ended) {
    siginfo_t end{};
    while (!ended && ::waitid(P_PID, static_cast<id_t>(pid), &end, WEXITED | WNOWAIT) < 0) {
        if (errno != EINTR) {
            note_running_child(0);
            return -1;
        }
    }
    note_running_child(0);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

// True once the child has ended (or can't be waited for), not reaping it.
bool has_ended(pid_t pid) {
    siginfo_t ended{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT | WNOHANG) < 0) {
        return errno != EINTR;
    }
    return ended.si_pid == pid;
}

// Polls until the child has ended, serving every other descriptor meanwhile, each in its slot
// (a negative descriptor is left out by poll), and reads what the child left in its pipes.
// True when the child's descriptor told its end; a poll that fails for want of memory ends the
// loop with false, and the reaping waits alone.
bool wait_serving(pid_t pid, int child, x11::ChildWindowWatch& watch) {
    if (watch.descriptor() >= 0) {
        // What Xlib read into its queue before the wait would wake no poll.
        watch.on_readable();
    }
    for (;;) {
        pollfd slots[SLOTS] = {};
        slots[CHILD] = {child, POLLIN, 0};
        slots[WINDOW_WATCH] = {watch.descriptor(), POLLIN, 0};
        const std::size_t pipes = child_output_slots(slots + FIRST_PIPE, SLOTS - FIRST_PIPE);
        if (child < 0 && watch.descriptor() < 0 && pipes == 0) {
            break; // nothing to serve: the reaping waits alone
        }
        const int ready = ::poll(slots, FIRST_PIPE + pipes, child >= 0 ? -1 : WITHOUT_PIDFD_MS);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (child >= 0 && slots[CHILD].revents != 0) {
            // The child's descriptor comes first in the poll: the pipes' slots show what it
            // left in them.
            end_child_output(slots + FIRST_PIPE, pipes);
            return true;
        }
        if (child < 0 && has_ended(pid)) {
            break;
        }
        if (ready <= 0) {
            continue;
        }
        if (slots[WINDOW_WATCH].revents != 0) {
            // A lost display ends the watch: its descriptor goes negative.
            watch.on_readable();
        }
        read_child_output(slots + FIRST_PIPE, pipes);
    }
    end_child_output(nullptr, 0);
    return false;
}

} // namespace

int wait_for_child(pid_t pid, x11::ChildWindowWatch& watch) {
    watch.follow(pid);
    g_child = OwnedDescriptor(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    const bool ended = wait_serving(pid, g_child.get(), watch);
    if (watch.descriptor() >= 0) {
        // A window mapped just before the child's end is known before the end is judged.
        watch.on_readable();
    }
    return reap(pid, ended);
}

} // namespace platform::posix
