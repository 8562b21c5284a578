// The display's configuration read through RandR, and a put-back plan carried out, on one
// X connection.
#pragma once

#include "configuration.h"
#include "put_back_plan.h"
#include "randr_loader.h"
#include "xlib_loader.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::posix::display {

using x11::randr;
using x11::RandrFunctions;
using x11::ResourcesFree;
using Resources = x11::ScreenResources;

// A configuration as read, with the server's resources it came from, which a later set
// request names (their time stamp tells the server what the client saw).
struct Reading {
    Configuration configuration;
    Resources resources;
};

class RandrDisplay {
  public:
    // `connection` is the process's: it outlives this.
    RandrDisplay(x11::Connection& connection, const RandrFunctions& randr)
        : connection_(&connection), randr_(randr) {}

    bool lost() const { return connection_->lost(); }

    // Whether the server is XWayland: it has the XWAYLAND extension (XWayland 23.1 and later,
    // whose outputs take the compositor's names), or its first output is named XWAYLAND<n>
    // (XWayland 22 and earlier, which have no such extension).
    bool on_xwayland();

    // Reads through the non-probing query: every CRTC, every mode and output id, and the
    // gamma ramps of the CRTCs in `gamma_of` (every CRTC that is on when `lit_gamma`). The
    // screen size comes from the connection's set-up when `fresh`, else from the root window.
    // Nothing when the server answered no query (gone, or the resources vanished).
    std::optional<Reading> read(bool fresh, bool lit_gamma,
                                const std::vector<ResourceId>& gamma_of);

    // Looks up the names of the outputs of every CRTC that is on (a request each).
    void name_lit_outputs(Reading& reading);

    // Carries the plan out under a server grab; writes a trace line for each step done or
    // refused. `recorded` and `now` give the names and states for the trace.
    void carry_out(const Plan& plan, const Reading& now, const Configuration& recorded);

  private:
    Screen screen_now(bool fresh) const;
    bool read_crtc(XRRScreenResources& resources, ResourceId id, Crtc& crtc);
    void read_gamma(Crtc& crtc);
    bool carry_out_step(const Step& step, const Reading& now);
    bool set_crtc(XRRScreenResources& resources, const Crtc& crtc);
    bool set_gamma(const Crtc& crtc);
    bool set_screen(const Screen& screen);

    x11::Connection* connection_;
    const RandrFunctions& randr_;
};

// Checks RandR on the process's connection (opening it: the backdrop window takes it over):
// null, with one trace line for why, where there is no libXrandr or no RandR 1.3 or later
// (the non-probing query came with it); null and silent where there is no display at all.
std::unique_ptr<RandrDisplay> open_randr_display();

} // namespace platform::posix::display
