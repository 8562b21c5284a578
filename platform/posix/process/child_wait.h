// The wait for a child on Linux, as WaitForSingleObject waits for its process: without
// time-out, for the direct child alone, while whatever else the launcher must answer meanwhile
// is answered from the same one thread.
#pragma once

#include <sys/types.h>

namespace platform::posix {

namespace x11 {
class ChildWindowWatch;
}

// Waits for the child `pid` to end and reaps it: its exit code, or 128 + the signal that ended
// it, as a shell reports it; -1 when the wait failed (a SIGCHLD set to be ignored reaps the
// child first). Meanwhile one poll serves the child, the window watch (which follows `pid`)
// and the pipes of the children's output, each read as soon as it is readable; once the child
// has ended, its pipes are read of what they hold, without waiting for whoever else holds them.
int wait_for_child(pid_t pid, x11::ChildWindowWatch& watch);

} // namespace platform::posix
