#include "player_box.h"

#include "alarm_box.h"
#include "box_lines.h"
#include "session_log.h"

namespace platform::posix {

namespace {

bool g_shown = false;

} // namespace

std::string log_file_line() {
    const std::string path = session_log_path();
    return path.empty() ? std::string() : "The log of this session: " + path;
}

bool show_player_box(const std::string& title, const std::vector<std::string>& lines) {
    if (g_shown) {
        return false;
    }
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += (i == 0 ? "" : "\n") + lines[i];
    }
    if (const std::string log = log_file_line(); !log.empty()) {
        text += "\n" + log;
    }
    // A box can stay up for long: the log holds the session so far meanwhile.
    flush_session_log();
    g_shown = x11::show_alarm_box(text.c_str(), title.c_str());
    return g_shown;
}

std::vector<std::string> lines_of(std::string_view text) {
    const std::vector<std::string_view> lines = split_lines(text);
    return {lines.begin(), lines.end()};
}

bool player_box_shown() {
    return g_shown;
}

void forget_shown_box() {
    g_shown = false;
}

} // namespace platform::posix
