/*
 * Builds the argument list, the environment and the time limit for one wineboot run, each from its
 * arguments or the process environment, and starts nothing itself.
 */
#include "wineboot_environment.h"

#include "wine_overrides.h"

#include <cstdlib>

namespace platform::posix {

namespace {

constexpr std::string_view OVERRIDES = "WINEDLLOVERRIDES";
constexpr std::string_view MENU_BUILDER_OFF = "winemenubuilder.exe=d";
constexpr std::chrono::seconds BOUND{180};

} // namespace

std::vector<std::string> wineboot_argv(const std::string& wine) {
    return {wine, "wineboot", "--init"};
}

std::vector<std::string> wineboot_environment(char* const* environment,
                                              std::string_view overrides) {
    std::vector<std::string> out;
    for (char* const* entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        // The "=" check drops only the exact name: "WINEDLLOVERRIDES=x" goes,
        // "WINEDLLOVERRIDES2=x" stays. Every such entry goes, so the one added after the loop is
        // the only one.
        if (!(variable.starts_with(OVERRIDES) && variable.size() > OVERRIDES.size() &&
              variable[OVERRIDES.size()] == '=')) {
            out.emplace_back(variable);
        }
    }
    out.push_back(std::string(OVERRIDES) + "=" + merged_overrides(overrides, MENU_BUILDER_OFF));
    return out;
}

std::chrono::seconds wineboot_bound() {
    const char* asked = std::getenv("RRZ_TEST_PREFIX_SECONDS");
    if (asked == nullptr) {
        return BOUND;
    }
    char* end = nullptr;
    const long seconds = std::strtol(asked, &end, 10);
    // Only a whole number from 1 to 179 counts: "20" gives 20 s, while "", "20s", "0" and "180"
    // give the full bound, as does an overflowing number, which strtol clamps.
    if (end == asked || *end != '\0' || seconds <= 0 || seconds >= BOUND.count()) {
        return BOUND;
    }
    return std::chrono::seconds(seconds);
}

} // namespace platform::posix
