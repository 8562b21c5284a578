#include "player_box.h"

#include "alarm_box.h"
#include "box_lines.h"
#include "platform.h"
#include "session_log.h"
#include "termination_signals.h"

namespace platform::posix {

namespace {

bool g_shown = false;
BoxText g_asked;

// The box's own line for lines it leaves out, in the player's language.
std::string left_out_in_players_language(std::size_t count) {
    return _n("(%s more line not shown)", "(%s more lines not shown)", count,
              {std::to_string(count)})
        .shown;
}

// How the box went away, after its name in the log's line: in English, as every log line is.
std::string answer_text(x11::BoxAnswer answer) {
    switch (answer) {
    case x11::BoxAnswer::return_key:
        return "answered with the Return key";
    case x11::BoxAnswer::enter_key:
        return "answered with the keypad's Enter key";
    case x11::BoxAnswer::escape_key:
        return "answered with the Escape key";
    case x11::BoxAnswer::space_key:
        return "answered with the space bar";
    case x11::BoxAnswer::click:
        return "answered with a click on OK";
    case x11::BoxAnswer::close_request:
        return "answered with a close request from the window manager";
    case x11::BoxAnswer::told_to_end:
        return "taken away: the launcher was told to end by signal " +
               std::to_string(termination_signal());
    case x11::BoxAnswer::display_lost:
        break;
    }
    return "gone: the display was lost";
}

void trace_box(const std::string& line) {
    if (platform::trace_enabled()) {
        platform::write_trace_line(line);
    }
}

} // namespace

PlayerText log_file_line() {
    const std::string path = session_log_path();
    return path.empty() ? PlayerText() : _("The details are in this session's log: %s", {path});
}

bool show_player_box(const PlayerText& title, const std::vector<PlayerText>& lines) {
    g_asked = {title, lines};
    if (g_shown) {
        return false;
    }
    const std::string named = "box \"" + title.english + "\"";
    PlayerText text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text = text + (i == 0 ? PlayerText() : PlayerText("\n")) + lines[i];
    }
    if (const PlayerText log = log_file_line(); !log.english.empty()) {
        text = text + PlayerText("\n") + log;
    }
    // The session so far is in the log before the box is even asked for, in case the display
    // keeps it waiting.
    flush_session_log();
    bool on_screen = false;
    const std::optional<x11::BoxAnswer> answer = x11::show_alarm_box(
        {.text = text.shown,
         .caption = title.shown,
         .words = {.button = _("OK").shown, .left_out = left_out_in_players_language},
         .logged_text = text.english},
        [&] {
            on_screen = true;
            trace_box(named + " shown");
            // A box can stay up for long: the log holds the session so far meanwhile.
            flush_session_log();
        });
    if (!answer) {
        trace_box(named + " not shown: no display");
    } else if (!on_screen) {
        trace_box(named + " not shown: the display was lost");
    } else {
        trace_box(named + " " + answer_text(*answer));
    }
    g_shown = answer.has_value();
    return g_shown;
}

std::vector<PlayerText> lines_of(std::string_view text) {
    std::vector<PlayerText> lines;
    for (const std::string_view line : split_lines(text)) {
        lines.emplace_back(std::string(line));
    }
    return lines;
}

bool player_box_shown() {
    return g_shown;
}

const BoxText& last_asked_box() {
    return g_asked;
}

void forget_shown_box() {
    g_shown = false;
    g_asked = {};
}

} // namespace platform::posix
