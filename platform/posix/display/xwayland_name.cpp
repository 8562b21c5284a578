/*
 * Compares the prefix, then checks that the rest is all digits.
 */
#include "xwayland_name.h"

#include <algorithm>

namespace platform::posix::display {

bool is_xwayland_output_name(std::string_view name) {
    constexpr std::string_view PREFIX = "XWAYLAND";
    // A bare prefix is refused here, since all_of holds for an empty rest.
    if (!name.starts_with(PREFIX) || name.size() == PREFIX.size()) {
        return false;
    }
    name.remove_prefix(PREFIX.size());
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace platform::posix::display
