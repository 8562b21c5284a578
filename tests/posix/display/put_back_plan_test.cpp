// The order and content of the display put-back on a table of configurations: what the
// player had (the record) and what the session left (now), against the steps in the order
// they are to be sent. No X server is involved.
#include "description.h"
#include "put_back_plan.h"
#include "xwayland_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::posix::display;

constexpr ResourceId M1920 = 0x5e, M1024 = 0x6d, M800 = 0x70, M640 = 0x72;
constexpr ResourceId O0 = 0x4e, O1 = 0x4f;
constexpr ResourceId C0 = 0x3f, C1 = 0x40;
constexpr unsigned short LEFT = 2;

const std::vector<Mode> ALL_MODES = {
    {M1920, 1920, 1080}, {M1024, 1024, 768}, {M800, 800, 600}, {M640, 640, 480}};

Crtc off(ResourceId id) {
    Crtc crtc;
    crtc.id = id;
    return crtc;
}

Crtc lit(ResourceId id, ResourceId mode, int x, int y, std::vector<ResourceId> outputs,
         unsigned short rotation = ROTATE_0) {
    Crtc crtc;
    crtc.id = id;
    crtc.mode = mode;
    crtc.x = x;
    crtc.y = y;
    for (const Mode& m : ALL_MODES) {
        if (m.id == mode) {
            const bool sideways = (rotation & (2 | 8)) != 0;
            crtc.width = sideways ? m.height : m.width;
            crtc.height = sideways ? m.width : m.height;
        }
    }
    crtc.rotation = rotation;
    crtc.outputs = std::move(outputs);
    return crtc;
}

Crtc with_gamma(Crtc crtc, std::uint16_t top) {
    crtc.gamma.red = {0, top};
    crtc.gamma.green = {0, top};
    crtc.gamma.blue = {0, top};
    return crtc;
}

Configuration configuration(unsigned width, unsigned height, std::vector<Crtc> crtcs,
                            std::vector<ResourceId> outputs = {O0, O1},
                            std::vector<Mode> modes = ALL_MODES) {
    Configuration c;
    c.screen = {width, height, 508, 286};
    c.crtcs = std::move(crtcs);
    c.modes = std::move(modes);
    for (ResourceId id : outputs) {
        c.outputs.push_back({id, id == O0 ? "DUMMY0" : "DUMMY1"});
    }
    return c;
}

// One line per step: "off DUMMY1", "screen 1920x1080", "set DUMMY0 1920x1080+0+0",
// "gamma DUMMY0"; then one "cannot: ..." line per thing that can't be put back.
std::vector<std::string> lines(const Plan& plan, const Configuration& recorded,
                               const Configuration& now) {
    std::vector<std::string> out;
    for (const Step& step : plan.steps) {
        const Crtc& named = step.crtc.outputs.empty() ? step.now : step.crtc;
        const std::string name = crtc_name(named, recorded, now);
        switch (step.kind) {
        case Step::Kind::turn_off:
            out.push_back("off " + name);
            break;
        case Step::Kind::set_screen:
            out.push_back("screen " + screen_size(step.screen));
            break;
        case Step::Kind::set_crtc:
            out.push_back("set " + name + " " + crtc_state(step.crtc, true));
            break;
        case Step::Kind::set_gamma:
            out.push_back("gamma " + name);
            break;
        }
    }
    for (const std::string& text : plan.cannot) {
        out.push_back("cannot: " + text);
    }
    return out;
}

struct Case {
    const char* what;
    Configuration recorded;
    Configuration now;
    std::vector<std::string> expected;
};

const Configuration ONE_FULL_HD = configuration(1920, 1080, {lit(C0, M1920, 0, 0, {O0}), off(C1)});
const Configuration TWO_OUTPUTS =
    configuration(2944, 1080, {lit(C0, M1920, 0, 0, {O0}), lit(C1, M1024, 1920, 0, {O1})});

std::vector<Case> cases() {
    return {
        {"nothing differs", TWO_OUTPUTS, TWO_OUTPUTS, {}},
        {"a smaller mode: the screen grows before the CRTC is set",
         ONE_FULL_HD,
         configuration(800, 600, {lit(C0, M800, 0, 0, {O0}), off(C1)}),
         {"screen 1920x1080", "set DUMMY0 1920x1080+0+0"}},
        {"a larger mode: the CRTC goes off before the screen shrinks",
         configuration(640, 480, {lit(C0, M640, 0, 0, {O0}), off(C1)}),
         ONE_FULL_HD,
         {"off DUMMY0", "screen 640x480", "set DUMMY0 640x480+0+0"}},
        {"the same screen size, another mode that fits: set in place",
         configuration(1920, 1080, {lit(C0, M1024, 0, 0, {O0}), off(C1)}),
         configuration(1920, 1080, {lit(C0, M800, 0, 0, {O0}), off(C1)}),
         {"set DUMMY0 1024x768+0+0"}},
        {"two outputs, the second turned off and the first at 800x600",
         TWO_OUTPUTS,
         configuration(800, 600, {lit(C0, M800, 0, 0, {O0}), off(C1)}),
         {"screen 2944x1080", "set DUMMY0 1920x1080+0+0", "set DUMMY1 1024x768+1920+0"}},
        {"two outputs, the second moved left beside a smaller first",
         TWO_OUTPUTS,
         configuration(1824, 768, {lit(C0, M800, 0, 0, {O0}), lit(C1, M1024, 800, 0, {O1})}),
         {"screen 2944x1080", "set DUMMY0 1920x1080+0+0", "set DUMMY1 1024x768+1920+0"}},
        {"a second output lit during the session goes off, then the screen shrinks",
         ONE_FULL_HD,
         TWO_OUTPUTS,
         {"off DUMMY1", "screen 1920x1080"}},
        {"rotated: no longer fits the recorded screen, so off first",
         ONE_FULL_HD,
         configuration(1080, 1920, {lit(C0, M1920, 0, 0, {O0}, LEFT), off(C1)}),
         {"off DUMMY0", "screen 1920x1080", "set DUMMY0 1920x1080+0+0"}},
        {"rotated back as recorded",
         configuration(1080, 1920, {lit(C0, M1920, 0, 0, {O0}, LEFT), off(C1)}),
         ONE_FULL_HD,
         {"off DUMMY0", "screen 1080x1920", "set DUMMY0 1080x1920+0+0 left"}},
        {"an output moved to another CRTC: that one goes off before it is taken back",
         ONE_FULL_HD,
         configuration(1920, 1080, {off(C0), lit(C1, M800, 0, 0, {O0})}),
         {"off DUMMY0", "set DUMMY0 1920x1080+0+0"}},
        {"an output unplugged: the other put back, the screen just holds it",
         TWO_OUTPUTS,
         configuration(800, 600, {lit(C0, M800, 0, 0, {O0}), off(C1)}, {O0}),
         {"screen 1920x1080", "set DUMMY0 1920x1080+0+0",
          "cannot: DUMMY1 can't be put back: the output is gone"}},
        {"a CRTC gone",
         TWO_OUTPUTS,
         configuration(800, 600, {lit(C0, M800, 0, 0, {O0})}),
         {"screen 1920x1080", "set DUMMY0 1920x1080+0+0",
          "cannot: DUMMY1 can't be put back: its CRTC is gone"}},
        {"the recorded mode vanished: the CRTC stays, the screen holds it",
         ONE_FULL_HD,
         configuration(800, 600, {lit(C0, M800, 0, 0, {O0}), off(C1)}, {O0, O1},
                       {{M800, 800, 600}, {M640, 640, 480}}),
         {"cannot: DUMMY0 can't be put back to 1920x1080: the mode is gone"}},
        {"a CRTC that came during the session stays, and the screen holds it",
         configuration(1920, 1080, {lit(C0, M1920, 0, 0, {O0})}),
         configuration(800, 600, {lit(C0, M800, 0, 0, {O0}), lit(C1, M640, 0, 0, {O1})}),
         {"screen 1920x1080", "set DUMMY0 1920x1080+0+0"}},
        {"only the gamma",
         configuration(1920, 1080, {with_gamma(lit(C0, M1920, 0, 0, {O0}), 65535), off(C1)}),
         configuration(1920, 1080, {with_gamma(lit(C0, M1920, 0, 0, {O0}), 30000), off(C1)}),
         {"gamma DUMMY0"}},
        {"mode and gamma: the gamma last",
         configuration(1920, 1080, {with_gamma(lit(C0, M1920, 0, 0, {O0}), 65535), off(C1)}),
         configuration(800, 600, {with_gamma(lit(C0, M800, 0, 0, {O0}), 30000), off(C1)}),
         {"screen 1920x1080", "set DUMMY0 1920x1080+0+0", "gamma DUMMY0"}},
        {"the same gamma: nothing",
         configuration(1920, 1080, {with_gamma(lit(C0, M1920, 0, 0, {O0}), 65535), off(C1)}),
         configuration(1920, 1080, {with_gamma(lit(C0, M1920, 0, 0, {O0}), 65535), off(C1)}),
         {}},
    };
}

TEST(DisplayPutBackPlan, StepsInAnOrderTheServerAccepts) {
    for (const Case& c : cases()) {
        EXPECT_EQ(lines(plan_put_back(c.recorded, c.now), c.recorded, c.now), c.expected) << c.what;
    }
}

TEST(DisplayPutBackPlan, GammaOfAnotherSizeIsNotSet) {
    const Configuration recorded =
        configuration(1920, 1080, {with_gamma(lit(C0, M1920, 0, 0, {O0}), 65535)});
    Configuration now = recorded;
    now.crtcs[0].gamma.red.push_back(1);
    now.crtcs[0].gamma.green.push_back(1);
    now.crtcs[0].gamma.blue.push_back(1);
    EXPECT_EQ(lines(plan_put_back(recorded, now), recorded, now),
              std::vector<std::string>{
                  "cannot: DUMMY0 gamma can't be put back: its ramp has another size now"});
}

// Each plan, carried out on the configuration now, gives the record back, and no step
// leaves a lit CRTC outside the screen or one output on two CRTCs: what the server checks.
TEST(DisplayPutBackPlan, EachStepLeavesAConfigurationTheServerAccepts) {
    for (const Case& c : cases()) {
        if (!c.now.crtcs.empty() && c.now.crtcs.size() != c.recorded.crtcs.size()) {
            continue; // a CRTC gone or come: nothing to replay to the record
        }
        Configuration state = c.now;
        const Plan plan = plan_put_back(c.recorded, c.now);
        for (const Step& step : plan.steps) {
            if (step.kind == Step::Kind::set_screen) {
                state.screen = step.screen;
            } else if (step.kind != Step::Kind::set_gamma) {
                for (Crtc& crtc : state.crtcs) {
                    if (crtc.id == step.crtc.id) {
                        const Gamma gamma = crtc.gamma;
                        crtc = step.crtc;
                        crtc.gamma = gamma;
                    }
                }
            }
            std::vector<ResourceId> used;
            for (const Crtc& crtc : state.crtcs) {
                if (!crtc.on()) {
                    continue;
                }
                EXPECT_LE(crtc.x + crtc.width, state.screen.width) << c.what;
                EXPECT_LE(crtc.y + crtc.height, state.screen.height) << c.what;
                for (ResourceId output : crtc.outputs) {
                    EXPECT_EQ(std::count(used.begin(), used.end(), output), 0) << c.what;
                    used.push_back(output);
                }
            }
        }
        if (plan.cannot.empty()) {
            EXPECT_EQ(state.screen.width, c.recorded.screen.width) << c.what;
            EXPECT_EQ(state.screen.height, c.recorded.screen.height) << c.what;
        }
    }
}

// XWayland's: its outputs' names, and the compositor's ownership of the modes.
Configuration on_xwayland(Configuration c) {
    c.compositor_owns_modes = true;
    for (Output& output : c.outputs) {
        output.name = output.id == O0 ? "XWAYLAND0" : "XWAYLAND1";
    }
    return c;
}

// Under XWayland a mode set through RandR is emulated for the client that set it alone, the
// screen size can't be set (BadMatch), and the gamma ramp it reports is a placeholder: the
// plan sets nothing, and names what the compositor changed.
TEST(DisplayPutBackPlan, NothingIsSetWhereTheCompositorOwnsTheModes) {
    const Configuration hd = on_xwayland(configuration(1920, 1080, {lit(C0, M1920, 0, 0, {O0})}));
    const std::string changed = "cannot: XWAYLAND0 1920x1080+0+0 is 1024x768+0+0 now: the "
                                "Wayland compositor's screen modes are not put back";
    const std::vector<Case> table = {
        {"nothing differs", hd, hd, {}},
        {"the placeholder ramp differs from the ramp now",
         on_xwayland(configuration(1920, 1080, {with_gamma(lit(C0, M1920, 0, 0, {O0}), 8928)})),
         on_xwayland(configuration(1920, 1080, {with_gamma(lit(C0, M1920, 0, 0, {O0}), 65535)})),
         {}},
        {"the compositor set another mode: named, not set",
         hd,
         on_xwayland(configuration(1024, 768, {lit(C0, M1024, 0, 0, {O0})})),
         {changed}},
        {"the recorded mode is gone from the list: the same, not \"the mode is gone\"",
         hd,
         on_xwayland(
             configuration(1024, 768, {lit(C0, M1024, 0, 0, {O0})}, {O0}, {{M1024, 1024, 768}})),
         {changed}},
        {"the screen alone differs",
         hd,
         on_xwayland(configuration(2000, 1200, {lit(C0, M1920, 0, 0, {O0})})),
         {}},
        {"a monitor came: not turned off",
         hd,
         on_xwayland(configuration(2944, 1080,
                                   {lit(C0, M1920, 0, 0, {O0}), lit(C1, M1024, 1920, 0, {O1})})),
         {}},
        {"the output is gone: nothing to say, nothing to set",
         on_xwayland(configuration(1920, 1080, {lit(C0, M1920, 0, 0, {O0}), off(C1)})),
         on_xwayland(configuration(1920, 1080, {lit(C1, M1024, 0, 0, {O1})}, {O1})),
         {}},
    };
    for (const Case& c : table) {
        EXPECT_EQ(lines(plan_put_back(c.recorded, c.now), c.recorded, c.now), c.expected) << c.what;
    }
}

TEST(DisplayXWayland, KnownByItsOutputNames) {
    const struct {
        const char* name;
        bool xwayland;
    } table[] = {
        {"XWAYLAND0", true},  {"XWAYLAND12", true},  {"XWAYLAND", false},
        {"XWAYLANDX", false}, {"XWAYLAND0 ", false}, {"xwayland0", false},
        {"DUMMY0", false},    {"HEADLESS-1", false}, {"", false},
    };
    for (const auto& c : table) {
        EXPECT_EQ(is_xwayland_output_name(c.name), c.xwayland) << '"' << c.name << '"';
    }
}

} // namespace
