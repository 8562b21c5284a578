// One descriptor to wait on for two things: another descriptor that becomes readable, and a
// time that comes. An epoll descriptor that holds the other one and a timer, so that a wait in
// poll() on a single descriptor wakes for either.
#pragma once

#include "owned_descriptor.h"

#include <chrono>

namespace platform::posix {

class TimedDescriptor {
  public:
    // Watches `watched` (not owned); check is_open(): false when the kernel gave no epoll or
    // timer descriptor.
    explicit TimedDescriptor(int watched);

    bool is_open() const { return epoll_.is_open() && timer_.is_open(); }
    // Readable when the watched descriptor is, or once the armed time has come.
    int get() const { return epoll_.get(); }

    // The timer goes off `after` from now (at once for zero or less); it replaces an earlier one.
    void arm(std::chrono::milliseconds after);
    void disarm();
    // True, once, when the armed time has come since the last call; the timer is then
    // readable no longer.
    bool take_expiry();

  private:
    OwnedDescriptor epoll_;
    OwnedDescriptor timer_;
};

} // namespace platform::posix
