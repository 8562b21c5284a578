#include "wine_version.h"

#include "owned_descriptor.h"
#include "termination_signals.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::posix {

namespace {

// More than any version line; the rest of a long answer is read and dropped, so that a
// program that writes on is not held up by a full pipe.
constexpr std::size_t LONGEST_ANSWER = 256;
// What is read after the program has ended, from whatever it left holding the pipe.
constexpr std::size_t MOST_READ_AFTER_END = 64 * 1024;

enum class Outcome { ended, timed_out, told_to_end, not_started };

struct Answer {
    Outcome outcome = Outcome::not_started;
    std::string output;
    int status = 0; // as waitpid gives it; -1 when the program was reaped by someone else
    int error = 0;  // why it could not be started
};

// The query's standard streams and signals, set in the child by posix_spawn: input and error
// on /dev/null, output into the pipe, no other descriptor, every signal at its default, and a
// process group of its own, so that a time-out can end whatever the program started.
class QuerySpawn {
  public:
    explicit QuerySpawn(int output) {
        actions_made_ = ::posix_spawn_file_actions_init(&actions_) == 0;
        attributes_made_ = ::posix_spawnattr_init(&attributes_) == 0;
        sigset_t all;
        sigset_t none;
        ready_ = actions_made_ && attributes_made_ &&
                 ::posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0) == 0 &&
                 ::posix_spawn_file_actions_adddup2(&actions_, output, 1) == 0 &&
                 ::posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0) == 0 &&
                 ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0 &&
                 ::sigfillset(&all) == 0 && ::sigemptyset(&none) == 0 &&
                 ::posix_spawnattr_setsigdefault(&attributes_, &all) == 0 &&
                 ::posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
                 ::posix_spawnattr_setpgroup(&attributes_, 0) == 0 &&
                 ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF |
                                                              POSIX_SPAWN_SETSIGMASK |
                                                              POSIX_SPAWN_SETPGROUP) == 0;
    }
    QuerySpawn(const QuerySpawn&) = delete;
    QuerySpawn& operator=(const QuerySpawn&) = delete;
    ~QuerySpawn() {
        if (attributes_made_) {
            ::posix_spawnattr_destroy(&attributes_);
        }
        if (actions_made_) {
            ::posix_spawn_file_actions_destroy(&actions_);
        }
    }

    // 0 with `pid` set, or the error number of the failure.
    int start(const std::string& wine, pid_t& pid) const {
        if (!ready_) {
            return ENOMEM;
        }
        char option[] = "--version";
        char* const argv[] = {const_cast<char*>(wine.c_str()), option, nullptr};
        return ::posix_spawn(&pid, wine.c_str(), &actions_, &attributes_, argv, environ);
    }

  private:
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attributes_{};
    bool actions_made_ = false;
    bool attributes_made_ = false;
    bool ready_ = false;
};

long long now_ms() {
    timespec time{};
    ::clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<long long>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

// Reads what the pipe holds now into `output`, at most `most` bytes; false at its end.
bool read_available(int fd, std::string& output, std::size_t most) {
    char buffer[4096];
    for (std::size_t taken = 0; taken < most;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got == 0) {
            return false;
        }
        if (got < 0) {
            return errno == EAGAIN;
        }
        const auto bytes = static_cast<std::size_t>(got);
        if (output.size() < LONGEST_ANSWER) {
            output.append(buffer, std::min(bytes, LONGEST_ANSWER - output.size()));
        }
        taken += bytes;
    }
    return true;
}

// Reads the answer until the program has ended, the bound has passed or the launcher is told
// to end. Where the kernel gives no descriptor for the child (before Linux 5.3), the end of
// its output stands for its end.
Outcome read_answer(pid_t pid, int output_fd, int bound_ms, std::string& output) {
    const OwnedDescriptor child(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    const long long deadline = now_ms() + bound_ms;
    bool output_open = true;
    for (;;) {
        if (!output_open && !child.is_open()) {
            return Outcome::ended;
        }
        const long long left = deadline - now_ms();
        if (left <= 0) {
            return Outcome::timed_out;
        }
        pollfd descriptors[2] = {{output_open ? output_fd : -1, POLLIN, 0},
                                 {child.get(), POLLIN, 0}};
        if (poll_until_told_to_end(descriptors, 2, static_cast<int>(left)) < 0) {
            if (errno == EINTR && termination_signal() == 0) {
                continue;
            }
            return errno == EINTR ? Outcome::told_to_end : Outcome::timed_out;
        }
        if (descriptors[0].revents != 0) {
            output_open = read_available(output_fd, output, LONGEST_ANSWER * 16);
        }
        if (descriptors[1].revents != 0) {
            if (output_open) {
                read_available(output_fd, output, MOST_READ_AFTER_END);
            }
            return Outcome::ended;
        }
    }
}

// The status of the program, which has ended unless `outcome` says otherwise: then it is
// killed first, with whatever it started in its group.
int reap(pid_t pid, Outcome outcome) {
    if (outcome != Outcome::ended) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return status;
}

Answer ask_version(const std::string& wine, int bound_ms) {
    Answer answer;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        answer.error = errno;
        return answer;
    }
    const OwnedDescriptor output(ends[0]);
    OwnedDescriptor input(ends[1]);
    pid_t pid = 0;
    answer.error = QuerySpawn(input.get()).start(wine, pid);
    input.reset();
    if (answer.error != 0) {
        return answer;
    }
    ::fcntl(output.get(), F_SETFL, O_NONBLOCK);
    answer.outcome = read_answer(pid, output.get(), bound_ms, answer.output);
    answer.status = reap(pid, answer.outcome);
    return answer;
}

std::string seconds(int ms) {
    if (ms % 1000 == 0) {
        return std::to_string(ms / 1000) + " s";
    }
    return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) + " s";
}

// "exit status 1", "signal 9": how a program that ended, ended.
std::string how_it_ended(int status) {
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status));
    }
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

std::string first_line(const std::string& output) {
    std::string line = output.substr(0, output.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
        line.pop_back();
    }
    return line;
}

std::string answer_text(const Answer& answer, int bound_ms) {
    switch (answer.outcome) {
    case Outcome::not_started:
        return "no version: it can't be started (" + std::string(std::strerror(answer.error)) + ")";
    case Outcome::timed_out:
        return "no version within " + seconds(bound_ms) + ": its --version was stopped";
    case Outcome::told_to_end:
        return "no version: the launcher was told to end while it asked";
    case Outcome::ended:
        break;
    }
    const std::string line = first_line(answer.output);
    // A status of -1: reaped by the system (SIGCHLD ignored by whoever started the launcher),
    // so nothing is known of how it ended.
    const bool seen = answer.status >= 0;
    if (line.empty()) {
        return "no version: its --version printed nothing" +
               (seen ? " and ended with " + how_it_ended(answer.status) : std::string());
    }
    if (seen && !(WIFEXITED(answer.status) && WEXITSTATUS(answer.status) == 0)) {
        return "\"" + line + "\" (its --version ended with " + how_it_ended(answer.status) + ")";
    }
    return line;
}

} // namespace

std::string wine_version_line(const std::optional<std::string>& wine, int bound_ms) {
    if (!wine) {
        return "Wine: none found, so no version";
    }
    const std::string named = "Wine \"" + *wine + "\": ";
    if (!wine->starts_with('/')) {
        return named + "a path from the game's folder, so its version is not asked here";
    }
    return named + answer_text(ask_version(*wine, bound_ms), bound_ms);
}

} // namespace platform::posix
