// What stopped the launch loop, told to the player on Linux: one notice now, the box at the
// session's end.
#include "child_end.h"
#include "child_start.h"
#include "fault_texts.h"
#include "platform.h"
#include "settings.h"
#include "settings_report.h"
#include "start_failure.h"

namespace platform {

namespace {

// The search's "./NAME" as the player finds the file.
std::string shown(const std::string& path, const std::string& current_dir) {
    if (path.empty() || path.starts_with('/') || current_dir.empty()) {
        return path;
    }
    const std::string relative = path.starts_with("./") ? path.substr(2) : path;
    return current_dir + (current_dir.ends_with('/') ? "" : "/") + relative;
}

} // namespace

void note_loop_fault(LoopFault fault, const std::string& programs) {
    // The setting that started nothing has been told, and is the cause.
    if (posix::refusing_setting() != nullptr) {
        return;
    }
    switch (fault) {
    case LoopFault::menu_not_started: {
        const posix::StartFailure& failure = posix::last_start_failure();
        // The failure of this very start; another program's would name the wrong file.
        const bool same = failure.program == programs;
        const std::string dir = same ? failure.current_dir : get_current_dir();
        posix::note_menu_not_started(programs, same ? shown(failure.found, dir) : "", dir,
                                     same ? failure.path_dirs : std::vector<std::string>{});
        return;
    }
    case LoopFault::menu_ended_at_once: {
        const posix::ChildEnd& end = posix::last_child_end();
        if (end.program == programs && posix::wine_failed_at_once(end)) {
            const std::string dir = get_current_dir();
            posix::note_wine_failed(shown(end.windows_program, dir), end.status, end.window_watched,
                                    end.words.lines,
                                    posix::child_prefix(posix::settings_in_effect()), dir);
        }
        return;
    }
    case LoopFault::spinning:
        posix::note_spinning_loop(programs, get_current_dir());
        return;
    case LoopFault::setup_not_started: {
        const posix::StartFailure& failure = posix::last_start_failure();
        const bool same = failure.program == programs;
        const std::string dir = same ? failure.current_dir : get_current_dir();
        posix::note_setup_not_started(programs, same ? shown(failure.found, dir) : "", dir);
        return;
    }
    }
}

} // namespace platform
