// Two launchers started at once on one install: their children race on the same two profile
// files. Both launchers finish, and every version of the files that anyone sees is whole:
// a key written by one may be overwritten by the other, but no file is ever torn.
#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int CYCLES = 12;
constexpr int ROUNDS = 4;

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

TEST(ConcurrentLaunchers, BothFinishAndNeitherFileIsTorn) {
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
            launchers.push_back(start_program(install.launch_options(
                {{"RRZ_FAULT_PLAN", (install.work() / ("plan-" + who)).string()},
                 {"RRZ_FAULT_RUNS", (install.work() / ("runs-" + who)).string()}})));
        }
        for (const pid_t launcher : launchers) {
            const RunResult result = wait_program(launcher, 60);
            EXPECT_FALSE(result.timed_out);
            EXPECT_EQ(result.status, 0) << result.stderr_text;
        }
        for (const std::string who : {"a", "b"}) {
            const std::string runs = read_bytes(install.work() / ("runs-" + who));
            EXPECT_FALSE(runs.empty()) << "launcher " << who << " started no child";
            starts += static_cast<int>(std::count(runs.begin(), runs.end(), '\n'));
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
