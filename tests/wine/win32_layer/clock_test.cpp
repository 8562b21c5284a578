// The launcher's clock on Windows: GetTickCount, which Windows XP has, made into a count that
// never goes back across the tick's wrap every 49.7 days.
#include "platform.h"
#include "win32/tick_count.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint64_t WRAP = std::uint64_t{1} << 32;

TEST(TickExtension, CountsOnAcrossEachWrap) {
    struct Reading {
        std::uint32_t tick;
        std::uint64_t expected;
    };
    const std::vector<Reading> readings = {
        {5, 5},
        {5, 5}, // the same tick again: no wrap
        {0xFFFFFC00u, 0xFFFFFC00u},
        {0xFFFFFFFFu, 0xFFFFFFFFu},
        {0x00000200u, WRAP + 0x200}, // a second that spans the wrap
        {0x00000200u, WRAP + 0x200},
        {0x7FFFFFFFu, WRAP + 0x7FFFFFFF},
        {0x00000001u, 2 * WRAP + 1},
    };
    platform::win32::TickExtension ticks;
    std::uint64_t before = 0;
    for (const Reading& r : readings) {
        const std::uint64_t now = ticks.extend(r.tick);
        EXPECT_EQ(now, r.expected) << "tick " << r.tick;
        EXPECT_GE(now, before) << "tick " << r.tick;
        before = now;
    }
}

// The guard measures whether a child ended within five seconds: across the wrap the difference of
// two readings is the time that passed, not about 2^32.
TEST(TickExtension, ADifferenceAcrossTheWrapIsTheTimePassed) {
    platform::win32::TickExtension ticks;
    const std::uint64_t start = ticks.extend(0xFFFFFF00u);
    EXPECT_EQ(ticks.extend(0x00000100u) - start, 0x200u);
}

TEST(MonotonicMilliseconds, FollowsTheTickAndNeverGoesBack) {
    const DWORD tick_before = GetTickCount();
    const std::uint64_t first = platform::monotonic_milliseconds();
    Sleep(100);
    const std::uint64_t second = platform::monotonic_milliseconds();
    const DWORD tick_after = GetTickCount();
    // The tick moves in steps (about 16 ms on Windows, coarser at times under Wine, where a
    // 50 ms sleep was once read as 38 ms): a wide lower bound, and never more than the tick.
    EXPECT_GE(second - first, 50u);
    EXPECT_LE(second - first, static_cast<std::uint64_t>(tick_after - tick_before));
    EXPECT_LT(second - first, 5000u);
    // Its low 32 bits are the tick, read just after.
    const auto low = static_cast<std::uint32_t>(platform::monotonic_milliseconds());
    EXPECT_LT(static_cast<std::uint32_t>(GetTickCount() - low), 100u);
    std::uint64_t last = second;
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t now = platform::monotonic_milliseconds();
        ASSERT_GE(now, last);
        last = now;
    }
}

} // namespace
