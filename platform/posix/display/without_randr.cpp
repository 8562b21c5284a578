// Built where the RandR header is missing: the display is neither recorded nor put back.
#include "display_session.h"

namespace platform::posix::display {

void record() {}
void put_back() {}

} // namespace platform::posix::display
