// What the display service sets back at the end of a session, from a record and the state
// found then: only what differs, and nothing where the two can't be compared.
#include "win32/display_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::win32::DesktopArea;
using platform::win32::DisplayState;
using platform::win32::GammaRamp;
using platform::win32::plan_set_back;
using platform::win32::ScreenMode;

constexpr ScreenMode DESKTOP{1920, 1080, 32, 60, 0, 0};
constexpr ScreenMode GAME{800, 600, 32, 60, 0, 0};
constexpr DesktopArea DESKTOP_AREA{0, 0, 1920, 1080};
constexpr DesktopArea GAME_AREA{0, 0, 800, 600};
constexpr ScreenMode SECOND{1024, 768, 32, 60, 1920, 0};
constexpr DesktopArea SECOND_AREA{1920, 0, 2944, 768};

GammaRamp ramp(unsigned percent) {
    GammaRamp values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<std::uint16_t>((i % 256) * 257 * percent / 100);
    }
    return values;
}

DisplayState primary(ScreenMode mode, DesktopArea area, unsigned percent) {
    return {"\\\\.\\DISPLAY1", mode, area, ramp(percent)};
}

DisplayState second(ScreenMode mode, DesktopArea area) {
    return {"\\\\.\\DISPLAY2", mode, area, ramp(100)};
}

TEST(DisplayPlan, NothingDiffersNothingIsSet) {
    const std::vector<DisplayState> record{primary(DESKTOP, DESKTOP_AREA, 100),
                                           second(SECOND, SECOND_AREA)};
    const auto plan = plan_set_back(record, record);
    EXPECT_TRUE(plan.devices.empty());
    EXPECT_EQ(plan.modes_as_recorded,
              (std::vector<std::string>{"\\\\.\\DISPLAY1", "\\\\.\\DISPLAY2"}));
    EXPECT_TRUE(plan.left_alone.empty());
}

// Each part of a mode counts: size, depth, rate and place; the trace names the parts that
// differ beside the size.
TEST(DisplayPlan, AnyPartOfTheModeDiffers) {
    struct Case {
        ScreenMode now;
        const char* now_text;
        const char* mode_text;
    };
    const Case cases[] = {
        {GAME, "800x600", "1920x1080"},
        {{1920, 1080, 16, 60, 0, 0}, "1920x1080, 16 bits", "1920x1080, 32 bits"},
        {{1920, 1080, 32, 75, 0, 0}, "1920x1080, 75 Hz", "1920x1080, 60 Hz"},
        {{1920, 1080, 32, 60, -1024, 0}, "1920x1080 at -1024,0", "1920x1080 at 0,0"},
    };
    for (const Case& c : cases) {
        const auto plan = plan_set_back({primary(DESKTOP, DESKTOP_AREA, 100)},
                                        {primary(c.now, DESKTOP_AREA, 100)});
        ASSERT_EQ(plan.devices.size(), 1u) << c.now_text;
        EXPECT_EQ(plan.devices[0].mode, DESKTOP);
        EXPECT_EQ(plan.devices[0].now_text, c.now_text);
        EXPECT_EQ(plan.devices[0].mode_text, c.mode_text);
        EXPECT_FALSE(plan.devices[0].gamma);
    }
}

// A process under Wine goes on reporting the settings it read last; the monitor's area shows
// what another process changed.
TEST(DisplayPlan, AnAreaThatMovedCountsWhenTheSettingsLookTheSame) {
    const auto plan =
        plan_set_back({primary(DESKTOP, DESKTOP_AREA, 100)}, {primary(DESKTOP, GAME_AREA, 100)});
    ASSERT_EQ(plan.devices.size(), 1u);
    EXPECT_EQ(plan.devices[0].mode, DESKTOP);
    EXPECT_EQ(plan.devices[0].now_text, "800x600");
    EXPECT_EQ(plan.devices[0].mode_text, "1920x1080");
}

TEST(DisplayPlan, OnlyTheGammaRampDiffers) {
    const auto plan =
        plan_set_back({primary(DESKTOP, DESKTOP_AREA, 100)}, {primary(DESKTOP, DESKTOP_AREA, 70)});
    ASSERT_EQ(plan.devices.size(), 1u);
    EXPECT_FALSE(plan.devices[0].mode);
    EXPECT_EQ(plan.devices[0].gamma, ramp(100));
}

// Of two displays only the one that changed is set; the other is no part of the plan.
TEST(DisplayPlan, OnlyTheDeviceThatChangedIsSet) {
    const auto plan =
        plan_set_back({primary(DESKTOP, DESKTOP_AREA, 100), second(SECOND, SECOND_AREA)},
                      {primary(DESKTOP, DESKTOP_AREA, 100),
                       second({800, 600, 32, 60, 1920, 0}, {1920, 0, 2720, 600})});
    ASSERT_EQ(plan.devices.size(), 1u);
    EXPECT_EQ(plan.devices[0].device, "\\\\.\\DISPLAY2");
    EXPECT_EQ(plan.devices[0].mode, SECOND);
    EXPECT_EQ(plan.devices[0].now_text, "800x600");
    EXPECT_EQ(plan.modes_as_recorded, std::vector<std::string>{"\\\\.\\DISPLAY1"});
}

// A display that only moved, as the second one does when the first one shrinks under Wine.
TEST(DisplayPlan, ADisplayThatOnlyMovedIsNamedByItsPlace) {
    const auto plan =
        plan_set_back({second(SECOND, SECOND_AREA)}, {second(SECOND, {800, 0, 1824, 768})});
    ASSERT_EQ(plan.devices.size(), 1u);
    EXPECT_EQ(plan.devices[0].now_text, "1024x768 at 800,0");
    EXPECT_EQ(plan.devices[0].mode_text, "1024x768 at 1920,0");
}

TEST(DisplayPlan, WhatCantBeComparedIsLeftAloneWithOneLine) {
    struct Case {
        const char* what;
        std::vector<DisplayState> now;
        std::vector<std::string> lines;
        std::size_t devices;
    };
    DisplayState no_mode = primary(GAME, GAME_AREA, 70);
    no_mode.mode.reset();
    DisplayState no_gamma = primary(GAME, GAME_AREA, 70);
    no_gamma.gamma.reset();
    const Case cases[] = {
        {"device went away",
         {second(SECOND, SECOND_AREA)},
         {"display: \\\\.\\DISPLAY1 went away: not put back"},
         0},
        {"no device at all", {}, {"display: \\\\.\\DISPLAY1 went away: not put back"}, 0},
        // The ramp is still compared, and set back, when the mode can't be read.
        {"mode unreadable",
         {no_mode},
         {"display: \\\\.\\DISPLAY1: its mode can't be read now: left as it is"},
         1},
        {"gamma unreadable",
         {no_gamma},
         {"display: \\\\.\\DISPLAY1: its gamma ramp can't be read now: left as it is"},
         1},
    };
    for (const Case& c : cases) {
        const auto plan = plan_set_back({primary(DESKTOP, DESKTOP_AREA, 100)}, c.now);
        EXPECT_EQ(plan.left_alone, c.lines) << c.what;
        EXPECT_EQ(plan.devices.size(), c.devices) << c.what;
    }
}

// What the record lacks can't be set back; a display plugged in during the session is no part
// of the record.
TEST(DisplayPlan, OnlyWhatWasRecordedIsSetBack) {
    DisplayState unread{"\\\\.\\DISPLAY1", std::nullopt, std::nullopt, std::nullopt};
    const auto plan =
        plan_set_back({unread}, {primary(GAME, GAME_AREA, 70), second(SECOND, SECOND_AREA)});
    EXPECT_TRUE(plan.devices.empty());
    EXPECT_TRUE(plan.left_alone.empty());
}

// The recorded mode is no longer offered: the same size, at the recorded depth where it can
// be, at the nearest rate.
TEST(DisplayPlan, NearestOfferedModeOfTheRecordedSize) {
    const ScreenMode recorded{1280, 720, 32, 50, 0, 0};
    struct Case {
        const char* what;
        std::vector<ScreenMode> offered;
        std::optional<std::size_t> chosen;
    };
    const Case cases[] = {
        {"nearest rate",
         {{1280, 720, 32, 75, 0, 0}, {1280, 720, 32, 59, 0, 0}, {1920, 1080, 32, 50, 0, 0}},
         1},
        {"the depth before the rate", {{1280, 720, 16, 50, 0, 0}, {1280, 720, 32, 85, 0, 0}}, 1},
        {"another depth when no other is offered", {{1280, 720, 16, 60, 0, 0}}, 0},
        {"the recorded mode, refused, is passed over",
         {{1280, 720, 32, 50, 0, 0}, {1280, 720, 32, 60, 0, 0}},
         1},
        {"the size is gone", {{1920, 1080, 32, 50, 0, 0}, {720, 1280, 32, 50, 0, 0}}, std::nullopt},
        {"nothing offered", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::win32::nearest_of_size(recorded, c.offered), c.chosen) << c.what;
    }
}

TEST(DisplayPlan, TraceTextOfAMode) {
    EXPECT_EQ(platform::win32::mode_text(SECOND), "1024x768, 32 bits, 60 Hz at 1920,0");
    EXPECT_EQ(platform::win32::mode_size(GAME), "800x600");
}

} // namespace
