// The floor of the Windows build's hand-over under Wine: a Windows program that starts the same
// children as rerazoz.exe, in the same order and number and with the same command lines, each
// with CreateProcessA in the current directory, and waits for each to end.
//
//   rrz-bench-windows-floor [--design-calls [--plain-wait]] CYCLES MENU_COMMAND GAME_COMMAND...
//
// Bare, it waits with WaitForSingleObject and does nothing else: no window, no profile read or
// write, no change of directory. What remains between one child's end and the next one's start
// is the cost of ending, waiting for and starting a Windows process under that Wine.
//
// With --design-calls it also makes the calls that the launcher's design makes between its
// children and at start-up, and nothing more (bench/windows_design_calls.h): the floor of any
// launcher that reads its keys afresh through the profile API behind a backdrop window. Its
// wait then answers the thread's messages, as rerazoz.exe's does, since under Wine a window
// whose messages go unread changes what a child's start and end cost; --plain-wait keeps the
// window and waits with WaitForSingleObject instead. The game commands are then one for each
// game mode, in the order of handover::MENU_CHOICES, so that the floor writes the "Call_to"
// the launcher writes after each.
//
// The cycles as in rrz-bench-baseline: the menu command, then game command k modulo their
// number, and one last menu run. Exits 0 when every child started, 1 otherwise, 2 on bad
// arguments (or, with --design-calls, an install key that gives no root). A GUI program, as
// the launcher is, so Wine opens no console for it.
#include "handover_log.h"
#include "windows_design_calls.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Wait { plain, answering_messages };

// As rerazoz.exe waits: each message taken off the queue and dispatched until the process has
// ended, WM_QUIT dropped; a failed wait falls back to the plain one.
void wait_answering_messages(HANDLE process) {
    DWORD flags = MWMO_INPUTAVAILABLE;
    DWORD woken = 0;
    while ((woken = MsgWaitForMultipleObjectsEx(1, &process, INFINITE, QS_ALLINPUT, flags)) ==
           WAIT_OBJECT_0 + 1) {
        MSG message;
        const bool took = PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE;
        if (took && message.message != WM_QUIT) {
            DispatchMessageA(&message);
        }
        flags = took ? MWMO_INPUTAVAILABLE : 0;
    }
    if (woken != WAIT_OBJECT_0) {
        WaitForSingleObject(process, INFINITE);
    }
}

// Starts `command` as the launcher does (no application name, no inherited handles, the
// caller's environment and directory) and waits for it to end.
bool run(const std::string& command, Wait wait) {
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &info)) {
        return false;
    }
    CloseHandle(info.hThread);
    if (wait == Wait::answering_messages) {
        wait_answering_messages(info.hProcess);
    } else {
        WaitForSingleObject(info.hProcess, INFINITE);
    }
    CloseHandle(info.hProcess);
    return true;
}

struct Options {
    bool design_calls = false;
    Wait wait = Wait::plain;
    unsigned long cycles = 0;
    std::string menu;
    std::vector<std::string> games;
};

bool parse_options(int argc, char** argv, Options& options) {
    int at = 1;
    if (at < argc && std::string_view(argv[at]) == "--design-calls") {
        options.design_calls = true;
        options.wait = Wait::answering_messages;
        ++at;
        if (at < argc && std::string_view(argv[at]) == "--plain-wait") {
            options.wait = Wait::plain;
            ++at;
        }
    }
    if (argc - at < 3) {
        return false;
    }
    char* end = nullptr;
    options.cycles = std::strtoul(argv[at], &end, 10);
    if (*argv[at] == '\0' || *end != '\0') {
        return false;
    }
    options.menu = argv[at + 1];
    options.games.assign(argv + at + 2, argv + argc);
    return !options.design_calls || options.games.size() == handover::MODE_COUNT;
}

// The cycles with the design's calls around every child, after its start-up.
bool play_with_design_calls(const Options& options, const design_calls::Paths& paths) {
    bool all_started = true;
    for (unsigned long cycle = 0; cycle < options.cycles; ++cycle) {
        const std::size_t mode = cycle % options.games.size();
        design_calls::enter_base(paths);
        all_started = run(options.menu, options.wait) && all_started;
        design_calls::after_menu(paths);
        design_calls::enter_base(paths);
        design_calls::read_campaign(paths);
        all_started = run(options.games[mode], options.wait) && all_started;
        design_calls::after_game(paths, handover::CALL_TO_AFTER[mode]);
    }
    design_calls::enter_base(paths);
    all_started = run(options.menu, options.wait) && all_started;
    design_calls::after_menu(paths);
    return all_started;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        return 2;
    }
    if (options.design_calls) {
        design_calls::Paths paths;
        if (!design_calls::start_up(paths)) {
            return 2;
        }
        return play_with_design_calls(options, paths) ? 0 : 1;
    }
    bool all_started = true;
    for (unsigned long cycle = 0; cycle < options.cycles; ++cycle) {
        all_started = run(options.menu, options.wait) && all_started;
        all_started = run(options.games[cycle % options.games.size()], options.wait) && all_started;
    }
    all_started = run(options.menu, options.wait) && all_started;
    return all_started ? 0 : 1;
}
