// The floor of the Windows build's hand-over under Wine: a Windows program that starts the same
// children as rerazoz.exe, in the same order and number and with the same command lines, each
// with CreateProcessA in the current directory, waits for it with WaitForSingleObject, and
// does nothing else. No window, no profile read or write, no change of directory: what
// remains between one child's end and the next one's start is the cost of ending, waiting for
// and starting a Windows process under that Wine.
//
//   rrz-bench-windows-floor CYCLES MENU_COMMAND GAME_COMMAND...
//
// The cycles as in rrz-bench-baseline: the menu command, then game command k modulo their
// number, and one last menu run. Exits 0 when every child started, 1 otherwise, 2 on bad
// arguments. A GUI program, as the launcher is, so Wine opens no console for it.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Starts `command` as the launcher does (no application name, no inherited handles, the
// caller's environment and directory) and waits for it to end.
bool run(const std::string& command) {
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                          nullptr, nullptr, &startup, &info)) {
        return false;
    }
    ::CloseHandle(info.hThread);
    ::WaitForSingleObject(info.hProcess, INFINITE);
    ::CloseHandle(info.hProcess);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        return 2;
    }
    char* end = nullptr;
    const unsigned long cycles = std::strtoul(argv[1], &end, 10);
    if (*argv[1] == '\0' || *end != '\0') {
        return 2;
    }
    const std::string menu = argv[2];
    const std::vector<std::string> games(argv + 3, argv + argc);
    bool all_started = true;
    for (unsigned long cycle = 0; cycle < cycles; ++cycle) {
        all_started = run(menu) && all_started;
        all_started = run(games[cycle % games.size()]) && all_started;
    }
    all_started = run(menu) && all_started;
    return all_started ? 0 : 1;
}
