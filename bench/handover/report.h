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
    std::string pinning;  // "pinned to CPU 3", "not pinned"
    std::string children; // the children and what the baseline does
};

// Writes the table of runs and the summary. The headline is the menu's exit to the game's
// start (the hand-over with reads only): its ratio launcher/baseline, median and spread over
// the runs, and how many runs were within 1.05. The hand-over from the game to the menu (with
// the write of "Call_to"), all hand-overs together, the start-up and the peak memory follow.
void write_report(std::FILE* out, const ReportSetting& setting, const std::vector<RunPair>& runs);
