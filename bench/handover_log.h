// The hand-over log: fixed-size records that each bench child appends to one file, so that
// the driver can tell when every child started and ended, on the clock all processes share.
// Both children (the native one and the Windows one run by Wine) use this layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <ctime>
#endif

namespace handover {

// The children's clock: CLOCK_MONOTONIC natively. A Windows child reads
// QueryPerformanceCounter, which Wine serves from CLOCK_MONOTONIC_RAW, so a driver of Windows
// children takes its own marks from CLOCK_MONOTONIC_RAW.
enum class Event : std::uint32_t {
    start = 1,       // `value`: the children's clock in ns, taken first thing in main
    exit = 2,        // `value`: the children's clock in ns, taken after the profile writes
    parent_peak = 3, // `value`: the parent's peak resident set (VmHWM) in KiB
};

enum class Role : std::uint32_t { menu = 1, game = 2, other = 3 };

struct Record {
    std::uint32_t event = 0;
    std::uint32_t role = 0;
    std::uint32_t arguments_hash = 0; // start: FNV-1a of argv[1..]; exit: 1 if a write failed
    std::uint32_t reserved = 0;
    std::int64_t value = 0;
};
static_assert(sizeof(Record) == 24, "the log is read back as raw records");

// The environment through which the driver tells the children where to write.
inline constexpr const char* LOG_VARIABLE = "RRZ_BENCH_LOG";
inline constexpr const char* PROFILE_VARIABLE = "RRZ_BENCH_PROFILE";
inline constexpr const char* CYCLES_VARIABLE = "RRZ_BENCH_CYCLES";

// A menu run and a game run append start and exit each: the menu tells its cycle by the
// number of records already in the log.
inline constexpr std::size_t RECORDS_PER_CYCLE = 4;

// The menu's "Ends_in" in cycle k is MENU_CHOICES[k % 5]: every game mode in turn, so that
// every "Call_to" the launcher writes after a game changes the file.
inline constexpr const char* MENU_CHOICES[] = {"CAMPAIGN", "INSTACTION", "SINGLESCENARIO",
                                               "MULTIPLAYER", "FOR_DEMO"};
inline constexpr std::size_t MODE_COUNT = sizeof MENU_CHOICES / sizeof MENU_CHOICES[0];
// The menu's "Ends_in" after the last cycle: no game mode, so the launcher's loop ends.
inline constexpr const char* MENU_LAST_CHOICE = "Exit";
// "Call_to" that the launcher writes after a game of each mode of MENU_CHOICES whose outcome
// was "OK", as the menu finds it next.
inline constexpr const char* CALL_TO_AFTER[] = {"DeBriefing", "INSTACTION", "SINGLESCENARIO",
                                                "MULTIPLAYER", "For_Demo"};
static_assert(sizeof CALL_TO_AFTER / sizeof CALL_TO_AFTER[0] == MODE_COUNT);

// The section of the menu-system file that the children write.
inline constexpr const char* SECTION = "MenuSystem";

struct KeyWrite {
    const char* key;
    const char* value;
};

// A child's two writes, in order: the menu's for its cycle (after the last cycle, the choice
// that ends the loop), the game's outcome. A child of another role writes nothing.
inline std::array<KeyWrite, 2> writes_of(Role role, std::size_t cycle, std::size_t cycles) {
    if (role == Role::menu) {
        const char* choice = cycle < cycles ? MENU_CHOICES[cycle % MODE_COUNT] : MENU_LAST_CHOICE;
        return {{{"Restart", "NO"}, {"Ends_in", choice}}};
    }
    if (role == Role::game) {
        return {{{"Ends_in", "OK"}, {"Restart", "NO"}}};
    }
    return {{{nullptr, nullptr}, {nullptr, nullptr}}};
}

// The role by the name a child was started under: the part of argv[0] after its last slash
// or backslash, in any case, with or without ".exe" (Wine gives "Z:\...\gameProject.exe").
inline Role role_of(std::string_view argv0) {
    std::string name(argv0.substr(argv0.find_last_of("/\\") + 1));
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (name.ends_with(".exe")) {
        name.resize(name.size() - 4);
    }
    return name == "mymenu" ? Role::menu : name == "gameproject" ? Role::game : Role::other;
}

#ifndef _WIN32
inline std::int64_t clock_ns(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

inline std::int64_t monotonic_ns() {
    return clock_ns(CLOCK_MONOTONIC);
}

// The clock of Windows children under Wine.
inline std::int64_t monotonic_raw_ns() {
    return clock_ns(CLOCK_MONOTONIC_RAW);
}
#endif

// FNV-1a over the words, each followed by a NUL, so that "a b" and "ab" differ.
inline std::uint32_t hash_words(const char* const* words, std::size_t count) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view word = words[i];
        for (const char c : word) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        hash = (hash ^ 0u) * 16777619u;
    }
    return hash;
}

} // namespace handover
