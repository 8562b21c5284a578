/*
 * Nests a timerfd in an epoll set beside the watched descriptor, so the epoll descriptor polls
 * readable when either has input. The constructor registers both or closes both, and the other
 * methods do nothing after such a failure. An expired timer keeps the set readable until
 * take_expiry() reads it or arm() or disarm() sets it anew.
 */
#include "timed_descriptor.h"

#include <cstdint>
#include <sys/epoll.h>
#include <sys/timerfd.h>

namespace platform::posix {
namespace {

bool add(int epoll, int fd) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    return ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event) == 0;
}

void set_timer(int timer, std::chrono::nanoseconds after) {
    itimerspec when{};
    if (after.count() > 0) {
        when.it_value.tv_sec = static_cast<time_t>(after.count() / 1'000'000'000);
        // tv_nsec must stay below one second, hence the split: 1,500 ms arrives as 1,500,000,000
        // ns and becomes 1 s and 500,000,000 ns.
        when.it_value.tv_nsec = static_cast<long>(after.count() % 1'000'000'000);
    }
    ::timerfd_settime(timer, 0, &when, nullptr);
}

} // namespace

TimedDescriptor::TimedDescriptor(int watched)
    : epoll_(::epoll_create1(EPOLL_CLOEXEC)),
      timer_(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {
    if (!is_open() || !add(epoll_.get(), watched) || !add(epoll_.get(), timer_.get())) {
        epoll_.reset();
        timer_.reset();
    }
}

void TimedDescriptor::arm(std::chrono::milliseconds after) {
    if (is_open()) {
        // A zero value would disarm the timer: "at once" is one nanosecond.
        set_timer(timer_.get(), after.count() > 0 ? std::chrono::nanoseconds(after)
                                                  : std::chrono::nanoseconds(1));
    }
}

void TimedDescriptor::disarm() {
    if (is_open()) {
        set_timer(timer_.get(), std::chrono::nanoseconds(0));
    }
}

bool TimedDescriptor::take_expiry() {
    std::uint64_t expiries = 0;
    // The timer is non-blocking, so before expiry this read fails at once instead of waiting.
    return is_open() && ::read(timer_.get(), &expiries, sizeof expiries) == sizeof expiries &&
           expiries > 0;
}

} // namespace platform::posix
