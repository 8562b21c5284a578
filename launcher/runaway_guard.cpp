#include "launcher/runaway_guard.h"

#include "launcher/globals.h"
#include "launcher/run_and_wait.h"
#include "platform.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct ProfileStates {
    std::string menu_system;
    std::string campaign;
    bool operator==(const ProfileStates&) const = default;
};

// What the children found and left is compared by the files' fingerprints, which cost one
// status query each. The state after one child is the state before the next unless the
// launcher wrote in between, so a hand-over without a write takes no query before its child.
struct Guard {
    int quiet_in_a_row = 0;
    // The first words of those children's command lines, each once, in the order first seen.
    std::vector<std::string> quiet_programs;
    bool known = false; // `last` is the files' state now
    ProfileStates last;
    bool last_quick = false;
};

Guard g_guard;

ProfileStates profile_states() {
    return {platform::file_fingerprint(g_menu_system_file_path),
            platform::file_fingerprint(g_campaign_file_path)};
}

void note_quiet_program(const std::string& program) {
    auto& programs = g_guard.quiet_programs;
    if (std::find(programs.begin(), programs.end(), program) == programs.end()) {
        programs.push_back(program);
    }
}

} // namespace

int run_watched(const std::string& command_line) {
    if (!g_guard.known) {
        g_guard.last = profile_states();
    }
    const std::uint64_t start = platform::monotonic_milliseconds();
    const int started = run_and_wait(command_line);
    g_guard.last_quick = platform::monotonic_milliseconds() - start < QUICK_END_MILLISECONDS;
    if (!g_guard.last_quick) {
        // A child that ran a while is a session going on, whatever it changed.
        g_guard.quiet_in_a_row = 0;
        g_guard.quiet_programs.clear();
        g_guard.known = false;
        return started;
    }
    const ProfileStates after = profile_states();
    if (after == g_guard.last) {
        g_guard.quiet_in_a_row += 1;
        note_quiet_program(command_line.substr(0, command_line.find(' ')));
    } else {
        g_guard.quiet_in_a_row = 0;
        g_guard.quiet_programs.clear();
    }
    g_guard.last = after;
    g_guard.known = true;
    return started;
}

void note_own_profile_write() {
    g_guard.known = false;
}

bool last_child_ended_quickly() {
    return g_guard.last_quick;
}

bool loop_is_spinning() {
    return g_guard.quiet_in_a_row >= RUNAWAY_CHILDREN;
}

std::string quiet_programs() {
    std::string names;
    for (const std::string& program : g_guard.quiet_programs) {
        names += (names.empty() ? "" : " and ") + program;
    }
    return names;
}

void reset_runaway_guard() {
    g_guard = Guard{};
}
