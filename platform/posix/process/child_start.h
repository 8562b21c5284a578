// What the player's settings add to the start of a child: the wrapper's words before it, the
// Wine desktop around a Windows program, and the variables of the child's environment.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::posix {

struct Settings;

// The prefix the children run in, as Wine finds it: the Prefix in effect ("~/" the player's
// home), else ~/.wine; nothing without a HOME.
std::optional<std::string> child_prefix(const Settings& in_effect);

// The wrapper's words (see split_shell_words) of the settings' Wrapper; none without one.
std::vector<std::string> wrapper_words(const Settings& in_effect);

// The environment of a child: `pointers`, null-terminated, as execve takes it, point at the
// launcher's own entries and at the "NAME=VALUE" texts of `laid`. Moving it keeps them valid.
struct ChildEnvironment {
    std::vector<std::string> laid;
    std::vector<char*> pointers;
};

// The environment of the children: the launcher's own `environment` with the settings laid
// over it (WINEPREFIX from a Prefix of the files, WINEDLLOVERRIDES the player's own with
// DllOverrides after them, and each of [Environment] in effect); nothing when the settings
// add nothing, so that the children get the launcher's environment as it is.
std::optional<ChildEnvironment> child_environment(const Settings& in_effect,
                                                  char* const* environment);

// The overrides that the children get: WINEDLLOVERRIDES with the settings' after it.
std::string overrides_in_effect(const Settings& in_effect);

// The log's line when a "ddraw.dll" lies in the current directory (the install root) and
// neither the overrides in effect nor the DllOverrides key of the prefix's user.reg name it:
// Wine loads its own ddraw in its place, so a DirectDraw wrapper the player put there goes
// unused. Empty otherwise.
std::string unused_ddraw_line(const Settings& in_effect);

// unused_ddraw_line in the log, once in the process, at its first Windows program.
void note_unused_ddraw(const Settings& in_effect);

// Tells the player, on standard error every time, that `program` could not be started because
// the wrapper `wrapper` failed to start, with the error number `error`.
void report_failed_wrapper(const std::string& program, const std::string& wrapper, int error);

// The trace line of a start that the settings changed (a wrapper, a Wine desktop): `argv` whole.
void trace_wrapped_start(const std::vector<std::string>& argv);

} // namespace platform::posix
