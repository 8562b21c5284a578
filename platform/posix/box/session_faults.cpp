#include "session_faults.h"

#include "alarm_texts.h"
#include "platform.h"
#include "player_box.h"
#include "root_session.h"
#include "termination_signals.h"

namespace platform::posix {

namespace {

struct NotedFault {
    SessionFault fault;
    PlayerText title;
    std::vector<PlayerText> lines;
    std::string notice;
};

std::vector<NotedFault> g_faults;

// The most fundamental fault noted; null while none is.
const NotedFault* first_cause() {
    const NotedFault* first = nullptr;
    for (const NotedFault& noted : g_faults) {
        if (first == nullptr || noted.fault < first->fault) {
            first = &noted;
        }
    }
    return first;
}

// The box for the first cause; in a session started as root for another user, the one that
// says so, with what went wrong below it.
BoxText box_for(const NotedFault& first) {
    if (!started_as_root_for_another_user()) {
        return {first.title, first.lines};
    }
    std::vector<PlayerText> lines = started_as_root_lines();
    if (!first.lines.empty()) {
        lines.push_back(first.lines.front());
    }
    return {_("Rerazoz: the game was started as root"), lines};
}

} // namespace

bool note_session_fault(SessionFault fault, const PlayerText& title,
                        const std::vector<PlayerText>& lines, const std::string& notice) {
    for (const NotedFault& noted : g_faults) {
        if (noted.fault == fault) {
            return false;
        }
    }
    g_faults.push_back({fault, title, lines, notice});
    return true;
}

bool tell_session_faults() {
    for (const NotedFault& noted : g_faults) {
        if (!noted.notice.empty()) {
            platform::write_notice_line(noted.notice);
        }
    }
    // A player or a system that ended the session knows why it ended.
    if (termination_signal() != 0) {
        return false;
    }
    const NotedFault* first = first_cause();
    if (first == nullptr) {
        return false;
    }
    const BoxText box = box_for(*first);
    return show_player_box(box.title, box.lines);
}

BoxText session_box() {
    const NotedFault* first = first_cause();
    return first != nullptr ? box_for(*first) : BoxText{};
}

void forget_session_faults() {
    g_faults.clear();
}

} // namespace platform::posix
