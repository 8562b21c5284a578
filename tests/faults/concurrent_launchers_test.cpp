// Launchers started at once on one install. Of one player's, one plays and every other ends at
// once, refused, with status 1 and a notice: twenty starts make one session. Two players'
// (each with runtime and state directories of their own) play a session each; their children
// race on the same two profile files, and every version of the files that anyone sees is
// whole: a key written by one may be overwritten by the other, but no file is ever torn.
#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int CYCLES = 12;
constexpr int ROUNDS = 4;
constexpr int STARTS = 20;

// Menu and game in turn, each writing several keys, the menu's scenario named after the
// launcher and the cycle.
std::vector<std::string> racing_plan(const std::string& who) {
    std::vector<std::string> plan;
    for (int cycle = 0; cycle < CYCLES; ++cycle) {
        const std::string name = who + std::to_string(cycle) + ".scn";
        plan.push_back("mymenu\tmenu:Restart=NO\tcampaign:scn_filename=" + name +
                       "\tcampaign:CMP_File=GItaly.CMP\tmenu:Ends_in=CAMPAIGN");
        plan.push_back("gameProject.exe\tcampaign:Variation=1\tmenu:Ends_in=OK");
    }
    return plan;
}

void write_plan(const fs::path& file, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    write_bytes(file, text);
}

// A part of each file that nobody writes: it must come through every race byte for byte.
std::string filler() {
    std::string text = "[Untouched]\r\n";
    for (int i = 0; i < 2000; ++i) {
        text += "entry" + std::to_string(i) + "=" + std::string(40, 'u') + "\r\n";
    }
    return text;
}

std::size_t line_count(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Whether a lock could be taken on `path` now, as the next session's launcher would take it.
bool lock_free(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

TEST(ConcurrentLaunchers, TwentyStartsOfOnePlayerPlayOneSession) {
    Install install;
    // Long enough that every start comes while the one session's menu runs.
    install.set_plan({std::string(MENU) + "\tsleep:3000\tmenu:Ends_in=QUIT"});
    std::vector<pid_t> launchers;
    for (int i = 0; i < STARTS; ++i) {
        launchers.push_back(start_program(install.launch_options({{"RERAZOZ_TRACE", ""}})));
    }
    // The refused starts end at once: their lines are all there while the session's menu runs.
    const fs::path logs = install.work() / "state" / "rerazoz";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    while (line_count(read_bytes(logs / "refused.log")) < STARTS - 1 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(line_count(read_bytes(logs / "refused.log")), static_cast<std::size_t>(STARTS - 1))
        << "the refused starts did not end while the session ran";
    std::vector<RunResult> results;
    for (const pid_t launcher : launchers) {
        results.push_back(wait_program(launcher, 60));
    }
    const auto played = std::find_if(results.begin(), results.end(),
                                     [](const RunResult& result) { return result.status == 0; });
    ASSERT_NE(played, results.end()) << "no start played";
    const std::string player = std::to_string(launchers[played - results.begin()]);
    int refused = 0;
    for (const RunResult& result : results) {
        EXPECT_FALSE(result.timed_out);
        if (&result == &*played) {
            EXPECT_EQ(result.stderr_text, "");
            continue;
        }
        SCOPED_TRACE(result.stderr_text);
        EXPECT_EQ(result.status, 1);
        refused += result.status == 1;
        EXPECT_EQ(line_count(result.stderr_text), 1U);
        EXPECT_TRUE(result.stderr_text.starts_with("rerazoz: a session of the game runs already"));
        // The running session is named where its note was written in time.
        if (result.stderr_text.find("process") != std::string::npos) {
            EXPECT_NE(result.stderr_text.find("(rerazoz, process " + player + ")"),
                      std::string::npos);
        }
    }
    EXPECT_EQ(refused, STARTS - 1);
    EXPECT_EQ(install.runs(), std::vector<std::vector<std::string>>{{MENU}});
    EXPECT_EQ(plain_value(read_bytes(install.menu_file()), "MenuSystem", "Call_to"), "Start");

    // The refused starts left the session's log whole and in its place, and each its line.
    const std::string log = read_bytes(logs / "session.log");
    EXPECT_NE(log.find("(process " + player + ")"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with(" launch loop ended\n")) << log;
    EXPECT_FALSE(fs::exists(logs / "session.log.old"));
    EXPECT_EQ(line_count(read_bytes(logs / "refused.log")), static_cast<std::size_t>(STARTS - 1));

    // The session's end let the lock go: the next start plays.
    EXPECT_TRUE(lock_free(install.work() / "runtime" / "rerazoz" / "session.lock"));
    record_figure("refused_concurrent_starts", std::to_string(refused));
}

TEST(ConcurrentLaunchers, TwoPlayersAtOncePlayTheirOwnSessionsAndNeitherFileIsTorn) {
    const std::set<std::string> menu_values = {"",         "Start", "DeBriefing", "NO",
                                               "CAMPAIGN", "OK",    "END"};
    int starts = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Install install;
        const std::string untouched = filler();
        write_bytes(install.menu_file(), "[MenuSystem]\r\nCall_to=Old\r\n" + untouched);
        write_bytes(install.campaign_file(), untouched + "[Campaign]\r\nscn_filename=old.scn\r\n");
        std::vector<pid_t> launchers;
        for (const std::string who : {"a", "b"}) {
            write_plan(install.work() / ("plan-" + who), racing_plan(who));
            const fs::path home = install.work() / ("player-" + who);
            launchers.push_back(start_program(install.launch_options(
                {{"RRZ_FAULT_PLAN", (install.work() / ("plan-" + who)).string()},
                 {"RRZ_FAULT_RUNS", (install.work() / ("runs-" + who)).string()},
                 {"XDG_RUNTIME_DIR", (home / "runtime").string()},
                 {"XDG_STATE_HOME", (home / "state").string()}})));
        }
        for (const pid_t launcher : launchers) {
            const RunResult result = wait_program(launcher, 60);
            EXPECT_FALSE(result.timed_out);
            EXPECT_EQ(result.status, 0) << result.stderr_text;
        }
        for (const std::string who : {"a", "b"}) {
            const std::string runs = read_bytes(install.work() / ("runs-" + who));
            EXPECT_FALSE(runs.empty()) << "launcher " << who << " started no child";
            starts += static_cast<int>(line_count(runs));
        }
        const std::string menu = read_bytes(install.menu_file());
        const std::string campaign = read_bytes(install.campaign_file());
        std::string problem;
        EXPECT_TRUE(well_formed(menu, problem)) << problem;
        EXPECT_TRUE(well_formed(campaign, problem)) << problem;
        EXPECT_NE(menu.find(untouched), std::string::npos);
        EXPECT_NE(campaign.find(untouched), std::string::npos);
        for (const char* key : {"Call_to", "Restart", "Ends_in"}) {
            EXPECT_TRUE(menu_values.count(plain_value(menu, "MenuSystem", key))) << key;
        }
        const std::string scenario = plain_value(campaign, "Campaign", "scn_filename");
        EXPECT_TRUE(scenario == "old.scn" || scenario.ends_with(".scn")) << scenario;
        EXPECT_EQ(temporary_files(install.data()), std::vector<std::string>{});
    }
    record_figure("concurrent_launcher_rounds", std::to_string(ROUNDS));
    record_figure("concurrent_child_starts", std::to_string(starts));
}

} // namespace
