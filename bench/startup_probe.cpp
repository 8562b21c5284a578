// rrz-startup-probe: how long a program takes from its start to its first child's start,
// told by the first change of a file that the child writes first thing.
//
//   rrz-startup-probe --watch FILE [--restore TEMPLATE TARGET] [--runs R] [--pause MS]
//                     -- COMMAND...
//
// Before each run FILE is emptied and TARGET (if given) gets TEMPLATE's bytes; then COMMAND
// is started and the first change of FILE is waited for with inotify. Runs are MS apart
// (default 0): an X server is still tearing the last backdrop down for a while after its
// program ended, and a start-up in that time waits for it. That needs no clock
// shared with the child, so it measures the Windows build under Wine as it measures the
// Linux build. The first run is reported apart, as it may pay for cold caches (and, under
// Wine, for starting the wine server). Exits 0 with the report, 1 when a run fails.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "handover/log_analysis.h"
#include "handover_log.h"

namespace {

struct Options {
    std::string watch;
    std::string template_file;
    std::string target;
    std::size_t runs = 7;
    unsigned pause_ms = 0;
    std::vector<std::string> command;
};

constexpr int TIME_LIMIT_MS = 60'000;

bool parse_options(int argc, char** argv, Options& options) {
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string flag = argv[i];
        if (flag == "--watch" && i + 1 < argc) {
            options.watch = argv[++i];
        } else if (flag == "--restore" && i + 2 < argc) {
            options.template_file = argv[++i];
            options.target = argv[++i];
        } else if (flag == "--runs" && i + 1 < argc) {
            options.runs = std::strtoul(argv[++i], nullptr, 10);
        } else if (flag == "--pause" && i + 1 < argc) {
            options.pause_ms = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            return false;
        }
    }
    options.command.assign(argv + std::min(i + 1, argc), argv + argc);
    return !options.watch.empty() && options.runs > 0 && !options.command.empty();
}

bool copy_file(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    out.close();
    return in.good() && out.good();
}

// An inotify descriptor watching one file for changes; closed with the object.
class Watch {
  public:
    explicit Watch(const std::string& file) : fd_(::inotify_init1(IN_CLOEXEC)) {
        ok_ = fd_ >= 0 && ::inotify_add_watch(fd_, file.c_str(), IN_MODIFY) >= 0;
    }
    ~Watch() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    bool ok() const { return ok_; }
    // Waits for the first change; false when none came within the time limit.
    bool wait_for_change() const {
        pollfd ready{fd_, POLLIN, 0};
        return ::poll(&ready, 1, TIME_LIMIT_MS) == 1;
    }

  private:
    int fd_;
    bool ok_ = false;
};

// One run: the time to the first change of the file and to the end of the program, in ms.
bool measure(const Options& options, double& first_child_ms, double& whole_ms) {
    if (!std::ofstream(options.watch, std::ios::trunc) ||
        (!options.target.empty() && !copy_file(options.template_file, options.target))) {
        std::fprintf(stderr, "rrz-startup-probe: can't reset %s\n", options.watch.c_str());
        return false;
    }
    const Watch watch(options.watch);
    std::vector<std::string> words = options.command;
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const std::int64_t started = handover::monotonic_ns();
    if (!watch.ok() || ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "rrz-startup-probe: can't start %s\n", argv[0]);
        return false;
    }
    const bool changed = watch.wait_for_change();
    const std::int64_t child_started = handover::monotonic_ns();
    if (!changed) {
        ::kill(pid, SIGKILL); // a program that starts no child would keep the probe forever
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const std::int64_t ended = handover::monotonic_ns();
    if (!changed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "rrz-startup-probe: %s started no child or failed\n", argv[0]);
        return false;
    }
    first_child_ms = static_cast<double>(child_started - started) / 1e6;
    whole_ms = static_cast<double>(ended - started) / 1e6;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s --watch FILE [--restore TEMPLATE TARGET] [--runs R] "
                     "[--pause MS] -- COMMAND...\n",
                     argv[0]);
        return 2;
    }
    std::vector<double> first_child, whole;
    for (std::size_t run = 0; run < options.runs; ++run) {
        if (run > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(options.pause_ms));
        }
        double to_child = 0, to_end = 0;
        if (!measure(options, to_child, to_end)) {
            return 1;
        }
        first_child.push_back(to_child);
        whole.push_back(to_end);
    }
    const std::vector<double> warm(first_child.begin() + (first_child.size() > 1),
                                   first_child.end());
    std::printf("start-up to first child: median %.2f ms [%.2f .. %.2f] over %zu runs; "
                "first run %.2f ms; whole run median %.2f ms\n",
                median(warm), quantile(warm, 0), quantile(warm, 1), warm.size(), first_child[0],
                median(whole));
    return 0;
}
