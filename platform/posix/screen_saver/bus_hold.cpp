#include "bus_hold.h"

#include "idle_inhibit.h"

namespace platform::posix::screen_saver {

namespace {

IdleInhibit& the_inhibit() {
    static IdleInhibit inhibit;
    return inhibit;
}

} // namespace

std::string hold_over_session_bus() {
    return the_inhibit().hold();
}

std::string release_over_session_bus() {
    return the_inhibit().release();
}

} // namespace platform::posix::screen_saver
