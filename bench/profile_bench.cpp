// rrz-profile-bench: the profile engine's reads and writes on files of 1 KiB, 100 KiB and
// 10 MiB, beside inih parsing the same files for the same keys.
//
// Every read goes to the file, as the launcher's reads do (the file is in the page cache
// after the first pass); the scan benchmark runs the engine on bytes already in memory,
// so the difference is what the file read costs. inih has no way to stop early: it parses
// every line and calls its handler for every key, which is what a single pass costs.
// Each benchmark checks the value it read and fails when it is wrong.
#include "profile_engine.h"
#include "profile_files.h"

#include <benchmark/benchmark.h>
#include <ini.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <strings.h>

namespace {

constexpr std::int64_t SIZES[] = {1 << 10, 100 << 10, 10 << 20};
// The launcher reads every value with this size (239 bytes, so at most 238 characters).
constexpr std::size_t VALUE_SIZE = 239;

std::map<std::int64_t, std::string> g_read_files;  // read only, never changed
std::map<std::int64_t, std::string> g_write_files; // the write benchmark's own copies

struct Wanted {
    const char* section;
    const char* key;
    std::string value;
    bool found = false;
};

// The inih handler: names compared without regard to case, as profile files compare them.
int take_wanted(void* user, const char* section, const char* name, const char* value) {
    auto* wanted = static_cast<Wanted*>(user);
    if (!wanted->found && strcasecmp(section, wanted->section) == 0 &&
        strcasecmp(name, wanted->key) == 0) {
        wanted->value = value;
        wanted->found = true;
    }
    return 1;
}

void engine_read(benchmark::State& state, const char* section, const char* key,
                 const char* expected) {
    const std::string& file = g_read_files[state.range(0)];
    for (auto _ : state) {
        std::string value = profile_engine::get_string(file, section, key, "", VALUE_SIZE);
        if (value != expected) {
            state.SkipWithError("the engine read the wrong value");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void inih_parse(benchmark::State& state, const char* section, const char* key,
                const char* expected) {
    const std::string& file = g_read_files[state.range(0)];
    for (auto _ : state) {
        Wanted wanted{section, key, {}};
        if (ini_parse(file.c_str(), take_wanted, &wanted) < 0 || wanted.value != expected) {
            state.SkipWithError("inih read the wrong value");
            break;
        }
        benchmark::DoNotOptimize(wanted.value);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void engine_read_first(benchmark::State& state) {
    engine_read(state, FIRST_SECTION, FIRST_KEY, FIRST_VALUE);
}
void engine_read_last(benchmark::State& state) {
    engine_read(state, LAST_SECTION, LAST_KEY, LAST_VALUE);
}
void inih_first(benchmark::State& state) {
    inih_parse(state, FIRST_SECTION, FIRST_KEY, FIRST_VALUE);
}
void inih_last(benchmark::State& state) {
    inih_parse(state, LAST_SECTION, LAST_KEY, LAST_VALUE);
}

// The scan alone: the last key found in bytes already in memory.
void engine_scan_last(benchmark::State& state) {
    std::ifstream in(g_read_files[state.range(0)], std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    for (auto _ : state) {
        std::string value =
            profile_engine::read_string(content, LAST_SECTION, LAST_KEY, "", VALUE_SIZE);
        if (value != LAST_VALUE) {
            state.SkipWithError("the engine read the wrong value");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// A write that changes the file every time (two values in turn), as the launcher's
// "Call_to" after a game does; each one replaces the file and flushes it.
void engine_write(benchmark::State& state) {
    const std::string& file = g_write_files[state.range(0)];
    const char* values[] = {"DeBriefing", "Start"};
    std::size_t turn = 0;
    for (auto _ : state) {
        if (!profile_engine::set_string(file, FIRST_SECTION, FIRST_KEY, values[turn++ % 2])) {
            state.SkipWithError("the engine's write failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void with_sizes(benchmark::internal::Benchmark* benchmark) {
    for (const std::int64_t size : SIZES) {
        benchmark->Arg(size);
    }
    benchmark->ArgName("bytes")->Unit(benchmark::kMicrosecond);
}

BENCHMARK(engine_read_first)->Apply(with_sizes);
BENCHMARK(inih_first)->Apply(with_sizes);
BENCHMARK(engine_read_last)->Apply(with_sizes);
BENCHMARK(inih_last)->Apply(with_sizes);
BENCHMARK(engine_scan_last)->Apply(with_sizes);
BENCHMARK(engine_write)->Apply(with_sizes);

} // namespace

int main(int argc, char** argv) {
    ScratchDir scratch;
    for (const std::int64_t size : SIZES) {
        const std::string text = profile_text(static_cast<std::size_t>(size));
        const std::string name = std::to_string(size) + ".ini";
        g_read_files[size] = scratch.write("read-" + name, text);
        g_write_files[size] = scratch.write("write-" + name, text);
        if (g_read_files[size].empty() || g_write_files[size].empty()) {
            std::fprintf(stderr, "rrz-profile-bench: can't write the profile files\n");
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
