// The Linux program entry: hands the launcher what WinMain would get on Windows.
#include "platform.h"
#include "standard_streams.h"

#include <csignal>
#include <string>

namespace {

// SW_SHOWDEFAULT: the process that starts the launcher decides how its window is shown.
constexpr int SHOW_DEFAULT = 10;

} // namespace

int main(int argc, char** argv) {
    // Before any descriptor is opened, so that none can take the number of a closed stream.
    platform::posix::fill_closed_standard_streams();
    // A write to standard error or to the display whose reader has gone then fails with EPIPE,
    // which the writers ignore, instead of ending the launcher in the middle of a session.
    // Children start with every signal at its default (see process.cpp).
    std::signal(SIGPIPE, SIG_IGN);
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            tail += ' ';
        }
        tail += argv[i];
    }
    return launcher_entry(nullptr, tail.c_str(), SHOW_DEFAULT);
}
