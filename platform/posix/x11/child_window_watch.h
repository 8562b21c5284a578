// The watch for a child's first window while the launcher waits for the child, on the desktops
// where the backdrop must step aside for it (backdrop_aside.h). The header holds no X type, so
// that the process service includes it in every build.
#pragma once

namespace platform::posix::x11 {

// While it lives, the launcher hears of every window mapped on the screen: the first that is
// neither the backdrop nor a popup (override-redirect) is the child's, and the backdrop steps
// aside for it. When it goes, the backdrop comes back, full screen, before the next child starts.
class ChildWindowWatch {
  public:
    ChildWindowWatch();
    ChildWindowWatch(const ChildWindowWatch&) = delete;
    ChildWindowWatch& operator=(const ChildWindowWatch&) = delete;
    ~ChildWindowWatch();

    // The descriptor to wait on for the watch's events; negative while there is nothing to watch
    // (no backdrop, a desktop that keeps it below the children, a lost display).
    int descriptor() const;

    // Reads the events that have come; never blocks.
    void on_readable();

  private:
    bool watching_ = false;
};

} // namespace platform::posix::x11
