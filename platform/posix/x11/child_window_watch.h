// The watch for a child's first window while the launcher waits for the child, on the desktops
// where the backdrop must step aside for it (backdrop_aside.h). The header holds no X type, so
// that the process service includes it in every build.
#pragma once

#include <sys/types.h>

namespace platform::posix::x11 {

// While it lives, the launcher hears of every window mapped on the screen: at the first that is
// the child's, or a window of a process the child started, the backdrop steps aside for it.
// Armed before the child starts, so that a window the child maps at once is heard of however
// late the wait begins. When it goes, the backdrop comes back, full screen, before the next
// child starts. Every wait of its on the X server is bounded (x_answer_bound.h).
class ChildWindowWatch {
  public:
    ChildWindowWatch();
    ChildWindowWatch(const ChildWindowWatch&) = delete;
    ChildWindowWatch& operator=(const ChildWindowWatch&) = delete;
    ~ChildWindowWatch();

    // Names the child whose windows count, once it has started; before, no event is read.
    void follow(pid_t child) { child_ = child; }

    // The descriptor to wait on for the watch's events; negative while there is nothing to watch
    // (no backdrop, a desktop that keeps it below the children, a lost display).
    int descriptor() const;

    // Reads the events that have come, and those Xlib has read already; never blocks but for
    // the X server's answers.
    void on_readable();

  private:
    bool watching_ = false;
    pid_t child_ = 0;
    bool child_window_seen_ = false;
};

} // namespace platform::posix::x11
