// What every child's posix_spawn is given, so that a child starts as a Windows child would:
// no descriptor of the launcher's beyond the standard three, every signal at its default.
#pragma once

#include <spawn.h>

namespace platform::posix {

class SpawnActions {
  public:
    SpawnActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    ~SpawnActions() {
        if (ok_) {
            ::posix_spawn_file_actions_destroy(&actions_);
        }
    }
    // The child's standard error is `descriptor` (a pipe the launcher reads).
    bool standard_error_to(int descriptor) {
        return ok_ && ::posix_spawn_file_actions_adddup2(&actions_, descriptor, 2) == 0;
    }
    // The child's standard output and error are `output` and `error` (a dup2 clears their
    // close-on-exec flag; the originals go with the rest, see close_all_but_standard).
    bool standard_streams_to(int output, int error) {
        return ok_ && ::posix_spawn_file_actions_adddup2(&actions_, output, 1) == 0 &&
               ::posix_spawn_file_actions_adddup2(&actions_, error, 2) == 0;
    }
    // Closes every descriptor but the standard three in the child, as Windows passes no
    // handle to a child created with handle inheritance off. Comes after any redirection.
    bool close_all_but_standard() {
        return ok_ && ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0;
    }
    const posix_spawn_file_actions_t* get() const { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_{};
    bool ok_{false};
};

// Every signal at its default and none blocked in the child, whatever the launcher itself
// ignores or blocks (it ignores SIGPIPE and SIGXFSZ; whoever started it may have ignored or
// blocked more): a Windows child starts with nothing of its parent's either.
class SpawnAttributes {
  public:
    SpawnAttributes();
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    ~SpawnAttributes() {
        if (ok_) {
            ::posix_spawnattr_destroy(&attributes_);
        }
    }
    // Null when they could not be made.
    const posix_spawnattr_t* get() const { return ready_ ? &attributes_ : nullptr; }

  private:
    posix_spawnattr_t attributes_{};
    bool ok_{false};
    bool ready_{false};
};

// The attributes, made once for the process.
const posix_spawnattr_t* child_spawn_attributes();

} // namespace platform::posix
