#include "put_back_plan.h"

#include "description.h"

#include <algorithm>

namespace platform::posix::display {
namespace {

template <typename Item> const Item* find_id(const std::vector<Item>& items, ResourceId id) {
    const auto found =
        std::find_if(items.begin(), items.end(), [id](const Item& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}

bool contains(const std::vector<ResourceId>& ids, ResourceId id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool same_outputs(std::vector<ResourceId> a, std::vector<ResourceId> b) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// Mode, place, rotation and outputs: what a CRTC shows. The gamma is compared on its own.
bool same_layout(const Crtc& a, const Crtc& b) {
    if (!a.on() && !b.on()) {
        return true;
    }
    return a.mode == b.mode && a.x == b.x && a.y == b.y && a.rotation == b.rotation &&
           same_outputs(a.outputs, b.outputs);
}

bool fits(const Crtc& crtc, const Screen& screen) {
    return !crtc.on() || (crtc.x >= 0 && crtc.y >= 0 &&
                          static_cast<unsigned long>(crtc.x) + crtc.width <= screen.width &&
                          static_cast<unsigned long>(crtc.y) + crtc.height <= screen.height);
}

void hold(Screen& screen, const Crtc& crtc) {
    if (!crtc.on()) {
        return;
    }
    screen.width = std::max<unsigned long>(screen.width, std::max(crtc.x, 0) + crtc.width);
    screen.height = std::max<unsigned long>(screen.height, std::max(crtc.y, 0) + crtc.height);
}

bool shares_output(const std::vector<ResourceId>& outputs, const Crtc& other) {
    return other.on() && std::any_of(outputs.begin(), outputs.end(), [&](ResourceId output) {
               return contains(other.outputs, output);
           });
}

struct Change {
    Crtc target;
    Crtc now;
};

class Planner {
  public:
    Planner(const Configuration& recorded, const Configuration& now)
        : recorded_(recorded), now_(now), screen_(recorded.screen) {}

    Plan plan() {
        if (recorded_.compositor_owns_modes || now_.compositor_owns_modes) {
            note_compositor_changes();
            return std::move(plan_);
        }
        for (const Crtc& crtc : recorded_.crtcs) {
            take_recorded(crtc);
        }
        for (const Crtc& crtc : now_.crtcs) {
            if (find_id(recorded_.crtcs, crtc.id) == nullptr) {
                hold(screen_, crtc); // a CRTC that came during the session stays as it is
            }
        }
        if (lost_) {
            screen_ = lit_area();
        }
        add_turn_offs();
        if (screen_.width != now_.screen.width || screen_.height != now_.screen.height) {
            plan_.steps.push_back({Step::Kind::set_screen, {}, {}, screen_});
        }
        for (const Change& change : changes_) {
            if (change.target.on()) {
                plan_.steps.push_back({Step::Kind::set_crtc, change.target, change.now, {}});
            }
        }
        add_gamma();
        return std::move(plan_);
    }

  private:
    std::string name(const Crtc& crtc) const { return crtc_name(crtc, recorded_, now_); }

    void cannot(std::string text) { plan_.cannot.push_back(std::move(text)); }

    // The screen that just holds every CRTC as it will be lit after the put-back: the size to
    // put back when part of the record is lost, since the recorded size made room for it.
    Screen lit_area() const {
        Screen area{0, 0, recorded_.screen.mm_width, recorded_.screen.mm_height};
        for (const Crtc& crtc : now_.crtcs) {
            const auto change = std::find_if(changes_.begin(), changes_.end(),
                                             [&](const Change& c) { return c.now.id == crtc.id; });
            hold(area, change == changes_.end() ? crtc : change->target);
        }
        return area.width == 0 || area.height == 0 ? screen_ : area;
    }

    // What the compositor changed during the session: said, never set, since a set through
    // RandR would reach none but the launcher's own windows.
    void note_compositor_changes() {
        for (const Crtc& recorded : recorded_.crtcs) {
            const Crtc* now = find_id(now_.crtcs, recorded.id);
            if (now != nullptr && recorded.on() && !same_layout(recorded, *now)) {
                cannot(name(recorded) + " " + crtc_state(recorded, true) + " is " +
                       crtc_state(*now, true) +
                       " now: the Wayland compositor's screen modes are not put back");
            }
        }
    }

    // The CRTC as recorded, less what no longer exists; a change when it differs from now.
    void take_recorded(const Crtc& recorded) {
        const Crtc* now = find_id(now_.crtcs, recorded.id);
        if (now == nullptr) {
            cannot(name(recorded) + " can't be put back: its CRTC is gone");
            lost_ = lost_ || recorded.on();
            return;
        }
        Crtc target = recorded;
        if (target.on() && find_id(now_.modes, target.mode) == nullptr) {
            cannot(name(recorded) + " can't be put back to " + crtc_state(recorded, false) +
                   ": the mode is gone");
            hold(screen_, *now);
            lost_ = true;
            return;
        }
        std::erase_if(target.outputs, [&](ResourceId output) {
            const bool gone = find_id(now_.outputs, output) == nullptr;
            if (gone) {
                Crtc alone = recorded;
                alone.outputs = {output};
                cannot(name(alone) + " can't be put back: the output is gone");
            }
            return gone;
        });
        if (target.on() && target.outputs.empty()) {
            target = Crtc{};
            target.id = recorded.id; // nothing left to show it on
            lost_ = true;
        }
        if (!same_layout(target, *now)) {
            changes_.push_back({target, *now});
        }
    }

    bool must_turn_off(const Change& change) const {
        if (!change.now.on()) {
            return false;
        }
        if (!change.target.on() || !fits(change.now, screen_)) {
            return true;
        }
        return std::any_of(changes_.begin(), changes_.end(), [&](const Change& other) {
            return other.now.id != change.now.id && shares_output(change.now.outputs, other.target);
        });
    }

    void add_turn_offs() {
        for (const Change& change : changes_) {
            if (must_turn_off(change)) {
                Crtc off;
                off.id = change.now.id;
                plan_.steps.push_back({Step::Kind::turn_off, off, change.now, {}});
            }
        }
    }

    void add_gamma() {
        for (const Crtc& recorded : recorded_.crtcs) {
            const Crtc* now = find_id(now_.crtcs, recorded.id);
            if (recorded.gamma.empty() || now == nullptr || now->gamma == recorded.gamma) {
                continue;
            }
            if (now->gamma.red.size() != recorded.gamma.red.size()) {
                cannot(name(recorded) + " gamma can't be put back: its ramp has another size now");
                continue;
            }
            Crtc target;
            target.id = recorded.id;
            target.outputs = recorded.outputs;
            target.gamma = recorded.gamma;
            plan_.steps.push_back({Step::Kind::set_gamma, target, *now, {}});
        }
    }

    const Configuration& recorded_;
    const Configuration& now_;
    Screen screen_;
    bool lost_ = false;
    std::vector<Change> changes_;
    Plan plan_;
};

} // namespace

Plan plan_put_back(const Configuration& recorded, const Configuration& now) {
    return Planner(recorded, now).plan();
}

} // namespace platform::posix::display
