#include "session_faults.h"

#include "platform.h"
#include "player_box.h"
#include "termination_signals.h"

namespace platform::posix {

namespace {

struct NotedFault {
    SessionFault fault;
    std::string title;
    std::vector<std::string> lines;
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

} // namespace

bool note_session_fault(SessionFault fault, const std::string& title,
                        const std::vector<std::string>& lines, const std::string& notice) {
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
    return first != nullptr && show_player_box(first->title, first->lines);
}

BoxText session_box() {
    const NotedFault* first = first_cause();
    return first != nullptr ? BoxText{first->title, first->lines} : BoxText{};
}

void forget_session_faults() {
    g_faults.clear();
}

} // namespace platform::posix
