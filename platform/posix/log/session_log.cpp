// The state of this session's log: its file, the lines gathered for the next write, and the
// count that keeps the file within its bound.
#include "session_log.h"

#include "log_file.h"
#include "owned_descriptor.h"
#include "standard_error.h"
#include "terminal_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace platform::posix {

namespace {

// Lines gather between two children; a burst of this many bytes is written at once, so that a
// session that traces much with no child between keeps no more than this in memory.
constexpr std::size_t GATHERED_LIMIT = 64 * 1024;

constexpr std::string_view LEFT_OUT_LINE =
    "the log has reached its bound of 1 MiB: the rest of this session is left out\n";

struct SessionLog {
    bool tried = false;
    OwnedDescriptor fd;
    std::string path;
    std::string gathered;
    std::size_t taken = 0; // bytes of lines taken so far, the first line's included
    bool full = false;
    timespec opened{};
};

SessionLog& session_log() {
    static SessionLog log;
    return log;
}

timespec now() {
    timespec time{};
    ::clock_gettime(CLOCK_MONOTONIC, &time);
    return time;
}

// "+12.345 ": seconds since the log was opened, so that a line can be placed in a session
// that may last for days.
void add_time(std::string& out, const timespec& since) {
    const timespec time = now();
    long long ms = (static_cast<long long>(time.tv_sec) - since.tv_sec) * 1000 +
                   (time.tv_nsec - since.tv_nsec) / 1000000;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "+%lld.%03lld ", ms / 1000, ms % 1000);
    out.append(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

void give_up(SessionLog& log, int error) {
    write_standard_error("rerazoz: the session log \"" + terminal_safe(log.path) + "\"" +
                         " was given up: " + std::strerror(error) + "\n");
    log.fd.reset();
    log.gathered.clear();
    log.gathered.shrink_to_fit();
}

} // namespace

std::string session_log_path() {
    return session_log().path;
}

bool open_session_log(const std::string& directory, std::string_view first_line) {
    SessionLog& log = session_log();
    if (log.tried) {
        return log.fd.is_open();
    }
    log.tried = true;
    std::string problem;
    if (!open_log_file(directory, log.fd, log.path, problem)) {
        write_standard_error("rerazoz: no session log: " + terminal_safe(problem) + "\n");
        return false;
    }
    log.opened = now();
    log.gathered.append(terminal_safe(first_line));
    log.gathered += '\n';
    log.taken = log.gathered.size();
    flush_session_log();
    return log.fd.is_open();
}

bool session_log_takes_lines() {
    const SessionLog& log = session_log();
    return log.fd.is_open() && !log.full;
}

void add_to_session_log(std::string_view line) {
    SessionLog& log = session_log();
    if (!session_log_takes_lines()) {
        return;
    }
    const std::size_t before = log.gathered.size();
    add_time(log.gathered, log.opened);
    log.gathered.append(line);
    log.gathered += '\n';
    const std::size_t added = log.gathered.size() - before;
    if (log.taken + added > LOG_LIMIT) {
        log.gathered.resize(before);
        log.gathered.append(LEFT_OUT_LINE);
        log.full = true;
        flush_session_log();
        return;
    }
    log.taken += added;
    if (log.gathered.size() >= GATHERED_LIMIT) {
        flush_session_log();
    }
}

void flush_session_log() {
    SessionLog& log = session_log();
    std::string_view text = log.gathered;
    while (log.fd.is_open() && !text.empty()) {
        const ssize_t put = ::write(log.fd.get(), text.data(), text.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            give_up(log, put < 0 ? errno : ENOSPC);
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    log.gathered.clear();
}

} // namespace platform::posix
