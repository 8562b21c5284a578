#include "report.h"

#include <algorithm>
#include <functional>

namespace {

// The hand-over may cost at most this much more than its floor.
constexpr double GOAL = 1.05;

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

const Pick MENU_TO_GAME = [](const ProgramFigures& p) { return median(p.figures.menu_to_game_us); };
const Pick GAME_TO_MENU = [](const ProgramFigures& p) { return median(p.figures.game_to_menu_us); };
const Pick ALL_HANDOVERS = [](const ProgramFigures& p) { return median(p.figures.handovers_us); };

// Run by run: the menu's exit to the game's start, the hand-over the target is set for, and
// the ratio of the other two kinds beside it.
void write_run_table(std::FILE* out, const std::vector<RunPair>& runs) {
    std::fprintf(out, "run | menu -> game (us): launcher median    p10    p90 | baseline median"
                      "    p10    p90 | ratio | ratio game -> menu, all\n");
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::vector<double>& l = runs[i].launcher.figures.menu_to_game_us;
        const std::vector<double>& b = runs[i].baseline.figures.menu_to_game_us;
        const auto ratio = [&](const Pick& pick) {
            return pick(runs[i].launcher) / pick(runs[i].baseline);
        };
        std::fprintf(out, "%3zu | %34.1f %6.1f %6.1f | %15.1f %6.1f %6.1f | %5.3f | %5.3f %5.3f\n",
                     i + 1, median(l), quantile(l, 0.1), quantile(l, 0.9), median(b),
                     quantile(b, 0.1), quantile(b, 0.9), ratio(MENU_TO_GAME), ratio(GAME_TO_MENU),
                     ratio(ALL_HANDOVERS));
    }
}

// The launcher's figure less the baseline's, run by run.
std::vector<double> differences(const std::vector<RunPair>& runs, const Pick& pick) {
    std::vector<double> values;
    for (const RunPair& run : runs) {
        values.push_back(pick(run.launcher) - pick(run.baseline));
    }
    return values;
}

// One figure over the runs, with the launcher's extra over the baseline (the median of the
// differences run by run) in `unit`.
void write_kind(std::FILE* out, const char* what, const std::vector<RunPair>& runs,
                const Pick& pick, const char* unit = "us") {
    const Spread launcher = spread_of(per_run(runs, true, pick));
    const Spread baseline = spread_of(per_run(runs, false, pick));
    const Spread ratio = spread_of(ratios(runs, pick));
    std::fprintf(out,
                 "%s: launcher %.1f [%.1f .. %.1f], baseline %.1f [%.1f .. %.1f], "
                 "ratio %.3f [%.3f .. %.3f]; launcher - baseline %.1f %s\n",
                 what, launcher.median, launcher.low, launcher.high, baseline.median, baseline.low,
                 baseline.high, ratio.median, ratio.low, ratio.high,
                 median(differences(runs, pick)), unit);
}

// Every hand-over of one kind over all runs of one program.
std::vector<double> pooled(const std::vector<RunPair>& runs, bool launcher,
                           std::vector<double> RunFigures::*kind) {
    std::vector<double> all;
    for (const RunPair& run : runs) {
        const std::vector<double>& some = (launcher ? run.launcher : run.baseline).figures.*kind;
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

// The ratio of the medians of every hand-over of a kind in the whole interleaved run.
void write_pooled(std::FILE* out, const char* what, const std::vector<RunPair>& runs,
                  std::vector<double> RunFigures::*kind) {
    const std::vector<double> launcher = pooled(runs, true, kind);
    const double baseline = median(pooled(runs, false, kind));
    const double ratio = baseline > 0 ? median(launcher) / baseline : 0;
    std::fprintf(out, "  %s: %zu hand-overs each, launcher %.1f, baseline %.1f, ratio %.3f (%s)\n",
                 what, launcher.size(), median(launcher), baseline, ratio,
                 ratio <= GOAL ? "within 1.05" : "over 1.05");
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
    if (!setting.children.empty()) {
        std::fprintf(out, "%s\n\n", setting.children.c_str());
    }
    write_run_table(out, runs);
    std::fprintf(out, "\nmedians over the runs, [lowest .. highest run]; times in us\n");

    // The headline: the menu's exit to the next child's start, reads only.
    const std::vector<double> headline = ratios(runs, MENU_TO_GAME);
    const Spread ratio = spread_of(headline);
    const auto within =
        std::count_if(headline.begin(), headline.end(), [](double r) { return r <= GOAL; });
    std::fprintf(out,
                 "hand-over ratio launcher/baseline (menu -> game): median %.3f [%.3f .. %.3f]; "
                 "runs within 1.05: %td of %zu\n",
                 ratio.median, ratio.low, ratio.high, within, runs.size());
    write_kind(out, "  menu -> game (reads only)", runs, MENU_TO_GAME);
    write_kind(out, "  game -> menu (with the Call_to write)", runs, GAME_TO_MENU);
    write_kind(out, "  all hand-overs", runs, ALL_HANDOVERS);

    std::fprintf(out, "ratio of the medians of every hand-over of the whole run, in us:\n");
    write_pooled(out, "menu -> game", runs, &RunFigures::menu_to_game_us);
    write_pooled(out, "game -> menu", runs, &RunFigures::game_to_menu_us);
    write_pooled(out, "all", runs, &RunFigures::handovers_us);

    const Pick width = [](const ProgramFigures& p) {
        const std::vector<double>& h = p.figures.menu_to_game_us;
        return quantile(h, 0.1) > 0 ? quantile(h, 0.9) / quantile(h, 0.1) : 0;
    };
    const Spread baseline = spread_of(per_run(runs, false, MENU_TO_GAME));
    std::fprintf(out,
                 "noise: baseline run medians spread %.1f %% (highest - lowest over median); "
                 "p90/p10 within a run: launcher %.2f, baseline %.2f\n",
                 baseline.median > 0 ? 100 * (baseline.high - baseline.low) / baseline.median : 0,
                 median(per_run(runs, true, width)), median(per_run(runs, false, width)));

    write_kind(out, "start-up (start to first child)", runs,
               [](const ProgramFigures& p) { return p.figures.startup_us; });
    if (runs.front().launcher.figures.parent_peak_kib == 0) {
        return; // the children couldn't see it
    }
    write_kind(
        out, "peak memory (VmHWM, KiB)", runs,
        [](const ProgramFigures& p) { return static_cast<double>(p.figures.parent_peak_kib); },
        "KiB");
}
