// The watch for a child's windows while the launcher waits for the child, on the desktops
// where the backdrop must step aside for them (backdrop_aside.h). The header holds no X type, so
// that the process service includes it in every build.
#pragma once

#include <memory>
#include <sys/types.h>

namespace platform::posix::x11 {

// While it lives, the launcher hears of every window mapped on the screen: once one that is
// the child's, or a window of a process the child started, has drawn (the compositor has a
// picture to show in the backdrop's place), or a short time after its map where the server
// can't tell, the backdrop steps aside for it. It comes back, full screen, as soon as the last
// of those windows is unmapped or destroyed, and when the watch goes, before the next child
// starts. Armed before the child starts, so that a window the child maps at once is heard of
// however late the wait begins. Every wait of its on the X server is bounded (x_answer_bound.h).
class ChildWindowWatch {
  public:
    ChildWindowWatch();
    ChildWindowWatch(const ChildWindowWatch&) = delete;
    ChildWindowWatch& operator=(const ChildWindowWatch&) = delete;
    ~ChildWindowWatch();

    // Names the child whose windows count, once it has started; before, no event is read.
    void follow(pid_t child) { child_ = child; }

    // The descriptor to wait on for the watch's events and times; negative while there is
    // nothing to watch (no backdrop, a desktop that keeps it below the children, a lost display).
    int descriptor() const;

    // Reads the events that have come, and those Xlib has read already, and acts on a time that
    // has come; never blocks but for the X server's answers.
    void on_readable();

    // True where the watch runs (this desktop needs it, and the display was there at its start).
    bool watching() const { return state_ != nullptr; }
    // True once a window that the backdrop steps aside for (the child's, or one whose owner
    // can't be told) has been mapped.
    bool saw_child_window() const { return saw_child_window_; }

  private:
    struct State;
    std::unique_ptr<State> state_;
    pid_t child_ = 0;
    bool saw_child_window_ = false;
};

} // namespace platform::posix::x11
