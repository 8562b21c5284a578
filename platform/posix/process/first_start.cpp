#include "first_start.h"

#include "child_start.h"
#include "path_words.h"
#include "platform.h"
#include "player_box.h"
#include "settings.h"
#include "wine_prefix_check.h"
#include "wine_prefix_texts.h"
#include "wine_route.h"
#include "wineboot_environment.h"
#include "wineboot_run.h"

#include <cstdio>
#include <set>
#include <unistd.h>

extern char** environ;

namespace platform::posix {

namespace {

// Each prefix is made once in a session: Wine's server writes system.reg only when it ends or
// half a minute later, so the next start would find none yet. One given up stays so: a second
// try would keep the player waiting as long again.
std::set<std::string> g_made;
std::set<std::string> g_given_up;

std::string seconds_text(std::chrono::milliseconds took) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(took.count()) / 1000);
    return text;
}

std::string command_text(const std::vector<std::string>& argv) {
    std::string text;
    for (const std::string& word : argv) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// How an exit code reads in the log: "status 1", or "signal 9" for 128 + 9.
std::string end_text(int status) {
    return status > 128 && status < 128 + 65 ? "signal " + std::to_string(status - 128)
                                             : "status " + std::to_string(status);
}

void trace(const std::string& line) {
    if (platform::trace_enabled()) {
        platform::write_trace_line(line);
    }
}

// Wine's last lines in the log, which the box shows but does not keep.
void log_said(const std::vector<std::string>& said) {
    for (const std::string& line : said) {
        trace("wineboot said: " + line);
    }
}

void show_box(const BoxText& box) {
    show_player_box(box.title, box.lines);
}

bool refuse_as_root(const std::string& program, const std::string& prefix,
                    const std::string& holder) {
    platform::write_notice_line(
        quoted(shown_path(program)) + " is not started: the Wine prefix " + quoted(prefix) +
        " does not exist yet, and the launcher runs as root: made now, in " + quoted(holder) +
        ", which belongs to another user, it would be root's, and Wine would refuse it to that "
        "user; start the game as that user");
    show_box(root_prefix_box(prefix, holder));
    g_given_up.insert(prefix);
    return false;
}

// The line on standard error, the log's record of Wine's last lines and the box, for a
// prefix that `run` (of `argv`, bounded by `bound`) did not make.
void tell_not_made(const std::string& prefix, const std::vector<std::string>& argv,
                   std::chrono::seconds bound, const WinebootRun& run) {
    const bool stopped = run.end == WinebootRun::End::not_done;
    platform::write_notice_line(
        "Wine prefix " + quoted(prefix) + " not made" +
        (stopped ? " after " + std::to_string(bound.count()) + " s: " + quoted(command_text(argv)) +
                       " had not ended, and was stopped"
                 : ": " + quoted(command_text(argv)) + " ended with " + end_text(run.status) +
                       " after " + seconds_text(run.took)));
    log_said(run.said);
    show_box(stopped ? wine_not_done_box(prefix, static_cast<long>(bound.count()), run.said)
                     : wine_failed_box(prefix, run.status, run.said));
}

bool make_prefix(const std::string& program, const std::string& wine, const std::string& prefix,
                 const Settings& in_effect) {
    const std::vector<std::string> argv = wineboot_argv(wine);
    const std::chrono::seconds bound = wineboot_bound();
    trace("Wine prefix " + quoted(prefix) + " has no system.reg: making it with " +
          command_text(argv) + " (winemenubuilder.exe off), for at most " +
          std::to_string(bound.count()) + " s");
    const std::optional<ChildEnvironment> children = child_environment(in_effect, environ);
    const WinebootRun run =
        run_wineboot(argv,
                     wineboot_environment(children ? children->pointers.data() : environ,
                                          overrides_in_effect(in_effect)),
                     bound);
    switch (run.end) {
    case WinebootRun::End::made:
        trace("Wine prefix " + quoted(prefix) + " made in " + seconds_text(run.took));
        g_made.insert(prefix);
        return true;
    case WinebootRun::End::not_started:
        report_failed_wine(program, wine, run.error);
        return false;
    case WinebootRun::End::told_to_end:
        // The start's end ends the launcher, as it does after a child's run.
        log_said(run.said);
        return false;
    case WinebootRun::End::not_done:
    case WinebootRun::End::failed:
        tell_not_made(prefix, argv, bound, run);
        break;
    }
    g_given_up.insert(prefix);
    return false;
}

} // namespace

bool ready_wine_prefix(const std::string& program, const std::string& wine,
                       const Settings& in_effect) {
    const std::optional<std::string> prefix = wine_prefix();
    if (!prefix || g_made.contains(*prefix)) {
        return true;
    }
    if (g_given_up.contains(*prefix)) {
        platform::write_notice_line(quoted(shown_path(program)) +
                                    " is not started: the Wine prefix " + quoted(*prefix) +
                                    " could not be made in this session");
        return false;
    }
    const PrefixCheck check = check_wine_prefix(*prefix, ::getuid());
    switch (check.need) {
    case PrefixNeed::ready:
    case PrefixNeed::left_to_wine:
        return true;
    case PrefixNeed::root_elsewhere:
        return refuse_as_root(program, *prefix, check.holder);
    case PrefixNeed::make:
        break;
    }
    return make_prefix(program, wine, *prefix, in_effect);
}

void forget_wine_prefixes() {
    g_made.clear();
    g_given_up.clear();
}

} // namespace platform::posix
