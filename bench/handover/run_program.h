// Starting the program under test (the launcher or the baseline) and reaping it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ProgramRun {
    std::int64_t started_ns = 0; // CLOCK_MONOTONIC just before the spawn
    std::int64_t ended_ns = 0;   // CLOCK_MONOTONIC just after the reap
    int exit_status = -1;        // the exit code; -1 when ended by a signal
    long max_rss_kib = 0;        // wait4's ru_maxrss: the largest of it and its children
};

// Runs `argv` (argv[0] a path, or a name sought along PATH) in `dir` with exactly the environment
// `env` and waits for it. Returns false, with `error` set, when it could not be started.
bool run_program(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::string& dir, ProgramRun& run, std::string& error);

// The driver's environment without `dropped` names, with `added` ("NAME=value") after it.
std::vector<std::string> environment_with(const std::vector<std::string>& dropped,
                                          const std::vector<std::string>& added);

// Pins this process, and so every process it starts, to one CPU. False if not allowed.
bool pin_to_cpu(int cpu);
