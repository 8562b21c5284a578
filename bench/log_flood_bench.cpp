// rrz-log-flood-bench: the session log taking a flood of lines (Google Benchmark), as a child
// that writes without pause would give it: lines per second, each made safe for a terminal,
// led by its time and kept within the bound (the head, the left-out line, the tail rewritten
// in place after it). The lines take the trace's way (write_trace_line) into a real log in a
// scratch state directory, opened once for the process as a session's is; after the first
// megabyte every benchmark runs past the bound, where a flood spends its time.
//
//   flood/LINE_BYTES       lines of that length, one write_trace_line each, in steady state;
//   flood_100MB/100        100 MB of 100-byte lines in one go, the figure a flood of a
//                          child's output is measured by;
//   bound/LINE_BYTES       the bound alone (BoundedLog on a scratch file, written out every
//                          64 KiB as the session log does): what the head and tail cost.
#include "bounded_log.h"
#include "owned_descriptor.h"
#include "platform.h"
#include "session_log.h"
#include "trace.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

using namespace platform::posix;
namespace fs = std::filesystem;

bool open_scratch_log() {
    static const bool opened = [] {
        const fs::path state =
            fs::temp_directory_path() / ("rrz-log-flood-" + std::to_string(::getpid()));
        fs::create_directories(state);
        fs::permissions(state, fs::perms::owner_all);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        ::unsetenv("RERAZOZ_TRACE");
        open_session_trace(SESSION_LOG_NAME);
        return session_log_takes_lines();
    }();
    return opened;
}

std::string line_of(std::size_t bytes) {
    std::string line = "child: ";
    while (line.size() < bytes) {
        line += "0123456789abcdefghijklmnopqrstuvwxyz ";
    }
    line.resize(bytes);
    return line;
}

void check_bound(benchmark::State& state) {
    struct stat info {};
    if (::stat(session_log_path().c_str(), &info) != 0 ||
        static_cast<std::size_t>(info.st_size) > LOG_LIMIT || !session_log_takes_lines()) {
        state.SkipWithError("the log went beyond its bound or was given up");
    }
}

void flood(benchmark::State& state) {
    if (!open_scratch_log()) {
        state.SkipWithError("no log");
        return;
    }
    const std::string line = line_of(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        platform::write_trace_line(line);
    }
    flush_session_log();
    check_bound(state);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(flood)->Arg(40)->Arg(100)->Arg(400);

void flood_100MB(benchmark::State& state) {
    if (!open_scratch_log()) {
        state.SkipWithError("no log");
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(state.range(0));
    const std::string line = line_of(bytes);
    const std::size_t lines = 100'000'000 / bytes;
    for (auto _ : state) {
        for (std::size_t i = 0; i < lines; ++i) {
            platform::write_trace_line(line);
        }
        flush_session_log();
    }
    check_bound(state);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lines * bytes));
}
BENCHMARK(flood_100MB)->Arg(100)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void bound(benchmark::State& state) {
    const fs::path file =
        fs::temp_directory_path() / ("rrz-log-bound-" + std::to_string(::getpid()));
    const OwnedDescriptor fd(
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    fs::remove(file);
    BoundedLog log(fd.get(), LOG_LIMIT, LOG_HEAD_LIMIT);
    const std::string line = line_of(static_cast<std::size_t>(state.range(0)) - 1) + "\n";
    for (auto _ : state) {
        if (!log.add(line) || (log.gathered() >= 64 * 1024 && !log.flush())) {
            state.SkipWithError("a write failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(bound)->Arg(40)->Arg(100)->Arg(400);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    if (open_scratch_log()) {
        fs::remove_all(fs::path(session_log_path()).parent_path().parent_path(), ignored);
    }
    return 0;
}
