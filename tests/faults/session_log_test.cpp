// The session log against storage that won't take it and names that others planted: the
// session plays exactly as it does with a log (the same children, the same profile keys,
// status 0), with at most one line on standard error, and what stood in the log's way stays
// as it was. With a log: its first line, the previous session's log kept, the bound, and a
// second start while a session runs.
#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Runs = std::vector<std::vector<std::string>>;

const std::vector<std::string> PLAN = {
    "mymenu\tmenu:Ends_in=CAMPAIGN\tcampaign:scn_filename=logged.scn",
    "gameProject.exe\tmenu:Ends_in=QUIT"};

// A user with no account, to own what another player would own.
constexpr uid_t OTHER_PLAYER = 54321;

constexpr std::size_t LOG_LIMIT = 1024 * 1024;
constexpr std::size_t LOG_HEAD_LIMIT = LOG_LIMIT / 4;

fs::path log_file(const fs::path& state) {
    return state / "rerazoz" / "session.log";
}

fs::path previous_log_file(const fs::path& state) {
    return state / "rerazoz" / "session.log.old";
}

// Every entry below `path` (and `path` itself), without following links: its type, mode,
// owner, link target and bytes. What the tests compare to say "left as it was".
std::string tree(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return "missing\n";
    }
    std::string text = path.filename().string() + " " + std::to_string(info.st_mode) + " " +
                       std::to_string(info.st_uid);
    if (S_ISLNK(info.st_mode)) {
        return text + " -> " + fs::read_symlink(path).string() + "\n";
    }
    if (S_ISREG(info.st_mode)) {
        return text + " " + read_bytes(path) + "\n";
    }
    text += "\n";
    if (S_ISDIR(info.st_mode)) {
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(path)) {
            entries.push_back(entry.path());
        }
        std::sort(entries.begin(), entries.end());
        for (const fs::path& entry : entries) {
            text += tree(entry);
        }
    }
    return text;
}

std::vector<std::string> log_lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::size_t line_count(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A session as a player starts it from the desktop's menu: no trace asked for.
RunResult play(const Install& install, const Environment& extra, bool size_limited = false) {
    Environment env = {{"RERAZOZ_TRACE", ""}};
    env.insert(env.end(), extra.begin(), extra.end());
    RunOptions options = install.launch_options(env);
    if (size_limited) {
        // The log's first lines already go beyond a file-size limit of 512 bytes; the
        // profile files and the fault child's records stay within it.
        options.argv = {"/bin/sh", "-c", "ulimit -f 1 && exec \"$0\"", launcher_program()};
    }
    options.timeout = 20;
    return run_program(options);
}

struct Played {
    Runs runs;
    std::string menu;
    std::string campaign;
};

Played what_was_played(const Install& install) {
    return {install.runs(), read_bytes(install.menu_file()), read_bytes(install.campaign_file())};
}

// The state directory in `state` on a file system of its own: a tmpfs of `options`.
bool mount_state(const fs::path& state, const std::string& options) {
    fs::create_directories(state);
    if (::mount("rrz-state", state.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        ADD_FAILURE() << "mount " << state << ": " << std::strerror(errno);
        return false;
    }
    return true;
}

void fill(const fs::path& file_system) {
    std::ofstream filler(file_system / "filler", std::ios::binary);
    const std::string block(4096, 'z');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
}

bool give_to_other_player(const fs::path& path) {
    return ::lchown(path.c_str(), OTHER_PLAYER, OTHER_PLAYER) == 0;
}

struct LogFault {
    const char* what;
    // Sets the fault up in the scratch `work` directory; returns the environment that points
    // the launcher at it, and where to look for "as it was" in `watched`.
    std::function<Environment(const fs::path& work, fs::path& watched)> make;
    bool needs_mounts = false;
    bool needs_root = false;   // another user's files
    bool size_limited = false; // the session runs under a file-size limit
    bool watched_stays = true; // false where the log itself changes the watched tree
};

Environment state_at(const fs::path& state) {
    return {{"XDG_STATE_HOME", state.string()}};
}

// The log's directory made as a player's launcher makes it, with `odd` then put at `name`.
fs::path log_directory(const fs::path& work) {
    const fs::path directory = work / "state" / "rerazoz";
    fs::create_directories(directory);
    fs::permissions(work / "state", fs::perms(0700));
    fs::permissions(directory, fs::perms(0700));
    return directory;
}

std::vector<LogFault> log_faults() {
    const auto in_state = [](const fs::path& work, fs::path& watched) {
        watched = work / "state";
        return state_at(work / "state");
    };
    return {
        {"the state directory can't be made: a file stands in its place",
         [](const fs::path& work, fs::path& watched) {
             watched = work / "state";
             write_bytes(watched, "not a directory");
             return state_at(watched);
         }},
        {"the state directory's parent can't be made: a file stands in its place",
         [](const fs::path& work, fs::path& watched) {
             watched = work / "home";
             write_bytes(watched, "not a directory");
             return Environment{{"XDG_STATE_HOME", ""}, {"HOME", watched.string()}};
         }},
        {"a read-only home",
         [](const fs::path& work, fs::path& watched) {
             watched = work / "home";
             fs::create_directories(watched);
             if (::mount("rrz-home", watched.c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0) {
                 ADD_FAILURE() << "mount: " << std::strerror(errno);
             }
             return Environment{{"XDG_STATE_HOME", ""}, {"HOME", watched.string()}};
         },
         true},
        {"a full disk",
         [](const fs::path& work, fs::path& watched) {
             watched = work / "state";
             if (mount_state(watched, "size=64k,mode=0700")) {
                 fs::create_directory(watched / "rerazoz");
                 fs::permissions(watched / "rerazoz", fs::perms(0700));
                 fill(watched);
             }
             return state_at(watched);
         },
         true, false, false, false},
        {"a file-size limit that the log goes beyond", in_state, false, false, true, false},
        {"the log's name is a directory",
         [in_state](const fs::path& work, fs::path& watched) {
             fs::create_directory(log_directory(work) / "session.log");
             return in_state(work, watched);
         }},
        {"the log's name is a FIFO",
         [in_state](const fs::path& work, fs::path& watched) {
             const fs::path fifo = log_directory(work) / "session.log";
             EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             return in_state(work, watched);
         }},
        {"a link planted at the log's name",
         [in_state](const fs::path& work, fs::path& watched) {
             write_bytes(work / "victim", "a file of the player's own\n");
             fs::create_symlink(work / "victim", log_directory(work) / "session.log");
             return in_state(work, watched);
         }},
        {"a link planted at the previous log's name",
         [in_state](const fs::path& work, fs::path& watched) {
             const fs::path directory = log_directory(work);
             write_bytes(directory / "session.log", "the last session\n");
             write_bytes(work / "victim", "a file of the player's own\n");
             fs::create_symlink(work / "victim", directory / "session.log.old");
             return in_state(work, watched);
         }},
        {"a log directory that others can write, with a link planted in it",
         [in_state](const fs::path& work, fs::path& watched) {
             const fs::path directory = log_directory(work);
             fs::permissions(directory, fs::perms(0777));
             write_bytes(work / "victim", "a file of the player's own\n");
             fs::create_symlink(work / "victim", directory / "session.log");
             return in_state(work, watched);
         }},
        {"the log directory is a link planted to another place",
         [](const fs::path& work, fs::path& watched) {
             watched = work / "states";
             fs::create_directories(watched / "state");
             fs::create_directories(watched / "elsewhere");
             fs::create_directory_symlink(watched / "elsewhere", watched / "state" / "rerazoz");
             return state_at(watched / "state");
         }},
        {"the log directory belongs to another player",
         [in_state](const fs::path& work, fs::path& watched) {
             const fs::path directory = log_directory(work);
             EXPECT_TRUE(give_to_other_player(directory));
             return in_state(work, watched);
         },
         false, true},
        {"the log file belongs to another player",
         [in_state](const fs::path& work, fs::path& watched) {
             const fs::path file = log_directory(work) / "session.log";
             write_bytes(file, "another player's\n");
             EXPECT_TRUE(give_to_other_player(file));
             return in_state(work, watched);
         },
         false, true},
        {"root with another player's home, which has no state directory yet",
         [](const fs::path& work, fs::path& watched) {
             watched = work / "player-home";
             fs::create_directories(watched);
             EXPECT_TRUE(give_to_other_player(watched));
             return Environment{{"XDG_STATE_HOME", ""}, {"HOME", watched.string()}};
         },
         false, true},
        {"root with another player's state directory",
         [](const fs::path& work, fs::path& watched) {
             watched = work / "players-state";
             fs::create_directories(watched);
             EXPECT_TRUE(give_to_other_player(watched));
             return state_at(watched);
         },
         false, true},
    };
}

// Each fault case on a fresh install beside a session on one with a working log.
TEST(SessionLogFaults, EachLeavesTheSessionAsItIsWithALog) {
    Install reference;
    reference.set_plan(PLAN);
    const RunResult normal = play(reference, state_at(reference.work() / "state"));
    ASSERT_EQ(normal.status, 0) << normal.stderr_text;
    ASSERT_EQ(normal.stderr_text, "");
    ASSERT_TRUE(fs::is_regular_file(log_file(reference.work() / "state")));
    const Played expected = what_was_played(reference);
    ASSERT_EQ(expected.runs.size(), 2U);

    std::string no_mounts;
    const bool mounts = enter_private_mounts(no_mounts);
    for (const LogFault& fault : log_faults()) {
        SCOPED_TRACE(fault.what);
        if (fault.needs_mounts && !mounts) {
            std::cout << "skipped: " << fault.what << " (" << no_mounts << ")\n";
            continue;
        }
        if (fault.needs_root && !running_as_root()) {
            std::cout << "skipped: " << fault.what << " (needs root, for another user's files)\n";
            continue;
        }
        Install install;
        install.set_plan(PLAN);
        fs::path watched;
        const Environment env = fault.make(install.work(), watched);
        const std::string before = tree(watched);
        const RunResult result = play(install, env, fault.size_limited);
        ASSERT_FALSE(result.timed_out) << "the log held the session up";
        EXPECT_EQ(result.status, 0) << result.stderr_text;
        EXPECT_LT(result.seconds, 5.0);
        EXPECT_LE(line_count(result.stderr_text), 1U) << result.stderr_text;
        EXPECT_NE(result.stderr_text, "") << "nothing said the log was given up";
        const Played played = what_was_played(install);
        EXPECT_EQ(played.runs, expected.runs);
        EXPECT_EQ(played.menu, expected.menu);
        EXPECT_EQ(played.campaign, expected.campaign);
        if (fault.watched_stays) {
            EXPECT_EQ(tree(watched), before);
        }
        if (fs::exists(install.work() / "victim")) {
            EXPECT_EQ(read_bytes(install.work() / "victim"), "a file of the player's own\n");
        }
        ::umount2(watched.c_str(), MNT_DETACH);
    }
}

// The log's first lines: the start, the Wine program and its version, the Wine prefix and
// its architecture; then the trace.
TEST(SessionLog, FirstLinesNameTheStartAndTheWineFound) {
    struct Case {
        const char* what;
        Environment env;
        const char* found;  // the end of the first line
        std::string wine;   // the second line, after its time
        std::string prefix; // the third line, after its time, with PREFIX for the prefix
    };
    const std::string no_prefix_yet =
        "Wine prefix \"PREFIX\": no prefix yet (made at the first Windows program)";
    const std::vector<Case> cases = {
        {"no display, no Wine, no prefix",
         {{"DISPLAY", ""}, {"RERAZOZ_WINE", "/nonexistent/wine"}},
         "; X display none; Wine none found",
         "Wine: none found, so no version",
         no_prefix_yet},
        {"a display and a Wayland display, a Wine that answers, a 64-bit prefix",
         {{"DISPLAY", ":97"}, {"WAYLAND_DISPLAY", "wayland-7"}, {"RERAZOZ_WINE", "WINE"}},
         "; X display \":97\"; Wayland display \"wayland-7\"; Wine \"WINE\"",
         "Wine \"WINE\": wine-9.9 (a stand-in)",
         "Wine prefix \"PREFIX\": win64 (64-bit)"},
        {"a Wine that answers nothing",
         {{"RERAZOZ_WINE", "QUIET"}},
         "; Wine \"QUIET\"",
         "Wine \"QUIET\": no version: its --version printed nothing and ended with exit "
         "status 1",
         no_prefix_yet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Install install;
        install.set_plan(PLAN);
        const fs::path wine = install.work() / "wine";
        write_bytes(wine, "#!/bin/sh\necho 'wine-9.9 (a stand-in)'\n");
        fs::permissions(wine, fs::perms(0755));
        const fs::path quiet = install.work() / "quiet-wine";
        write_bytes(quiet, "#!/bin/sh\nexit 1\n");
        fs::permissions(quiet, fs::perms(0755));
        const fs::path prefix = install.work() / "prefix";
        if (c.prefix.find("win64") != std::string::npos) {
            fs::create_directory(prefix);
            write_bytes(prefix / "system.reg", "WINE REGISTRY Version 2\n;; All keys relative to "
                                               "\\\\Machine\n\n#arch=win64\n\n[Software] 1\n");
        }
        const auto placed = [&](std::string text) {
            for (const auto& [name, value] :
                 {std::pair{"WINE", wine.string()}, std::pair{"QUIET", quiet.string()},
                  std::pair{"PREFIX", prefix.string()}}) {
                if (const std::size_t at = text.find(name); at != std::string::npos) {
                    text.replace(at, std::string(name).size(), value);
                }
            }
            return text;
        };
        Environment env = state_at(install.work() / "state");
        env.push_back({"WINEPREFIX", prefix.string()});
        for (const auto& [name, value] : c.env) {
            env.push_back({name, placed(value)});
        }
        const RunResult result = play(install, env);
        EXPECT_EQ(result.status, 0) << result.stderr_text;
        EXPECT_EQ(result.stderr_text, "");
        const std::vector<std::string> lines =
            log_lines(read_bytes(log_file(install.work() / "state")));
        ASSERT_GE(lines.size(), 4U);
        const std::regex start(R"(rerazoz \d+\.\d+\.\d+ session started )"
                               R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4} \(process \d+\).*)");
        EXPECT_TRUE(std::regex_match(lines[0], start)) << lines[0];
        EXPECT_TRUE(lines[0].ends_with(placed(c.found))) << lines[0];
        const std::regex timed(R"(\+\d+\.\d\d\d (.*))");
        std::smatch line;
        ASSERT_TRUE(std::regex_match(lines[1], line, timed)) << lines[1];
        EXPECT_EQ(line[1], placed(c.wine));
        ASSERT_TRUE(std::regex_match(lines[2], line, timed)) << lines[2];
        EXPECT_EQ(line[1], placed(c.prefix));
        // The trace follows.
        const std::string log = read_bytes(log_file(install.work() / "state"));
        EXPECT_NE(log.find(" start \"gameProject.exe logged.scn "), std::string::npos) << log;
        EXPECT_NE(log.find(" launch loop ended\n"), std::string::npos) << log;
    }
}

TEST(SessionLog, ItsDirectoriesAreMadeForThePlayerAlone) {
    Install install;
    install.set_plan(PLAN);
    const fs::path home = install.work() / "home";
    fs::create_directory(home);
    const RunResult result =
        play(install, {{"XDG_STATE_HOME", "relative/state"}, {"HOME", home.string()}});
    EXPECT_EQ(result.status, 0) << result.stderr_text;
    EXPECT_EQ(result.stderr_text, "");
    // A relative XDG_STATE_HOME is ignored; the default is made, each part of it 0700.
    EXPECT_FALSE(fs::exists(install.work() / "elsewhere" / "relative"));
    for (const fs::path& made :
         {home / ".local", home / ".local/state", home / ".local/state/rerazoz"}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 07777, 0700U) << made;
    }
    struct stat info {};
    ASSERT_EQ(::stat(log_file(home / ".local/state").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600U);
}

TEST(SessionLog, ThePreviousSessionsLogIsKeptBesideIt) {
    Install install;
    install.set_plan(PLAN);
    const fs::path state = install.work() / "state";
    ASSERT_EQ(play(install, state_at(state)).status, 0);
    const std::string first = read_bytes(log_file(state));
    EXPECT_FALSE(fs::exists(previous_log_file(state)));
    install.set_plan(PLAN);
    ASSERT_EQ(play(install, state_at(state)).status, 0);
    const std::string second = read_bytes(log_file(state));
    EXPECT_EQ(read_bytes(previous_log_file(state)), first);
    install.set_plan(PLAN);
    ASSERT_EQ(play(install, state_at(state)).status, 0);
    // One rotation: the first session's log is gone, the second's is the previous one.
    EXPECT_EQ(read_bytes(previous_log_file(state)), second);
    EXPECT_NE(read_bytes(log_file(state)), second);
    EXPECT_EQ(std::distance(fs::directory_iterator(state / "rerazoz"), {}), 2);
}

// The graphics set-up run twice after a session that could not play, as a player might to
// mend it: the set-up keeps a log of its own, so the failed session's log is still there to
// attach to a report.
TEST(SessionLog, TwoSetUpRunsAfterAFailedSessionLeaveItsLog) {
    Install install;
    const fs::path state = install.work() / "state";
    install.point_registry_at((install.work() / "moved away").string());
    const RunResult failed = play(install, state_at(state));
    ASSERT_EQ(failed.status, 0) << failed.stderr_text;
    const std::string failed_log = read_bytes(log_file(state));
    ASSERT_NE(failed_log.find("moved away\" can't be entered"), std::string::npos) << failed_log;

    install.point_registry_at(install.root().string());
    std::vector<std::string> setup_logs;
    for (int run = 0; run < 2; ++run) {
        install.set_plan({"3d_Eriruvu_Vudozo"});
        RunOptions options = install.launch_options({{"RERAZOZ_TRACE", ""}});
        options.argv = {setup_program()};
        const RunResult result = run_program(options);
        ASSERT_EQ(result.status, 0) << result.stderr_text;
        ASSERT_EQ(install.runs().size(), 1U);
        setup_logs.push_back(read_bytes(state / "rerazoz" / "setup.log"));
        EXPECT_NE(setup_logs.back().find(" start \"3d_Eriruvu_Vudozo\""), std::string::npos)
            << setup_logs.back();
    }
    EXPECT_EQ(read_bytes(log_file(state)), failed_log);
    EXPECT_FALSE(fs::exists(previous_log_file(state)));
    EXPECT_EQ(read_bytes(state / "rerazoz" / "setup.log.old"), setup_logs[0]);
    EXPECT_NE(setup_logs[0], setup_logs[1]);
}

// The plan of a session whose trace goes far beyond the log's bound: children that change a
// key each time (so that the loop never counts as spinning) with long values, in a root with a
// long name, so that each cycle's trace lines are long. The last menu does `last_menu`.
std::vector<std::string> long_plan(int cycles, const std::string& last_menu) {
    std::vector<std::string> plan;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const std::string turn = std::to_string(cycle);
        plan.push_back("mymenu\tmenu:Restart=" + std::string(200, 'r') + turn +
                       "\tcampaign:scn_filename=" + std::string(200, 's') +
                       ".scn\tmenu:Ends_in=CAMPAIGN");
        plan.push_back("gameProject.exe\tcampaign:Turn=" + turn + "\tmenu:Ends_in=OK");
    }
    plan.push_back("mymenu\t" + last_menu + "\tmenu:Ends_in=QUIT");
    return plan;
}

// The log of a session past its bound: its first lines, one line that says how much was
// left out, and its most recent lines, ending with `last_line`; within the bound, every line
// whole. `last_turn` is the value of the last cycle's "Restart", which must be in the tail.
void expect_start_and_end(const std::string& log, const std::string& last_turn,
                          const std::string& last_line) {
    EXPECT_LE(log.size(), LOG_LIMIT);
    EXPECT_TRUE(log.starts_with("rerazoz ")) << log.substr(0, 200);
    EXPECT_NE(log.find(" session started "), std::string::npos);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\0'), 0);
    const std::regex left_out(R"(\n\[\.\.\. (\d+) lines \((\d+) bytes\) left out here: [^\n]*\n)");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(log, found, left_out)) << "no line says what was left out";
    EXPECT_LE(static_cast<std::size_t>(found.position(0)), LOG_HEAD_LIMIT);
    EXPECT_GT(std::stoul(found[1]), 1000U);
    const std::string tail = found.suffix();
    EXPECT_GE(tail.size(), (LOG_LIMIT - LOG_HEAD_LIMIT) / 2 - 4096) << "a short tail";
    EXPECT_FALSE(std::regex_search(tail, left_out)) << "said more than once";
    // Every line but the first and the left-out one is a timed line of the trace, whole.
    for (const std::string& part : {std::string(found.prefix()) + "\n", tail}) {
        std::size_t at = part.find('\n') + 1;
        for (std::size_t next = 0; at < part.size(); at = next + 1) {
            next = part.find('\n', at);
            ASSERT_NE(next, std::string::npos) << "the log ends inside a line";
            ASSERT_EQ(part[at], '+') << part.substr(at, 80);
        }
    }
    EXPECT_NE(tail.find("read [MenuSystem] Restart = \"" + last_turn + "\"\n"), std::string::npos)
        << "the session's last cycle is not in the log";
    EXPECT_TRUE(log.ends_with(last_line)) << log.substr(log.size() - 400);
}

// A long session, played to its end and killed (SIGKILL) while its last child runs: the log
// keeps the session's start and its end, where a failure shows. Killed, it ends with the start
// of that child, which went out before the wait. The two play side by side.
TEST(SessionLog, ALongSessionsLogKeepsItsStartAndItsEnd) {
    constexpr int CYCLES = 1300;
    const std::string last_turn = std::string(200, 'r') + std::to_string(CYCLES - 1);
    struct Way {
        const char* what;
        bool killed;
        std::unique_ptr<Install> install;
        pid_t launcher = 0;
    };
    std::vector<Way> ways;
    ways.push_back({"played to its end", false, std::make_unique<Install>(std::string(150, 'R'))});
    ways.push_back(
        {"killed in its last child", true, std::make_unique<Install>(std::string(150, 'R'))});
    for (Way& way : ways) {
        way.install->set_plan(long_plan(CYCLES, way.killed ? "sleep:120000" : "sleep:0"));
        way.launcher = start_program(way.install->launch_options(
            {{"RERAZOZ_TRACE", ""}, {"XDG_STATE_HOME", (way.install->work() / "state").string()}}));
    }
    for (Way& way : ways) {
        SCOPED_TRACE(way.what);
        const Install& install = *way.install;
        const fs::path log = log_file(install.work() / "state");
        const std::string menu_start = " start \"mymenu\" in \"" + install.root().string() + "\"\n";
        if (way.killed) {
            // The last child runs; its start reaches the log just after it started.
            for (int tries = 0; tries < 2000 && install.runs().size() < 2U * CYCLES + 1; ++tries) {
                ::usleep(50 * 1000);
            }
            for (int tries = 0; tries < 100 && !read_bytes(log).ends_with(menu_start); ++tries) {
                ::usleep(50 * 1000);
            }
            ::kill(-way.launcher, SIGKILL);
        }
        const RunResult result = wait_program(way.launcher, 110);
        ASSERT_FALSE(result.timed_out);
        EXPECT_EQ(result.status, way.killed ? 128 + SIGKILL : 0) << result.stderr_text;
        EXPECT_EQ(result.stderr_text, "");
        EXPECT_EQ(install.runs().size(), 2U * CYCLES + 1);
        expect_start_and_end(read_bytes(log), last_turn,
                             way.killed ? menu_start : " launch loop ended\n");
    }
}

// A second start of the same player's while a session runs is refused before it opens a log:
// the running session's log stays whole and in its place, and the refused start's line goes to
// a log of its own beside it. Another player's start at the same time plays, with a log of its
// own in its own state directory.
TEST(SessionLog, ARefusedStartLeavesTheRunningSessionsLogWhole) {
    Install install;
    const fs::path state = install.work() / "state";
    const fs::path other_state = install.work() / "other" / "state";
    write_bytes(install.work() / "plan-a", "mymenu\tsleep:1500\tmenu:Ends_in=QUIT\n");
    write_bytes(install.work() / "plan-b", "mymenu\tmenu:Ends_in=QUIT\n");
    const auto start = [&](const std::string& plan, const Environment& player) {
        Environment env = {{"RRZ_FAULT_PLAN", (install.work() / plan).string()},
                           {"RRZ_FAULT_RUNS", (install.work() / ("runs-" + plan)).string()}};
        env.insert(env.end(), player.begin(), player.end());
        return start_program(install.launch_options(env));
    };
    const pid_t running = start("plan-a", state_at(state));
    // The others start while the first's child runs.
    ::usleep(300 * 1000);
    const pid_t again = start("plan-b", state_at(state));
    const pid_t other = start("plan-b", {{"XDG_STATE_HOME", other_state.string()},
                                         {"XDG_RUNTIME_DIR", (other_state / "run").string()}});
    const RunResult refused = wait_program(again, 30);
    const RunResult played_too = wait_program(other, 30);
    const RunResult played = wait_program(running, 30);
    EXPECT_EQ(played.status, 0) << played.stderr_text;
    EXPECT_EQ(played_too.status, 0) << played_too.stderr_text;
    EXPECT_EQ(refused.status, 1) << refused.stderr_text;
    EXPECT_NE(refused.stderr_text.find("a session of the game runs already (rerazoz, process " +
                                       std::to_string(running) + ")"),
              std::string::npos)
        << refused.stderr_text;

    for (const fs::path& file : {log_file(state), log_file(other_state)}) {
        const std::string log = read_bytes(file);
        SCOPED_TRACE(file.string() + ":\n" + log);
        EXPECT_TRUE(log.starts_with("rerazoz "));
        std::size_t starts = 0;
        for (std::size_t at = log.find(" session started "); at != std::string::npos;
             at = log.find(" session started ", at + 1)) {
            ++starts;
        }
        EXPECT_EQ(starts, 1U);
        EXPECT_TRUE(log.ends_with(" launch loop ended\n"));
        EXPECT_EQ(std::count(log.begin(), log.end(), '\0'), 0);
    }
    EXPECT_NE(read_bytes(log_file(state)).find("(process " + std::to_string(running) + ")"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(previous_log_file(state)));
    const std::string refusals = read_bytes(state / "rerazoz" / "refused.log");
    EXPECT_EQ(line_count(refusals), 1U) << refusals;
    EXPECT_NE(refusals.find(" rerazoz " RRZ_VERSION " (process " + std::to_string(again) +
                            "): a session "),
              std::string::npos)
        << refusals;
}

} // namespace
