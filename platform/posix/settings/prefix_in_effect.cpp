/*
 * Finds the Wine prefix from the settings in effect, or from HOME when none is chosen, and words
 * the reason when there is none. why_no_wine_prefix does not test the path itself: its answer
 * makes sense only after wine_prefix has given nothing.
 */
#include "settings.h"

#include <cstdlib>

namespace platform::posix {

std::optional<Setting> chosen_prefix() {
    return settings_in_effect()[Key::prefix];
}

std::string chosen_prefix_named(const Setting& chosen) {
    return chosen.variable.empty()
               ? "[Wine] Prefix \"" + chosen.value + "\" from " + origin_of(chosen)
               : chosen.variable + " \"" + chosen.value + "\"";
}

std::optional<std::string> wine_prefix() {
    if (const std::optional<Setting> chosen = chosen_prefix()) {
        const std::optional<std::string> path = with_home(chosen->value);
        // A chosen prefix that can't be used does not fall back on ~/.wine: with "games/wine"
        // chosen the answer is nothing, even where HOME is set.
        if (!path || !path->starts_with('/')) {
            return std::nullopt;
        }
        return path;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        return std::nullopt;
    }
    return std::string(home) + "/.wine";
}

std::string why_no_wine_prefix() {
    if (const std::optional<Setting> chosen = chosen_prefix()) {
        return chosen_prefix_named(*chosen) + " is not an absolute path";
    }
    return "no HOME for ~/.wine";
}

} // namespace platform::posix
