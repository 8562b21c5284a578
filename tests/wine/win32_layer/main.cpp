// The test program of the Windows layer. Started with a --child-... argument it plays the
// child program of the process tests instead of running the tests.
#include "message_sender.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// --child-exit N: ends with status N.
// --child-report FILE: writes its current directory and RRZ_CHILD_PROBE to FILE.
// --child-sleep MS: waits, then ends with 0.
// --child-spawn-sleeper MS: starts a copy of itself that sleeps MS, and ends at once.
// --child-send, --child-close, --child-post: a window's messages (message_sender.h).
int run_child(int argc, char** argv) {
    const std::string_view mode = argv[1];
    const char* arg = argc > 2 ? argv[2] : "0";
    if (mode == "--child-exit") {
        return static_cast<int>(std::strtoul(arg, nullptr, 10));
    }
    if (mode == "--child-report") {
        char dir[MAX_PATH + 1] = {};
        GetCurrentDirectoryA(sizeof dir, dir);
        char probe[256] = {};
        GetEnvironmentVariableA("RRZ_CHILD_PROBE", probe, sizeof probe);
        write_bytes(arg, std::string(dir) + "\n" + probe + "\n");
        return 0;
    }
    if (mode == "--child-sleep") {
        Sleep(std::strtoul(arg, nullptr, 10));
        return 0;
    }
    if (mode == "--child-spawn-sleeper") {
        std::string line = quoted(own_program_path());
        line += " --child-sleep ";
        line += arg;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &info)) {
            return 1;
        }
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        return 0;
    }
    if (argc > 2) {
        return run_message_sender(mode, argc - 2, argv + 2);
    }
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]).starts_with("--child-")) {
        return run_child(argc, argv);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
