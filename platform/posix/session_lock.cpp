/*
 * Lets a first start through and turns a second one away. take_session_lock tries a lock file in
 * the lock directory; of the three outcomes just "taken" stops the start, and tell_refused_start
 * then reports it. A session that plays without the lock leaves its reason in g_no_lock, since the
 * session log is not open yet at that point; tell_if_no_session_lock passes it on later, so the
 * two must be called in that order.
 */
#include "session_lock.h"

#include "lock_file.h"
#include "log_location.h"
#include "platform.h"
#include "refused_log.h"
#include "standard_error.h"
#include "terminal_text.h"

#include <cerrno>
#include <ctime>
#include <optional>
#include <string>
#include <unistd.h>

namespace platform::posix {

namespace {

// Why this session plays without the lock; empty when it holds it (or was refused).
std::string g_no_lock;

// The lock object is a function's static, so it outlives take_session_lock and lasts until the
// process exits. It is an optional because the directory it needs is known only once that function
// runs.
std::optional<SessionLockFile>& the_lock() {
    static std::optional<SessionLockFile> lock;
    return lock;
}

std::string local_time_now() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    char text[64];
    if (::localtime_r(&now, &parts) == nullptr ||
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &parts) == 0) {
        return "?";
    }
    return text;
}

std::string refusal(const LockHolder& holder) {
    std::string line = "a session of the game runs already";
    // With a process number of 0 the line leaves out the holder's program and number altogether.
    if (holder.process != 0) {
        line += " (" + holder.program + ", process " + std::to_string(holder.process) + ")";
    }
    return line + ": this start ends and plays nothing";
}

void tell_refused_start(const LockHolder& holder) {
    const std::string line = terminal_safe(refusal(holder));
    write_standard_error("rerazoz: " + line + "\n");
    const std::optional<std::string> directory = log_directory();
    if (!directory) {
        return;
    }
    const std::string entry = local_time_now() + " " + program_invocation_short_name + " " +
                              RRZ_VERSION + " (process " + std::to_string(::getpid()) +
                              "): " + line;
    std::string problem;
    if (!add_to_refused_log(*directory, entry, problem)) {
        write_standard_error("rerazoz: this start is in no log: " + terminal_safe(problem) + "\n");
    }
}

} // namespace

bool take_session_lock() {
    const std::optional<std::string> directory = lock_directory();
    if (!directory) {
        g_no_lock = "neither XDG_RUNTIME_DIR, XDG_STATE_HOME nor HOME names an absolute directory";
        return true;
    }
    std::optional<SessionLockFile>& lock = the_lock();
    // A second call would destroy the lock object of the first before making the new one.
    lock.emplace(*directory, program_invocation_short_name);
    switch (lock->state()) {
    case LockState::held:
        return true;
    case LockState::not_had:
        g_no_lock = lock->problem();
        return true;
    case LockState::taken:
        break;
    }
    tell_refused_start(lock->holder());
    return false;
}

void tell_if_no_session_lock() {
    if (!g_no_lock.empty()) {
        platform::write_notice_line("no session lock, so a second start would play too: " +
                                    g_no_lock);
    }
}

} // namespace platform::posix
