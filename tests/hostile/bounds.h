// Time and memory bounds of the hostile-input tests, and the figures they report.
//
// The bounds are for a plain build; a build with the sanitizers runs slower and holds more
// (shadow memory, freed blocks kept back to catch late uses), so there they are wider.
#pragma once

#include "harness.h"

#include <gtest/gtest.h>

#include <string>

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool SANITIZED = true;
#else
inline constexpr bool SANITIZED = false;
#endif
#else
inline constexpr bool SANITIZED = false;
#endif

inline constexpr double TIME_FACTOR = SANITIZED ? 5 : 1;
inline constexpr double MEMORY_FACTOR = SANITIZED ? 4 : 1;

// The run ended by itself, with status 0, within `seconds` and `megabytes` (at plain-build
// rates); its figures go to the report under `name`.
inline void expect_bounded(const std::string& name, const RunResult& result, double seconds,
                           double megabytes) {
    EXPECT_FALSE(result.timed_out) << name << ": no end in " << seconds * TIME_FACTOR << " s";
    EXPECT_EQ(result.status, 0) << name << "\n" << result.stderr_text;
    EXPECT_LT(result.seconds, seconds * TIME_FACTOR) << name;
    EXPECT_LT(result.peak_kb, static_cast<long>(megabytes * MEMORY_FACTOR * 1024)) << name;
    record_figure("hostile " + name, std::to_string(static_cast<long>(result.seconds * 1000)) +
                                         " ms " + std::to_string(result.peak_kb / 1024) + " MB");
}

// No file named PWNED anywhere below `dir`: nothing ran a shell on a name.
inline bool shell_ran_below(const fs::path& dir) {
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(dir, error)) {
        if (entry.path().filename() == "PWNED") {
            return true;
        }
    }
    return false;
}
