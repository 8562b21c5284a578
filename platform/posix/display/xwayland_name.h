// How an X server shows itself to be XWayland by its RandR outputs' names.
#pragma once

#include <string_view>

namespace platform::posix::display {

// True for "XWAYLAND" followed by a decimal number ("XWAYLAND0", "XWAYLAND12"): XWayland 22
// and earlier name every output so, and no other X server does. XWayland 23.1 and later
// take the compositor's output names instead, and answer to the XWAYLAND extension.
bool is_xwayland_output_name(std::string_view name);

} // namespace platform::posix::display
