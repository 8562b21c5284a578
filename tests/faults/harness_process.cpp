// Running the built programs: in their own process group, with a time limit, as another user
// where asked; and what the tests need of the system around them.
#include "harness.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <map>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The standard-error file and start time of each program started and not yet waited for.
struct Started {
    std::string stderr_path;
    std::string stdout_path; // empty when not captured
    Clock::time_point start;
};
std::map<pid_t, Started> g_started;

void apply_environment(const Environment& env) {
    for (const auto& [name, value] : env) {
        if (value.empty()) {
            ::unsetenv(name.c_str());
        } else {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
}

// In the forked child: becomes what the options ask for, then the program. Never returns.
[[noreturn]] void become_program(const RunOptions& options, int stdout_fd, int stderr_fd) {
    ::setpgid(0, 0);
    const int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(null_fd, 0);
    ::dup2(stdout_fd >= 0 ? stdout_fd : null_fd, 1);
    ::dup2(stderr_fd, 2);
    // Only the three standard descriptors go to the program, or none of them.
    for (const int fd : {null_fd, stdout_fd, stderr_fd}) {
        if (fd > 2) {
            ::close(fd);
        }
    }
    if (options.stderr_reader_gone) {
        int ends[2];
        if (::pipe(ends) != 0 || ::dup2(ends[1], 2) != 2) {
            ::_exit(124);
        }
        ::close(ends[0]);
        ::close(ends[1]);
    }
    if (options.stderr_stalled) {
        int ends[2];
        if (::pipe(ends) != 0 || ::dup2(ends[1], 2) != 2) {
            ::_exit(124);
        }
        ::close(ends[1]); // the read end stays open in the program, across its exec
    }
    if (options.close_standard_streams) {
        ::close(0);
        ::close(1);
        ::close(2);
    }
    if (options.identity) {
        const Identity& who = *options.identity;
        if (::setgroups(who.groups.size(), who.groups.data()) != 0 ||
            ::setresgid(who.gid, who.gid, who.gid) != 0 ||
            ::setresuid(who.uid, who.uid, who.uid) != 0) {
            ::_exit(125);
        }
    } else if (options.unprivileged && running_as_root()) {
        const uid_t uid = unprivileged_uid();
        if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) {
            ::_exit(125);
        }
    }
    if (::chdir(options.dir.c_str()) != 0) {
        ::_exit(126);
    }
    apply_environment(options.env);
    std::vector<char*> argv;
    for (const std::string& arg : options.argv) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

bool write_whole(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

pid_t start_program(const RunOptions& options) {
    char stderr_path[] = "/tmp/rrz-faults-stderr-XXXXXX";
    char stdout_path[] = "/tmp/rrz-faults-stdout-XXXXXX";
    const int stderr_fd = ::mkstemp(stderr_path);
    const int stdout_fd = options.capture_stdout ? ::mkstemp(stdout_path) : -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        become_program(options, stdout_fd, stderr_fd);
    }
    ::close(stderr_fd);
    if (stdout_fd >= 0) {
        ::close(stdout_fd);
    }
    Started started{stderr_path, stdout_fd >= 0 ? stdout_path : "", Clock::now()};
    if (pid < 0) {
        ::unlink(stderr_path);
        if (!started.stdout_path.empty()) {
            ::unlink(stdout_path);
        }
        return pid;
    }
    ::setpgid(pid, pid); // also here, so that a kill of the group can't come too early
    g_started[pid] = started;
    return pid;
}

RunResult wait_program(pid_t pid, double timeout) {
    RunResult result;
    const Started started = g_started[pid];
    g_started.erase(pid);
    const auto deadline = started.start + std::chrono::duration<double>(timeout);
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
        if (done == pid || (done < 0 && errno != EINTR)) {
            break;
        }
        if (Clock::now() > deadline) {
            result.timed_out = true;
            ::kill(-pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - started.start).count();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.peak_kb = usage.ru_maxrss;
    result.stderr_text = read_bytes(started.stderr_path);
    ::unlink(started.stderr_path.c_str());
    if (!started.stdout_path.empty()) {
        result.stdout_text = read_bytes(started.stdout_path);
        ::unlink(started.stdout_path.c_str());
    }
    return result;
}

RunResult run_program(const RunOptions& options) {
    const pid_t pid = start_program(options);
    if (pid < 0) {
        return {};
    }
    return wait_program(pid, options.timeout);
}

uid_t unprivileged_uid() {
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? nobody->pw_uid : 65534;
}

bool running_as_root() {
    return ::geteuid() == 0;
}

void hand_over(const fs::path& tree) {
    if (!running_as_root()) {
        return;
    }
    const uid_t uid = unprivileged_uid();
    std::error_code error;
    ::lchown(tree.c_str(), uid, uid);
    for (const auto& entry : fs::recursive_directory_iterator(tree, error)) {
        ::lchown(entry.path().c_str(), uid, uid);
    }
}

bool enter_private_mounts(std::string& why) {
    static int entered = -1;
    static std::string reason;
    if (entered < 0) {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        const int flags = running_as_root() ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
        entered = ::unshare(flags) == 0;
        if (entered && !running_as_root()) {
            // The same ids inside: programs started from here keep no privilege.
            entered = write_whole("/proc/self/setgroups", "deny") &&
                      write_whole("/proc/self/uid_map",
                                  std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
                      write_whole("/proc/self/gid_map",
                                  std::to_string(gid) + " " + std::to_string(gid) + " 1");
        }
        if (entered && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            entered = 0;
        }
        if (!entered) {
            reason = std::string("no private mount namespace: ") + std::strerror(errno);
        }
    }
    why = reason;
    return entered == 1;
}

void record_figure(const std::string& name, const std::string& value) {
    const char* file = std::getenv("RRZ_FIGURES");
    if (file == nullptr || file[0] == '\0') {
        return;
    }
    std::ofstream out(file, std::ios::app);
    out << name << "\t" << value << "\n";
}

std::string launcher_program() {
    return RRZ_LAUNCHER;
}

std::string setup_program() {
    return RRZ_SETUP;
}

std::string profile_tool() {
    return RRZ_PROFILE_TOOL;
}

std::string fault_child_program() {
    return RRZ_FAULT_CHILD;
}
