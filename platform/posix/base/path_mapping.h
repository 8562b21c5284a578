// Where a launcher path meets the Linux file system.
#pragma once

#include <string>

namespace platform::posix {

// Turns a launcher path (Windows form: backslashes, names in any case) into a native path:
// every backslash becomes '/', and each name that does not exist with that exact case is
// replaced by an existing entry of its directory whose name matches without regard to
// ASCII case. A name with no such entry (a file about to be created) stays as given.
// Relative paths stay relative to the current directory.
std::string native_path(const std::string& path);

// The launcher path with every backslash turned into '/' and nothing else changed.
std::string slashed_path(const std::string& path);

// Calls `attempt` with the slashed path and, only when that does not succeed, once more with
// the native path where it differs; returns what the last call returned. Where the slashed path
// names an existing entry, native_path would keep it as it is, so the answer is the one the
// native path gives, without the check of every name that native_path makes: the fast path is
// taken whenever a name exists exactly as the launcher spells it.
template <typename Attempt> bool as_given_then_mapped(const std::string& path, Attempt attempt) {
    const std::string slashed = slashed_path(path);
    if (attempt(slashed)) {
        return true;
    }
    const std::string native = native_path(path);
    return native != slashed && attempt(native);
}

} // namespace platform::posix
