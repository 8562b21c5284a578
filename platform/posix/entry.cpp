// The Linux program entry: hands the launcher what WinMain would get on Windows.
#include "platform.h"
#include "session_frame.h"

#include <string>

namespace {

// SW_SHOWDEFAULT: the process that starts the launcher decides how its window is shown.
constexpr int SHOW_DEFAULT = 10;

} // namespace

int main(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            tail += ' ';
        }
        tail += argv[i];
    }
    return platform::posix::run_in_session_frame(
        [&tail] { return launcher_entry(nullptr, tail.c_str(), SHOW_DEFAULT); });
}
