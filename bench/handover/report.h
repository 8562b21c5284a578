// The hand-over bench's report: per run and over all runs, the launcher beside the baseline.
#pragma once

#include "log_analysis.h"

#include <cstdio>
#include <string>
#include <vector>

struct ProgramFigures {
    RunFigures figures;
    long max_rss_kib = 0; // wait4's figure, the program and its largest child
};

struct RunPair {
    ProgramFigures launcher;
    ProgramFigures baseline;
};

struct ReportSetting {
    std::size_t cycles = 0;
    std::string pinning; // "pinned to CPU 3", "not pinned"
};

// Writes the table of runs and the summary: medians and spread of the hand-over per run,
// the ratio launcher/baseline, each kind of hand-over, the start-up and the peak memory.
void write_report(std::FILE* out, const ReportSetting& setting, const std::vector<RunPair>& runs);
