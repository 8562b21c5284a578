// What stopped the launch loop, on Windows: nothing more than the loop's own notice, so that
// the Windows build shows its one message box and no other.
#include "platform.h"

namespace platform {

void note_loop_fault(LoopFault, const std::string&) {}

} // namespace platform
