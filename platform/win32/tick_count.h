// A 32-bit millisecond tick made into a count that never goes back, for Windows XP, which has
// GetTickCount (it wraps to zero every 49.7 days) but not GetTickCount64.
#pragma once

#include <cstdint>

namespace platform::win32 {

// Extends readings of a wrapping 32-bit tick to 64 bits by counting the wraps it sees: a
// reading below the one before is taken as one wrap later. So it never goes back; a span of
// more than 2^32 ms between two readings loses whole wraps and reads short.
class TickExtension {
  public:
    std::uint64_t extend(std::uint32_t tick) {
        if (tick < last_) {
            ++wraps_;
        }
        last_ = tick;
        return (static_cast<std::uint64_t>(wraps_) << 32) | tick;
    }

  private:
    std::uint32_t last_ = 0;
    std::uint32_t wraps_ = 0;
};

} // namespace platform::win32
