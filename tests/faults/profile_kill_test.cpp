// Writes of a large profile file killed with SIGKILL at random moments, many times over: the
// file is always the old version or the new one, whole, never a mix or a part.
//
// RRZ_KILL_ROUNDS sets the number of kills per test (default 120), RRZ_FAULT_SEED the
// random seed (default: a new one, printed, so that a failure can be replayed).
#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t FILE_BYTES = 16 * 1024 * 1024;

int kill_rounds() {
    const char* text = std::getenv("RRZ_KILL_ROUNDS");
    const int rounds = text ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : 120;
}

std::mt19937 seeded_generator() {
    const char* text = std::getenv("RRZ_FAULT_SEED");
    const unsigned seed =
        text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : std::random_device{}();
    std::cout << "RRZ_FAULT_SEED=" << seed << "\n";
    testing::Test::RecordProperty("seed", std::to_string(seed));
    return std::mt19937(seed);
}

// A menu-system file of FILE_BYTES whose key "Call_to" holds `call_to`; the key comes first,
// so that a write changes the head of the file and has all the rest to copy.
std::string large_menu_file(const std::string& call_to) {
    std::string text = "[MenuSystem]\r\nCall_to=" + call_to + "\r\nEnds_in=QUIT\r\n";
    for (int section = 0; text.size() < FILE_BYTES; ++section) {
        text += "[Section" + std::to_string(section) + "]\r\nkey=" + std::string(60, 'x') + "\r\n";
    }
    return text;
}

struct KillTally {
    int kills = 0;
    int old_kept = 0;
    int new_written = 0;
    int leftovers = 0; // temporary files a killed write left behind
};

// Kills `pid`'s process group after `delay` and reaps it.
void kill_after(pid_t pid, std::chrono::microseconds delay) {
    std::this_thread::sleep_for(delay);
    ::kill(-pid, SIGKILL);
    wait_program(pid, 30);
}

// After one kill: the file is one of the two versions; leftovers are counted and removed, so
// that they don't fill the disk over many rounds.
void check_after_kill(const Install& install, const std::string& old_bytes,
                      const std::string& new_bytes, KillTally& tally) {
    const std::string now = read_bytes(install.menu_file());
    ++tally.kills;
    if (now == old_bytes) {
        ++tally.old_kept;
    } else if (now == new_bytes) {
        ++tally.new_written;
    } else {
        ADD_FAILURE() << "kill " << tally.kills << " left " << now.size()
                      << " bytes that are neither version";
    }
    for (const std::string& name : temporary_files(install.data())) {
        ++tally.leftovers;
        fs::remove(install.data() / name);
    }
}

// `unkilled_seconds`: how long the same run takes when nothing stops it; the kill moments
// are drawn from that span and a little beyond.
void report(const char* who, const KillTally& tally, double unkilled_seconds) {
    std::cout << who << ": " << tally.kills << " kills, old kept " << tally.old_kept
              << ", new written " << tally.new_written << ", temporary files left "
              << tally.leftovers << "\n";
    const std::string prefix = std::string("kill_") + who + "_";
    record_figure(prefix + "kills", std::to_string(tally.kills));
    record_figure(prefix + "old_kept", std::to_string(tally.old_kept));
    record_figure(prefix + "new_written", std::to_string(tally.new_written));
    record_figure(prefix + "temporary_files_left", std::to_string(tally.leftovers));
    record_figure(prefix + "unkilled_ms",
                  std::to_string(static_cast<int>(unkilled_seconds * 1000)));
    record_figure("kill_file_bytes", std::to_string(FILE_BYTES));
}

// The kills must have landed both before and after the rename for the test to say anything.
// A write names its new version only just before the rename, so a kill leaves a temporary
// file behind only in that instant. On a loaded machine a writer can be preempted right
// there, so a few in a run may happen (one in twenty kills at most); a habit may not: a
// write that named its temporary file from the start left one after a quarter of the kills.
void expect_outcomes(const KillTally& tally) {
    EXPECT_GT(tally.old_kept, 0) << "no kill came before the rename";
    EXPECT_GT(tally.new_written, 0) << "no kill came after the rename";
    EXPECT_LE(tally.leftovers * 20, tally.kills)
        << "killed writes leave their temporary files behind";
}

RunOptions tool_set(const Install& install, const std::string& value) {
    RunOptions options;
    options.argv = {profile_tool(), "set",     install.menu_file().string(),
                    "MenuSystem",   "Call_to", value};
    options.dir = install.work();
    return options;
}

TEST(ProfileKill, AKilledProfileToolLeavesTheOldOrTheNewFile) {
    Install install;
    const std::string versions[] = {large_menu_file("A"), large_menu_file("B")};
    write_bytes(install.menu_file(), versions[0]);
    // An unkilled write gives exactly the other version, and tells how long a write takes.
    std::vector<double> durations;
    for (int i = 0; i < 3; ++i) {
        const RunResult result = run_program(tool_set(install, i % 2 == 0 ? "B" : "A"));
        ASSERT_EQ(result.status, 0) << result.stderr_text;
        ASSERT_EQ(read_bytes(install.menu_file()), versions[(i + 1) % 2]);
        durations.push_back(result.seconds);
    }
    std::sort(durations.begin(), durations.end());
    const double write_seconds = durations[1];

    std::mt19937 random = seeded_generator();
    std::uniform_int_distribution<long> delay_us(0, static_cast<long>(write_seconds * 1.5e6));
    KillTally tally;
    int current = 1; // three writes from A: B is in the file
    for (int round = 0; round < kill_rounds(); ++round) {
        const int other = 1 - current;
        const pid_t pid = start_program(tool_set(install, other == 0 ? "A" : "B"));
        kill_after(pid, std::chrono::microseconds(delay_us(random)));
        check_after_kill(install, versions[current], versions[other], tally);
        current = read_bytes(install.menu_file()) == versions[other] ? other : current;
    }
    report("tool", tally, write_seconds);
    expect_outcomes(tally);
}

// The launcher's own write at start-up ("Call_to" = "Start"), killed the same way.
TEST(ProfileKill, AKilledLauncherLeavesTheOldOrTheNewFile) {
    Install install;
    const std::string old_bytes = large_menu_file("Old");
    const std::string new_bytes = large_menu_file("Start");
    write_bytes(install.menu_file(), old_bytes);
    install.set_plan({"mymenu"}); // a menu that writes nothing: only the launcher writes
    const RunResult whole = install.launch();
    ASSERT_EQ(whole.status, 0) << whole.stderr_text;
    ASSERT_EQ(read_bytes(install.menu_file()), new_bytes);

    std::mt19937 random = seeded_generator();
    std::uniform_int_distribution<long> delay_us(0, static_cast<long>(whole.seconds * 1.2e6));
    KillTally tally;
    for (int round = 0; round < kill_rounds() / 2; ++round) {
        write_bytes(install.menu_file(), old_bytes);
        install.set_plan({"mymenu"});
        const pid_t pid = start_program(install.launch_options());
        kill_after(pid, std::chrono::microseconds(delay_us(random)));
        check_after_kill(install, old_bytes, new_bytes, tally);
    }
    report("launcher", tally, whole.seconds);
    expect_outcomes(tally);
}

} // namespace
