// Whether a process is another's or one of its descendants, by the parent links that /proc
// shows at the moment of the call.
#pragma once

#include <optional>
#include <string_view>
#include <sys/types.h>

namespace platform::posix {

// The parent's pid in a line of /proc/PID/stat ("PID (NAME) STATE PPID ..."); none when the
// line is not such a line. The name may hold blanks and parentheses of its own.
std::optional<pid_t> parent_in_stat(std::string_view line);

// True when `pid` is `ancestor` itself or descends from it. A process whose parent ended was
// taken in by another (init, a subreaper) and no longer descends from it; a process that can't
// be read (gone, hidden by the mount's hidepid) ends the chain.
bool descends_from(pid_t pid, pid_t ancestor);

} // namespace platform::posix
