#include "launcher/launch_loop.h"

#include "launcher/ascii.h"
#include "launcher/base_directory.h"
#include "launcher/game_arguments.h"
#include "launcher/game_command_line.h"
#include "launcher/globals.h"
#include "launcher/profile_keys.h"
#include "launcher/run_and_wait.h"
#include "launcher/runaway_guard.h"
#include "platform.h"
#include "trace/trace.h"

#include <string>

namespace {

constexpr const char* MENU_SECTION = "MenuSystem";
constexpr const char* MENU_COMMAND_LINE = "mymenu";

enum class LoopState { MenuRun, RestartCheck, ModeDispatch, GameRun, OutcomeCheck, LoopEnd };

struct GameMode {
    const char* name;             // as the menu leaves it in "Ends_in", upper case
    const char* command_template; // the game program's command line
    const char* call_to;          // written when the game's outcome is "OK"
    // Written when the outcome is anything else, and the menu runs again; null: the loop ends
    // and nothing is written.
    const char* call_to_otherwise;
};

// In the order in which the menu's "Ends_in" is compared with them.
constexpr GameMode GAME_MODES[] = {
    {"CAMPAIGN", "gameProject.exe %s %s %s %s", "DeBriefing", nullptr},
    {"INSTACTION", "gameProject.exe %s %s %s %s", "INSTACTION", nullptr},
    {"SINGLESCENARIO", "gameProject.exe %s %s %s %s", "SINGLESCENARIO", nullptr},
    {"MULTIPLAYER", "gameProject.exe %s %s %s %s -multi", "MULTIPLAYER", nullptr},
    {"FOR_DEMO", "gameProject.exe %s %s %s %s -Self", "For_Demo", "Exit"},
};

// A reply from the menu-system file, upper-cased in place (a to z only).
std::string read_reply(const char* key) {
    std::string reply = read_text_key(MENU_SECTION, key, g_menu_system_file_path);
    upper_case_in_place(reply);
    return reply;
}

// What the menu left after its run: "Ends_in" is read only when "Restart" isn't "YES".
struct MenuReplies {
    bool restart = false;
    std::string ends_in;
};

MenuReplies read_menu_replies() {
    // Nothing runs and nothing is written between the two reads, so they can come from one
    // reading of the file; the snapshot ends before anything else happens.
    const platform::ProfileSnapshot snapshot(g_menu_system_file_path);
    MenuReplies replies;
    replies.restart = read_reply("Restart") == "YES";
    if (!replies.restart) {
        replies.ends_in = read_reply("Ends_in");
    }
    return replies;
}

void write_call_to(const char* value) {
    write_text_key(MENU_SECTION, "Call_to", value, g_menu_system_file_path);
    note_own_profile_write();
}

const GameMode* game_mode_named(const std::string& reply) {
    for (const GameMode& mode : GAME_MODES) {
        if (reply == mode.name) {
            return &mode;
        }
    }
    return nullptr;
}

void run_game(const GameMode& mode) {
    enter_base_directory();
    std::string scenario, theatre, nationality, variation;
    read_game_arguments(scenario, theatre, nationality, variation);
    run_watched(
        format_game_command_line(mode.command_template, scenario, theatre, nationality, variation));
}

// After a game run: the next state, with "Call_to" written where the outcome asks for it.
LoopState check_outcome(const GameMode& mode) {
    const std::string outcome = read_reply("Ends_in");
    const bool ok = outcome == "OK";
    if (mode.call_to_otherwise != nullptr) {
        // This mode never ends the loop: the directory is entered before the comparison.
        enter_base_directory();
        write_call_to(ok ? mode.call_to : mode.call_to_otherwise);
        return LoopState::MenuRun;
    }
    if (!ok) {
        return LoopState::LoopEnd;
    }
    enter_base_directory();
    write_call_to(mode.call_to);
    return LoopState::MenuRun;
}

} // namespace

void run_launch_loop() {
    reset_runaway_guard();
    LoopState state = LoopState::MenuRun;
    MenuReplies replies;
    const GameMode* mode = nullptr;
    bool first_menu_run = true;
    while (state != LoopState::LoopEnd) {
        switch (state) {
        case LoopState::MenuRun:
            // Entered again before every child, although nothing of the launcher's changed it.
            enter_base_directory();
            // A menu program that can't be started counts as one that ended at once: the keys
            // are read as earlier runs left them. A stale "Restart" = "YES" or demo mode then
            // starts it again and again, which the spinning-loop guard below ends.
            if (run_watched(MENU_COMMAND_LINE) == 0 && first_menu_run) {
                // The loop goes on as it would; the player learns why nothing could be played.
                platform::note_loop_fault(platform::LoopFault::menu_not_started, MENU_COMMAND_LINE);
            } else if (first_menu_run && last_child_ended_quickly()) {
                // Likewise, where the platform can tell that the menu never got to run.
                platform::note_loop_fault(platform::LoopFault::menu_ended_at_once,
                                          MENU_COMMAND_LINE);
            }
            first_menu_run = false;
            state = LoopState::RestartCheck;
            break;
        case LoopState::RestartCheck:
            replies = read_menu_replies();
            state = replies.restart ? LoopState::MenuRun : LoopState::ModeDispatch;
            break;
        case LoopState::ModeDispatch:
            mode = game_mode_named(replies.ends_in);
            state = mode ? LoopState::GameRun : LoopState::LoopEnd;
            break;
        case LoopState::GameRun:
            run_game(*mode);
            state = LoopState::OutcomeCheck;
            break;
        case LoopState::OutcomeCheck:
            state = check_outcome(*mode);
            mode = nullptr;
            break;
        case LoopState::LoopEnd:
            break;
        }
        // Only a loop whose children all end at once without a trace of their own comes here:
        // going on would start them again and again, at full speed, for ever.
        if (state != LoopState::LoopEnd && loop_is_spinning()) {
            notice("ending the launch loop: " + std::to_string(RUNAWAY_CHILDREN) +
                   " programs in a row ended within five seconds and changed neither profile file");
            platform::note_loop_fault(platform::LoopFault::spinning, quiet_programs());
            state = LoopState::LoopEnd;
        }
    }
    trace("launch loop ended");
}
