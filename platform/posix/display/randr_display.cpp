#include "randr_display.h"

#include "description.h"
#include "platform.h"
#include "xwayland_name.h"

#include <algorithm>

namespace platform::posix::display {
namespace {

void trace_line(const std::string& text) {
    if (platform::trace_enabled()) {
        platform::write_trace_line("display: " + text);
    }
}

bool contains(const std::vector<ResourceId>& ids, ResourceId id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

Gamma copy_gamma(const XRRCrtcGamma& gamma) {
    const auto size = static_cast<std::size_t>(std::max(gamma.size, 0));
    return {{gamma.red, gamma.red + size},
            {gamma.green, gamma.green + size},
            {gamma.blue, gamma.blue + size}};
}

// The server refuses a screen without a size in millimetres; 96 dots per inch stands in
// for one the record lacks.
unsigned millimetres(unsigned millimetres, unsigned pixels) {
    return millimetres != 0 ? millimetres : std::max(1u, pixels * 254 / 960);
}

} // namespace

Screen RandrDisplay::screen_now(bool fresh) const {
    Display* display = connection_->display();
    const int number = DefaultScreen(display);
    Screen screen;
    screen.mm_width = static_cast<unsigned>(DisplayWidthMM(display, number));
    screen.mm_height = static_cast<unsigned>(DisplayHeightMM(display, number));
    if (fresh) {
        // The connection's set-up is the server's state when it was opened: just now.
        screen.width = static_cast<unsigned>(DisplayWidth(display, number));
        screen.height = static_cast<unsigned>(DisplayHeight(display, number));
        return screen;
    }
    Window root_back = 0;
    int x = 0;
    int y = 0;
    unsigned border = 0;
    unsigned depth = 0;
    connection_->xlib().get_geometry(display, RootWindow(display, number), &root_back, &x, &y,
                                     &screen.width, &screen.height, &border, &depth);
    return screen;
}

bool RandrDisplay::on_xwayland() {
    Display* display = connection_->display();
    int opcode = 0;
    int event_base = 0;
    int error_base = 0;
    if (connection_->xlib().query_extension(display, "XWAYLAND", &opcode, &event_base,
                                            &error_base)) {
        return true;
    }
    const Resources resources(
        randr_.get_screen_resources_current(display, RootWindow(display, DefaultScreen(display))),
        ResourcesFree{&randr_});
    if (!resources || resources->noutput < 1 || lost()) {
        return false;
    }
    XRROutputInfo* info = randr_.get_output_info(display, resources.get(), resources->outputs[0]);
    if (info == nullptr) {
        return false;
    }
    const bool named =
        is_xwayland_output_name({info->name, static_cast<std::size_t>(std::max(info->nameLen, 0))});
    randr_.free_output_info(info);
    return named;
}

bool RandrDisplay::read_crtc(XRRScreenResources& resources, ResourceId id, Crtc& crtc) {
    XRRCrtcInfo* info = randr_.get_crtc_info(connection_->display(), &resources, id);
    if (info == nullptr) {
        return false;
    }
    crtc.id = id;
    crtc.mode = info->mode;
    crtc.x = info->x;
    crtc.y = info->y;
    crtc.width = info->mode == None ? 0 : info->width;
    crtc.height = info->mode == None ? 0 : info->height;
    crtc.rotation = info->rotation;
    crtc.outputs.assign(info->outputs, info->outputs + std::max(info->noutput, 0));
    randr_.free_crtc_info(info);
    return true;
}

void RandrDisplay::read_gamma(Crtc& crtc) {
    if (XRRCrtcGamma* ramp = randr_.get_crtc_gamma(connection_->display(), crtc.id)) {
        crtc.gamma = copy_gamma(*ramp);
        randr_.free_gamma(ramp);
    }
}

std::optional<Reading> RandrDisplay::read(bool fresh, bool lit_gamma,
                                          const std::vector<ResourceId>& gamma_of) {
    if (lost()) {
        return std::nullopt;
    }
    Display* display = connection_->display();
    Reading reading{{},
                    Resources(randr_.get_screen_resources_current(
                                  display, RootWindow(display, DefaultScreen(display))),
                              ResourcesFree{&randr_})};
    if (!reading.resources || lost()) {
        return std::nullopt;
    }
    XRRScreenResources& resources = *reading.resources;
    Configuration& configuration = reading.configuration;
    configuration.screen = screen_now(fresh);
    for (int i = 0; i < resources.nmode; ++i) {
        configuration.modes.push_back(
            {resources.modes[i].id, resources.modes[i].width, resources.modes[i].height});
    }
    for (int i = 0; i < resources.noutput; ++i) {
        configuration.outputs.push_back({resources.outputs[i], {}});
    }
    for (int i = 0; i < resources.ncrtc; ++i) {
        Crtc crtc;
        if (!read_crtc(resources, resources.crtcs[i], crtc)) {
            continue; // gone between the two queries
        }
        if ((lit_gamma && crtc.on()) || contains(gamma_of, crtc.id)) {
            read_gamma(crtc);
        }
        configuration.crtcs.push_back(std::move(crtc));
    }
    if (lost()) {
        return std::nullopt;
    }
    return reading;
}

void RandrDisplay::name_lit_outputs(Reading& reading) {
    std::vector<ResourceId> lit;
    for (const Crtc& crtc : reading.configuration.crtcs) {
        if (crtc.on()) {
            lit.insert(lit.end(), crtc.outputs.begin(), crtc.outputs.end());
        }
    }
    for (Output& output : reading.configuration.outputs) {
        if (!output.name.empty() || !contains(lit, output.id) || lost()) {
            continue;
        }
        if (XRROutputInfo* info = randr_.get_output_info(connection_->display(),
                                                         reading.resources.get(), output.id)) {
            output.name.assign(info->name, static_cast<std::size_t>(std::max(info->nameLen, 0)));
            randr_.free_output_info(info);
        }
    }
}

bool RandrDisplay::set_crtc(XRRScreenResources& resources, const Crtc& crtc) {
    std::vector<RROutput> outputs(crtc.outputs.begin(), crtc.outputs.end());
    const Status status = randr_.set_crtc_config(
        connection_->display(), &resources, crtc.id, CurrentTime, crtc.x, crtc.y,
        crtc.on() ? crtc.mode : None, crtc.on() ? crtc.rotation : RR_Rotate_0,
        outputs.empty() ? nullptr : outputs.data(), static_cast<int>(outputs.size()));
    return status == RRSetConfigSuccess && !lost();
}

bool RandrDisplay::set_gamma(const Crtc& crtc) {
    const int size = static_cast<int>(crtc.gamma.red.size());
    XRRCrtcGamma* ramp = randr_.alloc_gamma(size);
    if (ramp == nullptr) {
        return false;
    }
    std::copy(crtc.gamma.red.begin(), crtc.gamma.red.end(), ramp->red);
    std::copy(crtc.gamma.green.begin(), crtc.gamma.green.end(), ramp->green);
    std::copy(crtc.gamma.blue.begin(), crtc.gamma.blue.end(), ramp->blue);
    const unsigned long errors = x11::error_count();
    randr_.set_crtc_gamma(connection_->display(), crtc.id, ramp);
    randr_.free_gamma(ramp);
    connection_->xlib().sync(connection_->display(), False);
    return x11::error_count() == errors && !lost();
}

bool RandrDisplay::set_screen(const Screen& screen) {
    Display* display = connection_->display();
    const unsigned long errors = x11::error_count();
    randr_.set_screen_size(display, RootWindow(display, DefaultScreen(display)),
                           static_cast<int>(screen.width), static_cast<int>(screen.height),
                           static_cast<int>(millimetres(screen.mm_width, screen.width)),
                           static_cast<int>(millimetres(screen.mm_height, screen.height)));
    connection_->xlib().sync(display, False);
    return x11::error_count() == errors && !lost();
}

bool RandrDisplay::carry_out_step(const Step& step, const Reading& now) {
    switch (step.kind) {
    case Step::Kind::turn_off:
    case Step::Kind::set_crtc:
        return set_crtc(*now.resources, step.crtc);
    case Step::Kind::set_screen:
        return set_screen(step.screen);
    case Step::Kind::set_gamma:
        return set_gamma(step.crtc);
    }
    return false;
}

namespace {

// A CRTC turned off only to make room, and set again later in the plan.
bool set_later(const Plan& plan, const Step& step) {
    return step.kind == Step::Kind::turn_off &&
           std::any_of(plan.steps.begin(), plan.steps.end(), [&](const Step& other) {
               return other.kind == Step::Kind::set_crtc && other.crtc.id == step.crtc.id;
           });
}

std::string step_text(const Step& step, const Configuration& recorded, const Configuration& now) {
    if (step.kind == Step::Kind::set_screen) {
        return "screen " + screen_size(now.screen) + " put back to " + screen_size(step.screen);
    }
    const Crtc& named = step.crtc.outputs.empty() ? step.now : step.crtc;
    const std::string name = crtc_name(named, recorded, now);
    if (step.kind == Step::Kind::set_gamma) {
        return name + " gamma put back";
    }
    const bool placed = step.now.x != 0 || step.now.y != 0 || step.crtc.x != 0 || step.crtc.y != 0;
    return name + " " + crtc_state(step.now, placed) + " put back to " +
           crtc_state(step.crtc, placed);
}

} // namespace

void RandrDisplay::carry_out(const Plan& plan, const Reading& now, const Configuration& recorded) {
    for (const std::string& text : plan.cannot) {
        trace_line(text);
    }
    if (plan.steps.empty()) {
        trace_line(plan.cannot.empty() ? "as recorded: nothing to put back"
                                       : "nothing else to put back");
        return;
    }
    const x11::Functions& xlib = connection_->xlib();
    Display* display = connection_->display();
    // Other clients see the steps as one change, never the screen half put back.
    xlib.grab_server(display);
    for (const Step& step : plan.steps) {
        if (lost()) {
            trace_line("the connection to the X server is lost: the rest is not put back");
            return;
        }
        const bool done = carry_out_step(step, now);
        if (!set_later(plan, step)) {
            const std::string text = step_text(step, recorded, now.configuration);
            trace_line(done ? text : text + ": refused by the server");
        }
    }
    xlib.ungrab_server(display);
    xlib.sync(display, False);
}

std::unique_ptr<RandrDisplay> open_randr_display() {
    x11::Connection* connection = x11::process_connection();
    if (connection == nullptr || connection->lost()) {
        return nullptr;
    }
    const RandrFunctions* functions = randr();
    if (functions == nullptr) {
        trace_line("no usable libXrandr.so.2: screen modes and gamma are not recorded");
        return nullptr;
    }
    if (!x11::has_randr_1_3(*functions, connection->display())) {
        trace_line("the X server has no RandR 1.3: screen modes and gamma are not recorded");
        return nullptr;
    }
    return std::make_unique<RandrDisplay>(*connection, *functions);
}

} // namespace platform::posix::display
