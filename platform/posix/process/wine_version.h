// The version of the Wine program, asked as a helper would ask it (`wine --version`), for the
// first lines of the session log.
#pragma once

#include <optional>
#include <string>

namespace platform::posix {

// How long the answer is waited for. Wine answers --version from its loader, without starting
// its server or touching a prefix: about 1.5 ms here. A wrapper that hangs costs no more.
inline constexpr int WINE_VERSION_BOUND_MS = 3000;

// The log line that names `wine` (as find_wine() gave it; nothing when none was found) and
// the first line it prints for --version, for example
//   Wine "/usr/bin/wine": wine-8.0 (Debian 8.0~repack-4)
// The program runs with standard input and error on /dev/null, in a process group of its own,
// and is killed (with whatever it started in that group) and reaped when it has not ended
// within `bound_ms`, or when the launcher is told to end meanwhile; the line then says so, as
// it says a program that can't be started or answers nothing. Without Wine nothing is run. A
// relative path, which names a file in the game's folder only once the launcher is there, is
// not run from wherever the launcher was started.
std::string wine_version_line(const std::optional<std::string>& wine,
                              int bound_ms = WINE_VERSION_BOUND_MS);

} // namespace platform::posix
