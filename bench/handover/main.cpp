// rrz-handover: the launcher against the baseline, run after run, interleaved.
//
//   rrz-handover [--cycles N] [--runs R] [--cpu K] [--work DIR] [--display] [--bare-reads]
//                [--launcher PATH] [--baseline PATH] [--child PATH] [--own-time PATH]
//                [--wine CHILD.exe] [--wine-program PATH] [--wine-prefix DIR]
//                [--windows-build rerazoz.exe --windows-floor FLOOR.exe [--design-calls
//                [--plain-wait]]] [--log on|off|both] [--settings FILE]
//
// Each run lays the menu-system file out afresh and plays N menu/game cycles, first with
// one program and then with the other (the order alternates from run to run, so that a
// drift of the machine weighs on both alike). Every run is checked: the same children in
// the same order with the same arguments under both programs, and the keys the launcher
// leaves behind. Exits 0 with the report on standard output, 1 when a check fails, 2 on
// bad arguments.
//
// After the runs the launcher plays once more with the rrz-own-time library preloaded
// (--own-time names it; "none" leaves this run out), which tells the launcher's own part of
// each hand-over: from the reap of one child to the start of the next.
//
// --bare-reads has the baseline make the bare system calls of the launcher's reads (one of
// each profile file) and its change of directory between each menu and game (see
// bench/baseline.cpp): the menu -> game figures then compare the launcher with that floor.
//
// N is at least 1. --cpu pins the driver and everything it starts to one CPU. --display
// keeps DISPLAY, so that the launcher puts its backdrop up. --work lays the install root
// out in DIR/root and keeps it; by default a temporary directory is used and removed.
//
// The launcher keeps its session log in DIR/state, as a player's launcher keeps it in the
// player's state directory. --log off runs it without: XDG_STATE_HOME names a file, so the
// log's directory can't be made and the launcher goes on without a log, as it would for a
// player. --log both runs the launcher with and without its log in every run, in turns with
// the baseline, and reports each against the baseline and the one against the other.
//
// --settings FILE has the launcher read FILE as the player's settings file (XDG_CONFIG_HOME
// names DIR/config, where it is copied); without it, that directory holds none, so the
// player's own settings never weigh on the figures. The baseline reads nothing of it.
//
// --wine CHILD.exe plays the hand-over with Windows children through Wine: CHILD.exe (the
// Windows bench child) is copied in as MYMENU.EXE and GAMEPROJECT.EXE, the launcher finds
// them as Windows programs and starts them with the Wine program (--wine-program, default
// "wine" along PATH, given to it as RERAZOZ_WINE), and the baseline is the floor: it starts
// the same Wine program with each child's file and arguments as the launcher spells them,
// and does nothing else. The prefix (--wine-prefix, default DIR/wine-prefix) is made if
// missing; one persistent Wine server serves the whole run, and one untimed cycle of the
// floor first starts Wine's own services. The defaults are then 5 cycles and 30 runs.
//
// --windows-build rerazoz.exe, with --wine, plays the Windows build's hand-over instead: Wine
// runs rerazoz.exe, which finds the root through the prefix's install key (set for the run)
// and starts the children itself with CreateProcessA; the floor is FLOOR.exe
// (bench/windows_floor.cpp) under the same Wine, which starts the same command lines with
// CreateProcessA, waits with WaitForSingleObject and does nothing else. No own-time run and
// no log runs: the Windows build keeps no log. --design-calls has that floor make the calls
// of the launcher's design too: the registry read, the profile reads and writes and the
// changes of directory around every child, and the backdrop window, whose messages its wait
// answers as rerazoz.exe's does; --plain-wait keeps the window but waits with
// WaitForSingleObject.
#include "install_root.h"
#include "log_analysis.h"
#include "report.h"
#include "run_program.h"
#include "wine_session.h"

#include "handover_log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#ifndef RRZ_BENCH_LAUNCHER
#define RRZ_BENCH_LAUNCHER "rerazoz"
#define RRZ_BENCH_BASELINE "rrz-bench-baseline"
#define RRZ_BENCH_CHILD "rrz-bench-child"
#define RRZ_BENCH_OWN_TIME "none"
#endif

namespace {

struct Options {
    std::size_t cycles = 0; // 0 until given: the mode's default
    std::size_t runs = 0;
    int cpu = -1;
    std::string work;
    bool display = false;
    bool bare_reads = false;
    std::string launcher = RRZ_BENCH_LAUNCHER;
    std::string baseline = RRZ_BENCH_BASELINE;
    std::string child = RRZ_BENCH_CHILD;
    std::string own_time = RRZ_BENCH_OWN_TIME;
    std::string wine_child; // empty: native children
    std::string wine_program = "wine";
    std::string wine_prefix;
    std::string windows_build; // empty: the Linux launcher
    std::string windows_floor;
    bool design_calls = false; // the Windows floor makes the design's calls
    bool plain_wait = false;   // ... and waits without answering messages
    std::string log = "on";    // on, off or both
    std::string settings;      // the player's settings file for the launcher; empty: none
};

// Cycles and runs when not given. A start through Wine takes tens of ms, a native start
// under one; and Wine's starts drift with the machine's load by a fifth or more from one
// run of seconds to the next, so the Wine runs are short and many, each launcher run close
// in time to a baseline run.
constexpr std::size_t NATIVE_CYCLES = 200;
constexpr std::size_t NATIVE_RUNS = 5;
constexpr std::size_t WINE_CYCLES = 5;
constexpr std::size_t WINE_RUNS = 30;
// The own-time run's cycles at the least.
constexpr std::size_t OWN_TIME_CYCLES = 30;

bool parse_count(const char* text, std::size_t& value) {
    char* end = nullptr;
    const unsigned long long number = std::strtoull(text, &end, 10);
    value = static_cast<std::size_t>(number);
    return *text != '\0' && *end == '\0';
}

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        bool* const switch_of = flag == "--display"        ? &options.display
                                : flag == "--bare-reads"   ? &options.bare_reads
                                : flag == "--design-calls" ? &options.design_calls
                                : flag == "--plain-wait"   ? &options.plain_wait
                                                           : nullptr;
        if (switch_of != nullptr) {
            *switch_of = true;
            continue;
        }
        if (i + 1 == argc) {
            return false;
        }
        const char* value = argv[++i];
        std::size_t number = 0;
        if (flag == "--cycles" && parse_count(value, number) && number > 0) {
            options.cycles = number;
        } else if (flag == "--runs" && parse_count(value, number) && number > 0) {
            options.runs = number;
        } else if (flag == "--cpu" && parse_count(value, number)) {
            options.cpu = static_cast<int>(number);
        } else if (flag == "--work") {
            options.work = value;
        } else if (flag == "--launcher") {
            options.launcher = value;
        } else if (flag == "--baseline") {
            options.baseline = value;
        } else if (flag == "--child") {
            options.child = value;
        } else if (flag == "--own-time") {
            options.own_time = value;
        } else if (flag == "--wine") {
            options.wine_child = value;
        } else if (flag == "--wine-program") {
            options.wine_program = value;
        } else if (flag == "--wine-prefix") {
            options.wine_prefix = value;
        } else if (flag == "--windows-build") {
            options.windows_build = value;
        } else if (flag == "--windows-floor") {
            options.windows_floor = value;
        } else if (flag == "--log" &&
                   (std::string_view(value) == "on" || std::string_view(value) == "off" ||
                    std::string_view(value) == "both")) {
            options.log = value;
        } else if (flag == "--settings") {
            options.settings = value;
        } else {
            return false;
        }
    }
    const bool wine = !options.wine_child.empty();
    options.cycles = options.cycles > 0 ? options.cycles : wine ? WINE_CYCLES : NATIVE_CYCLES;
    options.runs = options.runs > 0 ? options.runs : wine ? WINE_RUNS : NATIVE_RUNS;
    if (!options.windows_build.empty()) {
        options.own_time = "none";
        return wine && !options.windows_floor.empty() && options.log == "on" &&
               (options.design_calls || !options.plain_wait);
    }
    return options.windows_floor.empty() && !options.design_calls && !options.plain_wait;
}

class Bench {
  public:
    // `wine` is the Wine program for Windows children, empty for native ones.
    Bench(const Options& options, const InstallRoot& install, const std::string& wine)
        : options_(options), install_(install), wine_(wine), windows_children_(!wine.empty()),
          clock_(wine.empty() ? handover::monotonic_ns : handover::monotonic_raw_ns) {
        std::vector<std::string> dropped = {"RERAZOZ_TRACE"};
        if (!options.display) {
            dropped.push_back("DISPLAY");
        }
        std::vector<std::string> added = {
            "RERAZOZ_REGISTRY=" + install.registry_file,
            std::string(handover::LOG_VARIABLE) + "=" + install.child_log_file,
            std::string(handover::PROFILE_VARIABLE) + "=" + install.child_menu_system_file,
            std::string(handover::CYCLES_VARIABLE) + "=" + std::to_string(options.cycles),
            // The session lock's place, the same with the log and without it, and none that a
            // session the player runs meanwhile holds.
            "XDG_RUNTIME_DIR=" + options.work + "/runtime"};
        if (!wine.empty()) {
            // Both get both, so that the two programs' children see the same environment.
            added.push_back("RERAZOZ_WINE=" + wine);
            added.push_back("RRZ_BENCH_RUNNER=" + wine);
        }
        const std::string state = options.work + "/state";
        const std::string no_state = options.work + "/no-state";
        env_ = environment_with(dropped, added);
        baseline_env_ = env_;
        env_.push_back("XDG_CONFIG_HOME=" + options.work + "/config");
        without_log_env_ = env_;
        env_.push_back("XDG_STATE_HOME=" + state);
        without_log_env_.push_back("XDG_STATE_HOME=" + no_state);
        if (options.log == "off") {
            env_ = without_log_env_;
        }
        if (options.bare_reads) {
            baseline_env_.push_back("RRZ_BENCH_BARE_READS=" + install.root);
        }
    }

    bool run_launcher(ProgramFigures& out, std::string& error) {
        return run_launcher_with(env_, options_.cycles, out, error);
    }

    bool run_launcher_without_log(ProgramFigures& out, std::string& error) {
        return run_launcher_with(without_log_env_, options_.cycles, out, error);
    }

    // One more run of the launcher with the probe preloaded, of at least OWN_TIME_CYCLES
    // cycles, so that short runs still give the probe a sample; its lines in `lines`.
    bool run_own_time(const std::string& probe, std::string& lines, std::string& error) {
        const std::string log = install_.log_file + ".own-time";
        const std::size_t cycles = std::max(options_.cycles, OWN_TIME_CYCLES);
        const std::string cycles_entry = std::string(handover::CYCLES_VARIABLE) + "=";
        std::vector<std::string> env;
        for (const std::string& entry : env_) {
            env.push_back(entry.starts_with(cycles_entry) ? cycles_entry + std::to_string(cycles)
                                                          : entry);
        }
        env.push_back("LD_PRELOAD=" + probe);
        env.push_back("RRZ_OWN_TIME_LOG=" + log);
        std::error_code ignored;
        std::filesystem::remove(log, ignored);
        ProgramFigures figures;
        if (!run_launcher_with(env, cycles, figures, error)) {
            return false;
        }
        std::ifstream in(log);
        lines.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (lines.empty()) {
            error = "the own-time probe " + probe + " wrote nothing";
            return false;
        }
        return true;
    }

    bool run_baseline(ProgramFigures& out, std::string& error) {
        return play("the baseline", baseline_argv(options_.cycles), baseline_env_, options_.cycles,
                    out, error);
    }

    // One untimed cycle of the baseline, whose first start of a Windows child starts Wine's
    // services in the server; they stay as long as the server does.
    bool warm_up(std::string& error) {
        ProgramRun run;
        if (!reset_for_run(install_, error) ||
            !run_program(baseline_argv(1), baseline_env_, install_.root, clock_, run, error)) {
            return false;
        }
        if (run.exit_status != 0) {
            error = "the warm-up cycle ended with status " + std::to_string(run.exit_status);
            return false;
        }
        return true;
    }

  private:
    bool windows_build() const { return !options_.windows_build.empty(); }

    std::vector<std::string> launcher_argv() const {
        return windows_build() ? std::vector<std::string>{wine_, options_.windows_build}
                               : std::vector<std::string>{options_.launcher};
    }

    // The Windows build's floor runs the menu as the launcher names it, without extension.
    std::vector<std::string> baseline_argv(std::size_t cycles) const {
        std::vector<std::string> argv;
        if (windows_build()) {
            argv = {wine_, options_.windows_floor};
            if (options_.design_calls) {
                argv.push_back("--design-calls");
            }
            if (options_.plain_wait) {
                argv.push_back("--plain-wait");
            }
            argv.insert(argv.end(), {std::to_string(cycles), "mymenu"});
        } else {
            argv = {options_.baseline, std::to_string(cycles), install_.menu_command};
        }
        argv.insert(argv.end(), install_.game_commands.begin(), install_.game_commands.end());
        return argv;
    }

    bool run_launcher_with(const std::vector<std::string>& env, std::size_t cycles,
                           ProgramFigures& out, std::string& error) {
        if (!play("the launcher", launcher_argv(), env, cycles, out, error)) {
            return false;
        }
        const std::string call_to = menu_system_value(install_, "Call_to");
        const char* expected = handover::CALL_TO_AFTER[(cycles - 1) % handover::MODE_COUNT];
        if (call_to != expected) {
            error = "the launcher left Call_to=\"" + call_to + "\", not \"" + expected + "\"";
            return false;
        }
        return true;
    }

    bool play(const std::string& what, const std::vector<std::string>& argv,
              const std::vector<std::string>& env, std::size_t cycles, ProgramFigures& out,
              std::string& error) {
        ProgramRun run;
        if (!reset_for_run(install_, error) ||
            !run_program(argv, env, install_.root, clock_, run, error)) {
            return false;
        }
        if (run.exit_status != 0) {
            error = what + " ended with status " + std::to_string(run.exit_status);
            return false;
        }
        out.max_rss_kib = run.max_rss_kib;
        const RunExpectation expected{run.started_ns, run.ended_ns, cycles, !windows_children_};
        if (!analyse_log(install_.log_file, expected, out.figures, error)) {
            error = what + ": " + error;
            return false;
        }
        return true;
    }

    const Options& options_;
    const InstallRoot& install_;
    const std::string wine_;
    const bool windows_children_;
    const Clock clock_;
    std::vector<std::string> env_;
    std::vector<std::string> baseline_env_;
    std::vector<std::string> without_log_env_;
};

// With `without_log`, each run also plays the launcher without its log, into `without_log`
// beside the same baseline run; the three take turns in the order of a rotation.
bool run_all(Bench& bench, const Options& options, std::vector<RunPair>& runs,
             std::vector<RunPair>* without_log, std::string& error) {
    for (std::size_t r = 0; r < options.runs; ++r) {
        RunPair pair;
        ProgramFigures unlogged;
        using Play = std::function<bool()>;
        std::vector<Play> plays = {[&] { return bench.run_launcher(pair.launcher, error); },
                                   [&] { return bench.run_baseline(pair.baseline, error); }};
        if (without_log != nullptr) {
            plays.push_back([&] { return bench.run_launcher_without_log(unlogged, error); });
        }
        std::rotate(plays.begin(), plays.begin() + static_cast<std::ptrdiff_t>(r % plays.size()),
                    plays.end());
        for (const Play& play : plays) {
            if (!play()) {
                return false;
            }
        }
        if (pair.launcher.figures.children != pair.baseline.figures.children ||
            (without_log != nullptr &&
             unlogged.figures.children != pair.baseline.figures.children)) {
            error = "the launcher and the baseline ran different children or arguments";
            return false;
        }
        if (without_log != nullptr) {
            without_log->push_back({std::move(unlogged), pair.baseline});
        }
        runs.push_back(std::move(pair));
    }
    return true;
}

// Starts the Wine side of the run: the programs, the prefix, the server. The prefix's Wine
// environment is set for the driver, so every program it starts gets it.
bool start_wine(const Options& options, WinePrograms& programs, WineServer& server,
                std::string& error) {
    namespace fs = std::filesystem;
    std::error_code failure;
    const fs::path prefix =
        fs::absolute(options.wine_prefix.empty() ? fs::path(options.work) / "wine-prefix"
                                                 : fs::path(options.wine_prefix),
                     failure);
    if (failure || !find_wine_programs(options.wine_program, programs, error)) {
        error = error.empty() ? "can't name the Wine prefix" : error;
        return false;
    }
    set_wine_environment(prefix.string());
    return prepare_prefix(programs, prefix.string(),
                          (fs::path(options.work) / "wineboot.log").string(), error) &&
           server.start(error);
}

// How the Windows children's clock was checked: every run's children lay between the
// program's start and reap on the driver's clock, with margins that a child on the other
// monotonic clock, CLOCK_MONOTONIC, would miss by the gap between the two.
void write_clock_check(const std::vector<RunPair>& runs) {
    double startup = 0, tail = 0;
    bool first = true;
    for (const RunPair& run : runs) {
        for (const ProgramFigures* program : {&run.launcher, &run.baseline}) {
            startup = first ? program->figures.startup_us
                            : std::min(startup, program->figures.startup_us);
            tail = first ? program->figures.tail_us : std::min(tail, program->figures.tail_us);
            first = false;
        }
    }
    const std::int64_t raw = handover::monotonic_raw_ns();
    const double gap_ms = static_cast<double>(handover::monotonic_ns() - raw) / 1e6;
    std::printf("clock: in every run the children's QueryPerformanceCounter lay within the "
                "driver's CLOCK_MONOTONIC_RAW marks, at least %.1f ms after the start and "
                "%.1f ms before the reap; CLOCK_MONOTONIC is %+.1f ms from CLOCK_MONOTONIC_RAW "
                "here\n",
                startup / 1000.0, tail / 1000.0, gap_ms);
}

// Lays the root out, runs, checks and reports; the Wine server, if any, ends with it.
bool run_bench(const Options& options, std::string& error) {
    const bool wine = !options.wine_child.empty();
    InstallRoot install;
    if (!lay_out_install_root(options.work, wine ? options.wine_child : options.child,
                              wine ? ChildKind::windows : ChildKind::native, install, error)) {
        return false;
    }
    // A file where the log's state directory would be: the launcher then has no log.
    std::ofstream(options.work + "/no-state").close();
    std::error_code failed;
    namespace fs = std::filesystem;
    fs::create_directories(options.work + "/config/rerazoz", failed);
    fs::remove(options.work + "/config/rerazoz/settings.ini", failed);
    if (!options.settings.empty() &&
        !fs::copy_file(options.settings, options.work + "/config/rerazoz/settings.ini", failed)) {
        error = "the settings file " + options.settings + " can't be copied: " + failed.message();
        return false;
    }
    WinePrograms programs;
    WineServer server(programs);
    if (wine && !start_wine(options, programs, server, error)) {
        return false;
    }
    if (!options.windows_build.empty() && !set_install_key(programs, install.child_root, error)) {
        return false;
    }
    Bench bench(options, install, wine ? programs.wine : "");
    std::vector<RunPair> runs;
    std::vector<RunPair> without_log;
    std::string own_time;
    const bool both = options.log == "both";
    if ((wine && !bench.warm_up(error)) ||
        !run_all(bench, options, runs, both ? &without_log : nullptr, error) ||
        (options.own_time != "none" && !bench.run_own_time(options.own_time, own_time, error))) {
        return false;
    }
    ReportSetting setting;
    setting.cycles = options.cycles;
    setting.pinning =
        options.cpu >= 0 ? "pinned to CPU " + std::to_string(options.cpu) : "not pinned";
    setting.children =
        !options.windows_build.empty()
            ? "the Windows build " + options.windows_build + " with Windows children, both under " +
                  programs.wine + "; the baseline is the floor " + options.windows_floor +
                  ": it starts the same command lines with CreateProcessA" +
                  (!options.design_calls
                       ? ", waits with WaitForSingleObject and does nothing else"
                       : std::string(" and makes the design's calls: the registry read, the "
                                     "profile reads and writes and the changes of directory "
                                     "around every child, and the backdrop window") +
                             (options.plain_wait ? ", waiting with WaitForSingleObject"
                                                 : ", its messages answered while it waits"))
        : wine ? "Windows children through " + programs.wine +
                     "; the baseline is the floor: it starts \"" + programs.wine +
                     " ./NAME.exe ARG...\" for each, as the launcher spells it, and does nothing "
                     "else"
               : "native children; the baseline starts and reaps them and does nothing else";
    if (!options.settings.empty()) {
        setting.children += "; the launcher reads the settings file " + options.settings;
    }
    if (options.log != "on") {
        setting.children += both ? "; the launcher runs with its session log (in the work "
                                   "directory's state/) and without it, in turns"
                                 : "; the launcher runs without its session log";
    }
    write_report(stdout, setting, runs);
    if (both) {
        std::printf("\n== the launcher without its session log (XDG_STATE_HOME names a file), "
                    "against the same baseline runs\n");
        write_report(stdout, setting, without_log);
        std::vector<RunPair> log_cost;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            log_cost.push_back({runs[i].launcher, without_log[i].launcher});
        }
        std::printf("\n== the cost of the log: the launcher with its log (\"launcher\") against "
                    "the launcher without (\"baseline\"), the same runs\n");
        write_report(stdout, setting, log_cost);
    }
    if (wine) {
        write_clock_check(runs);
    }
    if (!own_time.empty()) {
        std::printf("the launcher's own time, reap to next start (one more run, %s "
                    "preloaded):\n%s",
                    options.own_time.c_str(), own_time.c_str());
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--cycles N] [--runs R] [--cpu K] [--work DIR] "
                     "[--display] [--bare-reads] [--launcher PATH] [--baseline PATH] "
                     "[--child PATH] [--own-time PATH] [--wine CHILD.exe] "
                     "[--wine-program PATH] [--wine-prefix DIR] "
                     "[--windows-build rerazoz.exe --windows-floor FLOOR.exe "
                     "[--design-calls [--plain-wait]]] "
                     "[--log on|off|both] [--settings FILE]\n",
                     argv[0]);
        return 2;
    }
    if (options.cpu >= 0 && !pin_to_cpu(options.cpu)) {
        std::fprintf(stderr, "rrz-handover: can't pin to CPU %d\n", options.cpu);
        return 2;
    }
    const bool own_work = options.work.empty();
    if (own_work) {
        char pattern[] = "/tmp/rrz-handover-XXXXXX";
        if (!::mkdtemp(pattern)) {
            std::perror("rrz-handover: mkdtemp");
            return 1;
        }
        options.work = pattern;
    }
    std::string error;
    const bool ok = run_bench(options, error);
    if (!ok) {
        std::fprintf(stderr, "rrz-handover: %s\n", error.c_str());
    }
    if (own_work) {
        std::error_code ignored;
        std::filesystem::remove_all(options.work, ignored);
    }
    return ok ? 0 : 1;
}
