#include "window_owner.h"

#include "backdrop_aside.h"
#include "platform.h"
#include "process_tree.h"
#include "window_properties.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform::posix::x11 {
namespace {

// How deep inside a frame its client is looked for (a frame may hold a wrapper that holds the
// client), and how many windows are looked at in all: a program's own window with thousands
// of subwindows must not hold the launcher.
constexpr int CLIENT_DEPTH = 3;
constexpr std::size_t MAX_WINDOWS_LOOKED_AT = 64;

// Whether the server's pids are this process's: it tells the backdrop's as the launcher's own.
bool server_tells_our_pids(const Connection& c) {
    static const bool ours = [&c] {
        const Window backdrop = backdrop_window();
        const std::optional<pid_t> pid =
            backdrop != 0 ? client_pid_by_server(c, backdrop) : std::nullopt;
        const bool same = pid && *pid == ::getpid();
        if (pid && !same && trace_enabled()) {
            write_trace_line("backdrop: the X server gives the launcher another pid (" +
                             std::to_string(*pid) +
                             "): windows' owners are told by their _NET_WM_PID");
        }
        return same;
    }();
    return ours;
}

Property wm_state(const Connection& c, Window window) {
    return read_property(c, window, "WM_STATE", AnyPropertyType, 0);
}

bool has_wm_state(const Connection& c, Window window) {
    return wm_state(c, window).format != 0;
}

std::vector<Window> children_of(const Connection& c, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> list;
    if (c.xlib().query_tree(c.display(), window, &root, &parent, &children, &count) &&
        children != nullptr) {
        list.assign(children, children + count);
    }
    if (children != nullptr) {
        c.xlib().free(children);
    }
    return list;
}

// The windows that tell whose `top` is: itself where it is a client; else the clients found
// inside it; else, for a window that holds none, itself and what it holds. None when `top` is
// gone.
std::vector<Window> windows_to_judge(const Connection& c, Window top) {
    const Property state = wm_state(c, top);
    if (!state.window_found) {
        return {};
    }
    if (state.format != 0) {
        return {top};
    }
    const std::vector<Window> inside = children_of(c, top);
    std::vector<Window> clients;
    std::vector<Window> level = inside;
    std::size_t looked_at = 0;
    for (int depth = 0; depth < CLIENT_DEPTH && !level.empty(); ++depth) {
        std::vector<Window> next;
        for (const Window window : level) {
            if (++looked_at > MAX_WINDOWS_LOOKED_AT) {
                break;
            }
            if (has_wm_state(c, window)) {
                clients.push_back(window);
            } else if (depth + 1 < CLIENT_DEPTH) {
                const std::vector<Window> below = children_of(c, window);
                next.insert(next.end(), below.begin(), below.end());
            }
        }
        level = std::move(next);
    }
    if (!clients.empty()) {
        return clients;
    }
    std::vector<Window> all{top};
    const std::size_t taken = std::min(inside.size(), MAX_WINDOWS_LOOKED_AT);
    all.insert(all.end(), inside.begin(), inside.begin() + static_cast<std::ptrdiff_t>(taken));
    return all;
}

} // namespace

WindowOwner owner_of(const Connection& c, Window window) {
    if (server_tells_our_pids(c)) {
        if (const std::optional<pid_t> pid = client_pid_by_server(c, window)) {
            return {*pid, "X-Resource"};
        }
    }
    const unsigned long pid = first_long(c, window, "_NET_WM_PID", XA_CARDINAL);
    if (pid > 0 && pid <= static_cast<unsigned long>(INT_MAX)) {
        return {static_cast<pid_t>(pid), "_NET_WM_PID"};
    }
    return {};
}

Judgement judge_window(const Connection& c, Window top, pid_t ancestor) {
    const std::vector<Window> windows = windows_to_judge(c, top);
    Judgement judgement{windows.empty() ? Descent::gone : Descent::unknown, top, {}};
    for (const Window window : windows) {
        const WindowOwner owner = owner_of(c, window);
        if (owner.pid == 0) {
            continue;
        }
        const bool of_it = descends_from(owner.pid, ancestor);
        judgement = {of_it ? Descent::of_it : Descent::other, window, owner};
        if (of_it) {
            break;
        }
    }
    return judgement;
}

} // namespace platform::posix::x11
