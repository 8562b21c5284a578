// The signals that tell the launcher to end (SIGTERM, SIGINT, SIGHUP, SIGQUIT): a handler notes the
// first and passes each on to the running child; the main thread acts on the note at its
// next safe point (after the wait for the child, before the start of another).
#pragma once

#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/types.h>

namespace platform::posix {

// Installs the handler for each of the four signals that is not ignored: a launcher
// started with one ignored (nohup, a background job) keeps it so.
void catch_termination_signals();

// The signal that told the launcher to end; 0 while none has.
int termination_signal();

// Names the child that the handler passes the signals on to; 0 for none.
void note_running_child(pid_t pid);

// While it lives, the four signals wait (are blocked), so that one can't come between the
// start of a child and the note of its pid; they come when it goes, or at release().
class TerminationSignalsHeld {
  public:
    TerminationSignalsHeld();
    TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
    TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;
    ~TerminationSignalsHeld() { release(); }
    void release();

  private:
    sigset_t before_{};
    bool held_ = false;
};

// poll() that also returns (-1, EINTR) when a termination signal comes, or has come before
// the call: the check and the sleep are one step. `timeout_ms` as poll() takes it; negative:
// none.
int poll_until_told_to_end(pollfd* descriptors, nfds_t count, int timeout_ms = -1);

// How long a wait on the X server is bounded for: a server that answers at all does within
// milliseconds, one forwarded over a slow link within a second or two (the display's record is
// a few dozen round trips); one that gives no answer for this long would never give one.
inline constexpr unsigned X_ANSWER_SECONDS = 5;

// Xlib waits for the X server's answers without a time-out: a server that is stopped (SIGSTOP,
// a frozen machine) or a forwarded connection gone dead would hold the launcher for ever in
// the display's record or put-back, or in the opening of a box, where a signal to end only
// gets noted. While a bound is in force, the launcher ends once `seconds` have passed, after
// writing `expired` to standard error: by the termination signal that told it to end, else
// with status 0. A termination signal that comes after another ends it at once, after `again`.
// Either line may be empty. The termination signals come while it is in force, even where they
// were held (a box opened in the middle of a start): one that waited comes at once and counts.
// The end comes from the signal handler, which never returns into Xlib: no half-done call's
// state is ever used again, and the server drops the connection, with its grab, when the
// process's socket closes.
class WaitBound {
  public:
    WaitBound(unsigned seconds, std::string expired, std::string again);
    WaitBound(const WaitBound&) = delete;
    WaitBound& operator=(const WaitBound&) = delete;
    ~WaitBound();

  private:
    bool armed_ = false;
};

// The same bound, never lifted: for the session's end, which takes in the closing of the X
// connection on the way out (it waits for the server too). A bound already in force stays.
void bound_the_end(unsigned seconds, std::string expired, std::string again);

// Ends the process by `signal` with its default action, as if the handler had never been
// there, so that whoever waits for the launcher sees that signal; but without a core file.
// Async-signal-safe.
[[noreturn]] void end_by_signal(int signal);

} // namespace platform::posix
