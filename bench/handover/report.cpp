#include "report.h"

#include <algorithm>
#include <functional>

namespace {

using Pick = std::function<double(const ProgramFigures&)>;

struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

Spread spread_of(const std::vector<double>& values) {
    if (values.empty()) {
        return {};
    }
    return {median(values), *std::min_element(values.begin(), values.end()),
            *std::max_element(values.begin(), values.end())};
}

std::vector<double> per_run(const std::vector<RunPair>& runs, bool launcher, const Pick& pick) {
    std::vector<double> values;
    for (const RunPair& run : runs) {
        values.push_back(pick(launcher ? run.launcher : run.baseline));
    }
    return values;
}

// The ratio launcher/baseline of one figure, run by run.
std::vector<double> ratios(const std::vector<RunPair>& runs, const Pick& pick) {
    std::vector<double> values;
    for (const RunPair& run : runs) {
        const double base = pick(run.baseline);
        values.push_back(base > 0 ? pick(run.launcher) / base : 0);
    }
    return values;
}

void write_run_table(std::FILE* out, const std::vector<RunPair>& runs) {
    std::fprintf(out,
                 "run | launcher hand-over (us): median    p10    p90 | baseline: median    p10"
                 "    p90 | ratio\n");
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::vector<double>& l = runs[i].launcher.figures.handovers_us;
        const std::vector<double>& b = runs[i].baseline.figures.handovers_us;
        std::fprintf(out, "%3zu | %24s%7.1f %6.1f %6.1f |           %7.1f %6.1f %6.1f | %5.3f\n",
                     i + 1, "", median(l), quantile(l, 0.1), quantile(l, 0.9), median(b),
                     quantile(b, 0.1), quantile(b, 0.9), median(l) / median(b));
    }
}

void write_kind(std::FILE* out, const char* what, const std::vector<RunPair>& runs,
                const Pick& pick) {
    const Spread launcher = spread_of(per_run(runs, true, pick));
    const Spread baseline = spread_of(per_run(runs, false, pick));
    const Spread ratio = spread_of(ratios(runs, pick));
    std::fprintf(out,
                 "%s: launcher %.1f [%.1f .. %.1f], baseline %.1f [%.1f .. %.1f], "
                 "ratio %.3f [%.3f .. %.3f]\n",
                 what, launcher.median, launcher.low, launcher.high, baseline.median, baseline.low,
                 baseline.high, ratio.median, ratio.low, ratio.high);
}

} // namespace

void write_report(std::FILE* out, const ReportSetting& setting, const std::vector<RunPair>& runs) {
    if (runs.empty()) {
        return;
    }
    std::fprintf(out,
                 "hand-over bench: %zu cycles a run (%zu hand-overs), %zu runs of each program, "
                 "interleaved; %s\n\n",
                 setting.cycles, 2 * setting.cycles, runs.size(), setting.pinning.c_str());
    write_run_table(out, runs);
    std::fprintf(out, "\nmedians over the runs, [lowest .. highest run]; times in us\n");

    const Pick all = [](const ProgramFigures& p) { return median(p.figures.handovers_us); };
    const std::vector<double> ratio_all = ratios(runs, all);
    const Spread ratio = spread_of(ratio_all);
    write_kind(out, "hand-over", runs, all);
    const auto within =
        std::count_if(ratio_all.begin(), ratio_all.end(), [](double r) { return r <= 1.10; });
    std::fprintf(out,
                 "hand-over ratio launcher/baseline: median %.3f [%.3f .. %.3f]; runs within "
                 "1.10: %td of %zu\n",
                 ratio.median, ratio.low, ratio.high, within, runs.size());
    const Spread launcher = spread_of(per_run(runs, true, all));
    const Spread baseline = spread_of(per_run(runs, false, all));
    std::fprintf(out, "overhead per hand-over: %.1f us\n", launcher.median - baseline.median);
    write_kind(out, "  menu -> game", runs,
               [](const ProgramFigures& p) { return median(p.figures.menu_to_game_us); });
    write_kind(out, "  game -> menu", runs,
               [](const ProgramFigures& p) { return median(p.figures.game_to_menu_us); });

    const Pick width = [](const ProgramFigures& p) {
        const std::vector<double>& h = p.figures.handovers_us;
        return quantile(h, 0.1) > 0 ? quantile(h, 0.9) / quantile(h, 0.1) : 0;
    };
    std::fprintf(out,
                 "noise: baseline run medians spread %.1f %% (highest - lowest over median); "
                 "p90/p10 within a run: launcher %.2f, baseline %.2f\n",
                 baseline.median > 0 ? 100 * (baseline.high - baseline.low) / baseline.median : 0,
                 median(per_run(runs, true, width)), median(per_run(runs, false, width)));

    write_kind(out, "start-up (start to first child)", runs,
               [](const ProgramFigures& p) { return p.figures.startup_us; });
    write_kind(out, "peak memory (VmHWM, KiB)", runs, [](const ProgramFigures& p) {
        return static_cast<double>(p.figures.parent_peak_kib);
    });
}
