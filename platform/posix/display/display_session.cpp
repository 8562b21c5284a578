#include "display_session.h"

#include "description.h"
#include "platform.h"
#include "randr_display.h"

#include <memory>

namespace platform::posix::display {
namespace {

// The record and the put-back use one connection, kept open for the session: a server that
// went away in between shows as a lost connection, never as another server taken for the
// same one.
struct Record {
    std::unique_ptr<RandrDisplay> display;
    Configuration configuration;
};

bool g_tried = false;
std::unique_ptr<Record> g_record;

void trace_line(const std::string& text) {
    if (platform::trace_enabled()) {
        platform::write_trace_line("display: " + text);
    }
}

std::string record_text(const Configuration& configuration) {
    std::string text = "recorded screen " + screen_size(configuration.screen);
    bool any = false;
    for (const Crtc& crtc : configuration.crtcs) {
        if (!crtc.on()) {
            continue;
        }
        text += (any ? ", " : "; ") + crtc_name(crtc, configuration, configuration) + " " +
                crtc_state(crtc, true);
        if (!crtc.gamma.empty()) {
            text += " gamma " + std::to_string(crtc.gamma.red.size());
        }
        any = true;
    }
    return any ? text : text + "; no CRTC on";
}

std::vector<ResourceId> crtcs_with_gamma(const Configuration& configuration) {
    std::vector<ResourceId> ids;
    for (const Crtc& crtc : configuration.crtcs) {
        if (!crtc.gamma.empty()) {
            ids.push_back(crtc.id);
        }
    }
    return ids;
}

} // namespace

void record() {
    if (g_tried) {
        return;
    }
    g_tried = true;
    std::unique_ptr<RandrDisplay> display = open_randr_display();
    if (!display) {
        return;
    }
    // XWayland's gamma ramp is a placeholder (near all zeros) that the screen never shows,
    // so it is not read: a write of it back would only look like a put-back.
    const bool xwayland = display->on_xwayland();
    std::optional<Reading> reading = display->read(true, !xwayland, {});
    if (!reading) {
        trace_line("the X server answered no RandR query: nothing recorded");
        return;
    }
    reading->configuration.compositor_owns_modes = xwayland;
    if (xwayland) {
        trace_line("XWayland: the Wayland compositor owns the screen modes and gamma; "
                   "none of them is put back");
    }
    if (platform::trace_enabled()) {
        display->name_lit_outputs(*reading);
        trace_line(record_text(reading->configuration));
    }
    g_record = std::make_unique<Record>(Record{std::move(display), reading->configuration});
}

void put_back() {
    const std::unique_ptr<Record> record = std::move(g_record);
    if (!record) {
        return;
    }
    RandrDisplay& display = *record->display;
    std::optional<Reading> now =
        display.read(false, false, crtcs_with_gamma(record->configuration));
    if (!now) {
        trace_line("the connection to the X server is lost: nothing put back");
        return;
    }
    now->configuration.compositor_owns_modes = record->configuration.compositor_owns_modes;
    Plan plan = plan_put_back(record->configuration, now->configuration);
    if (platform::trace_enabled() && (!plan.steps.empty() || !plan.cannot.empty())) {
        // The names only for the trace, and only when there is something to say.
        display.name_lit_outputs(*now);
        plan = plan_put_back(record->configuration, now->configuration);
    }
    display.carry_out(plan, *now, record->configuration);
}

} // namespace platform::posix::display
