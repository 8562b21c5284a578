#include "wineboot_run.h"

#include "child_spawn.h"
#include "notice_window.h"
#include "output_tail.h"
#include "owned_descriptor.h"
#include "standard_error.h"
#include "termination_signals.h"
#include "wine_prefix_texts.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace platform::posix {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::size_t SAID_LINES = 6;
constexpr std::size_t SAID_LINE_BYTES = 300;
// For wineboot to end once it was told to, before it is stopped.
constexpr milliseconds GRACE{5000};

struct Started {
    pid_t pid = 0;
    OwnedDescriptor output;
    int error = 0;
};

std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (const std::string& text : texts) {
        out.push_back(const_cast<char*>(text.c_str()));
    }
    out.push_back(nullptr);
    return out;
}

Started start(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return {0, {}, errno};
    }
    OwnedDescriptor read_end(ends[0]);
    const OwnedDescriptor write_end(ends[1]);
    // Only the launcher's end: Wine's writes wait as a terminal's would.
    ::fcntl(read_end.get(), F_SETFL, ::fcntl(read_end.get(), F_GETFL) | O_NONBLOCK);
    SpawnActions actions;
    const posix_spawnattr_t* attributes = child_spawn_attributes();
    if (!actions.standard_error_to(write_end.get()) || !actions.close_all_but_standard() ||
        attributes == nullptr) {
        return {0, {}, ENOMEM};
    }
    const std::vector<char*> args = pointers(argv);
    const std::vector<char*> variables = pointers(environment);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, argv.front().c_str(), actions.get(), attributes,
                                    args.data(), variables.data());
    if (error != 0) {
        return {0, {}, error};
    }
    return {pid, std::move(read_end), 0};
}

bool has_ended(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
           info.si_pid == pid;
}

// Waits at most `limit` for the end of `pid`, not reaping it.
bool ended_within(pid_t pid, milliseconds limit) {
    const Clock::time_point until = Clock::now() + limit;
    while (!has_ended(pid)) {
        if (Clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    return true;
}

// Reaps `pid`, which has ended: its exit code, or 128 + its signal; -1 where it was reaped
// already (a SIGCHLD set to be ignored). The handler's note of it goes first, so that a signal
// meanwhile reaches no process that takes its number afterwards.
int reap(pid_t pid) {
    note_running_child(0);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// Reads what the pipe holds now into `tail`, passing it on to standard error; false once the
// pipe has no writer left, or fails. A writer faster than the reader (WINEDEBUG=+all) gets
// PIECES_AT_A_TIME reads, so that the wait still looks at the time between them.
bool drain(int output, OutputTail& tail) {
    constexpr int PIECES_AT_A_TIME = 64;
    char bytes[4096];
    for (int piece = 0; piece < PIECES_AT_A_TIME; ++piece) {
        const ssize_t got = ::read(output, bytes, sizeof bytes);
        if (got > 0) {
            const std::string_view piece(bytes, static_cast<std::size_t>(got));
            write_standard_error(piece);
            tail.add(piece);
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return got < 0 && errno == EAGAIN;
    }
    return true;
}

long whole_seconds(Clock::duration d) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(d).count());
}

// Until the next whole second since `began`, when the notice's count goes up.
int until_next_second(Clock::time_point began) {
    const auto past = std::chrono::duration_cast<milliseconds>(Clock::now() - began).count();
    return static_cast<int>(1000 - past % 1000);
}

// The notice's lines after `seconds`, in the player's language.
std::vector<std::string> shown_lines(long seconds) {
    std::vector<std::string> lines;
    for (const PlayerText& line : preparing_wine_lines(seconds)) {
        lines.push_back(line.shown);
    }
    return lines;
}

enum class Waited { ended, bound, told };

// The one poll of the wait, until wineboot ends, the bound comes or a signal tells the
// launcher to end.
Waited wait_for(pid_t pid, OwnedDescriptor& output, OutputTail& tail, x11::NoticeWindow& notice,
                Clock::time_point began, std::chrono::seconds bound) {
    enum Slot { CHILD, OUTPUT, NOTICE, SLOTS };
    // Without a descriptor for it (Linux before 5.3) its end is found at the next second.
    const OwnedDescriptor child(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    for (;;) {
        pollfd descriptors[SLOTS] = {};
        descriptors[CHILD] = {child.get(), POLLIN, 0};
        descriptors[OUTPUT] = {output.get(), POLLIN, 0};
        descriptors[NOTICE] = {notice.descriptor(), POLLIN, 0};
        if (poll_until_told_to_end(descriptors, SLOTS, until_next_second(began)) < 0) {
            if (termination_signal() != 0) {
                return Waited::told;
            }
            if (errno != EINTR) {
                // Nothing to wait on that poll takes: the end and the bound are still looked for.
                std::this_thread::sleep_for(milliseconds(100));
            }
        }
        if (descriptors[OUTPUT].revents != 0 && !drain(output.get(), tail)) {
            output.reset();
        }
        if (descriptors[NOTICE].revents != 0) {
            notice.on_readable();
        }
        if (descriptors[CHILD].revents != 0 || has_ended(pid)) {
            return Waited::ended;
        }
        const Clock::duration past = Clock::now() - began;
        if (past >= bound) {
            return Waited::bound;
        }
        notice.show(shown_lines(whole_seconds(past)));
    }
}

// Reaps wineboot after the wait, stopped first at the bound, or where it did not end within its
// grace once told to; its end in `run`.
void finish(pid_t pid, Waited waited, WinebootRun& run) {
    if (waited == Waited::ended) {
        run.status = reap(pid);
        run.end =
            run.status == 0 || run.status == -1 ? WinebootRun::End::made : WinebootRun::End::failed;
        return;
    }
    // Told to end, it has had the signal from the handler.
    if (waited == Waited::bound || !ended_within(pid, GRACE)) {
        ::kill(pid, SIGKILL);
    }
    run.end = waited == Waited::bound ? WinebootRun::End::not_done : WinebootRun::End::told_to_end;
    if (ended_within(pid, GRACE)) {
        reap(pid);
    } else {
        note_running_child(0);
    }
}

} // namespace

WinebootRun run_wineboot(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment, std::chrono::seconds bound) {
    WinebootRun run;
    // Up before Wine's own first dialog, so that the player is told first.
    std::optional<x11::NoticeWindow> notice;
    notice.emplace(preparing_wine_title().shown, shown_lines(0),
                   shown_lines(static_cast<long>(bound.count())));
    const Clock::time_point began = Clock::now();
    Started started = start(argv, environment);
    if (started.pid == 0) {
        run.error = started.error;
        return run;
    }
    note_running_child(started.pid);
    OutputTail tail(SAID_LINES, SAID_LINE_BYTES);
    const Waited waited = wait_for(started.pid, started.output, tail, *notice, began, bound);
    run.took = std::chrono::duration_cast<milliseconds>(Clock::now() - began);
    notice.reset();
    finish(started.pid, waited, run);
    if (started.output.is_open()) {
        drain(started.output.get(), tail);
    }
    run.said = tail.lines();
    return run;
}

} // namespace platform::posix
