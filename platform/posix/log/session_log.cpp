// The state of this session's log: its file and the bound that the lines are kept within.
#include "session_log.h"

#include "bounded_log.h"
#include "log_file.h"
#include "owned_descriptor.h"
#include "standard_error.h"
#include "terminal_text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <unistd.h>
#include <vector>

namespace platform::posix {

namespace {

// Lines gather between two children; a burst of this many bytes is written at once, so that a
// session that traces much with no child between keeps little more than this in memory.
constexpr std::size_t GATHERED_LIMIT = 64 * 1024;

// A line as it was given, its text in SessionLog::given.
struct GivenLine {
    long long ms; // since the log was opened
    std::size_t length;
};

struct SessionLog {
    bool tried = false;
    OwnedDescriptor fd;
    std::optional<BoundedLog> lines; // while the log takes lines
    std::string path;
    std::string given; // the lines gathered since the last write, one after the other
    std::vector<GivenLine> given_lines;
    std::string line; // the line being made, kept for its room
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

long long ms_since(const timespec& since) {
    const timespec time = now();
    return (static_cast<long long>(time.tv_sec) - since.tv_sec) * 1000 +
           (time.tv_nsec - since.tv_nsec) / 1000000;
}

// "+12.345 ": seconds since the log was opened, so that a line can be placed in a session
// that may last for days. Written digit by digit: every line of a flood pays for it.
void add_time(std::string& out, long long ms) {
    char text[32];
    char* end = text + sizeof text;
    char* at = end;
    *--at = ' ';
    unsigned long long rest = ms > 0 ? static_cast<unsigned long long>(ms) : 0;
    for (int digit = 0; digit < 4 || rest != 0; ++digit) {
        if (digit == 3) {
            *--at = '.';
        }
        *--at = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    *--at = '+';
    out.append(at, static_cast<std::size_t>(end - at));
}

void give_up(SessionLog& log, int error) {
    write_standard_error("rerazoz: the session log \"" + terminal_safe(log.path) + "\"" +
                         " was given up: " + std::strerror(error) + "\n");
    log.lines.reset();
    log.fd.reset();
    log.given = std::string();
    log.given_lines = std::vector<GivenLine>();
    log.line = std::string();
}

// The lines gathered since the last write, made into the log's text: timed and safe for a
// terminal. False when the bound's rewrite failed.
bool take_given(SessionLog& log) {
    std::size_t at = 0;
    for (const GivenLine& given : log.given_lines) {
        log.line.clear();
        add_time(log.line, given.ms);
        log.line += terminal_safe(std::string_view(log.given).substr(at, given.length));
        log.line += '\n';
        at += given.length;
        if (!log.lines->add(log.line)) {
            return false;
        }
    }
    log.given.clear();
    log.given_lines.clear();
    return true;
}

// Notes the line of `length` bytes just appended to the given text.
void took_line(SessionLog& log, std::size_t length) {
    log.given_lines.push_back({ms_since(log.opened), length});
    if (log.given.size() >= GATHERED_LIMIT) {
        flush_session_log();
    }
}

// Whatever way the program ends but a signal (which flushes on its own way out), the lines
// gathered since the last child start reach the file: a program with its own entry that uses
// the trace needs no call of its own for that.
void flush_at_exit() {
    flush_session_log();
}

} // namespace

std::string session_log_path() {
    return session_log().path;
}

bool open_session_log(const std::string& directory, std::string_view name,
                      std::string_view first_line) {
    SessionLog& log = session_log();
    if (log.tried) {
        return log.lines.has_value();
    }
    log.tried = true;
    std::string problem;
    if (!open_log_file(directory, name, log.fd, log.path, problem)) {
        write_standard_error("rerazoz: no session log: " + terminal_safe(problem) + "\n");
        return false;
    }
    log.opened = now();
    log.lines.emplace(log.fd.get(), LOG_LIMIT, LOG_HEAD_LIMIT);
    if (!log.lines->add(terminal_safe(first_line) + '\n')) {
        give_up(log, errno);
        return false;
    }
    std::atexit(flush_at_exit);
    flush_session_log();
    return log.lines.has_value();
}

bool session_log_takes_lines() {
    return session_log().lines.has_value();
}

void add_to_session_log(std::string_view line) {
    SessionLog& log = session_log();
    if (!log.lines) {
        return;
    }
    log.given.append(line);
    took_line(log, line.size());
}

void add_to_session_log(std::string_view mark, std::string_view line, std::string_view note) {
    SessionLog& log = session_log();
    if (!log.lines) {
        return;
    }
    log.given.append(mark);
    log.given.append(": ");
    log.given.append(line);
    log.given.append(note);
    took_line(log, mark.size() + 2 + line.size() + note.size());
}

void flush_session_log() {
    SessionLog& log = session_log();
    if (log.lines && (!take_given(log) || !log.lines->flush())) {
        give_up(log, errno);
    }
}

} // namespace platform::posix
