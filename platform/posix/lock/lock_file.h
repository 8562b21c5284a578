// The lock that lets one session at a time run for a player: a file in a directory of the
// player's own, locked with flock for the session's length. The kernel drops the lock with
// the last descriptor of its open file, so a session that crashes or is killed leaves
// nothing that blocks the next one; the descriptor goes to no child.
#pragma once

#include "owned_descriptor.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::posix {

inline constexpr const char* LOCK_FILE_NAME = "session.lock";

// The lock's directory: $XDG_RUNTIME_DIR/rerazoz, the place the base-directory rules give to
// a user's runtime files (it lives as long as the player's login, in memory); where
// XDG_RUNTIME_DIR is unset, empty or not an absolute path, the state directory of the session
// log. Nothing when neither gives an absolute base. The values are passed in (null for unset).
std::optional<std::string> lock_directory(const char* xdg_runtime_dir, const char* xdg_state_home,
                                          const char* home);

// The same from this process's environment.
std::optional<std::string> lock_directory();

enum class LockState {
    held,    // this process holds the lock
    taken,   // another process holds it: a session of the player's runs
    not_had, // no lock could be had here (see problem())
};

// Who holds a lock, as the holder wrote it into the file: its process and program name.
struct LockHolder {
    long process = 0; // 0 when the file names no process that lives
    std::string program;
};

class SessionLockFile {
  public:
    // Tries once, without waiting, to lock LOCK_FILE_NAME in `directory`, which is made where
    // missing. A lock taken names this process and `program` in the file. A link, FIFO or any
    // other thing than a regular file of the process's user at the file's name is never
    // followed or locked: it makes the lock not_had, with the reason in problem().
    SessionLockFile(const std::string& directory, std::string_view program);
    SessionLockFile(const SessionLockFile&) = delete;
    SessionLockFile& operator=(const SessionLockFile&) = delete;
    // A lock held is let go with the holder's note cleared, so that the file names no one.
    ~SessionLockFile();

    LockState state() const { return state_; }
    const std::string& problem() const { return problem_; }
    // Where the state is taken: the running session's process and program, if it named them.
    const LockHolder& holder() const { return holder_; }
    const std::string& path() const { return path_; }

  private:
    OwnedDescriptor fd_;
    LockState state_ = LockState::not_had;
    std::string problem_;
    LockHolder holder_;
    std::string path_;
};

} // namespace platform::posix
