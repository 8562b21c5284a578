// The box that tells the player a Windows program needs Wine: shown where a display exists,
// once in a run however often a start fails for want of Wine.
// gtest first: Xlib's headers define macros (None, Bool) that gtest's would trip over.
#include <gtest/gtest.h>

#include "platform.h"
#include "player_box.h"
#include "scratch_dir.h"
#include "windows_image.h"
#include "x11_queries.h"

#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

namespace {

using namespace inspect;
using namespace std::chrono_literals;

constexpr const char* CAPTION = "Rerazoz: Wine is needed";

class MissingWine : public X11Test {
  protected:
    void SetUp() override {
        write_file(dir_ / "MYMENU.EXE", windows_image(), 0644);
        write_file(dir_ / "GAMEPROJECT.EXE", windows_image(), 0644);
        std::filesystem::current_path(dir_.path());
        platform::posix::forget_shown_box();
    }
    // Starts `command_line` on a thread of its own; the start blocks while a box is up.
    std::future<bool> start(const std::string& command_line) {
        return std::async(std::launch::async, [command_line] {
            int status = 0;
            return platform::start_process_and_wait(command_line, status);
        });
    }
    static void press_return(Window box) {
        XEvent event{};
        event.xkey.type = KeyPress;
        event.xkey.window = box;
        event.xkey.root = DefaultRootWindow(g_x);
        event.xkey.same_screen = True;
        event.xkey.keycode = XKeysymToKeycode(g_x, XK_Return);
        XSendEvent(g_x, box, False, KeyPressMask, &event);
        XFlush(g_x);
    }
    // A start that does not come back has a box up that no one will dismiss.
    static void expect_back_within(std::future<bool>& started, std::chrono::seconds time) {
        if (started.wait_for(time) != std::future_status::ready) {
            ADD_FAILURE() << "the start is still waiting for a box";
            std::fflush(stdout);
            std::abort();
        }
        EXPECT_FALSE(started.get()) << "a Windows program without Wine is not started";
    }

    CurrentDirGuard restore_;
    ScratchDir dir_;
    EnvGuard wine_{"RERAZOZ_WINE", dir_ / "no-wine-here"};
};

TEST_F(MissingWine, BoxOnceInARun) {
    std::future<bool> first = start("mymenu");
    const Window box = wait_for_window(CAPTION);
    ASSERT_NE(box, 0u);
    EXPECT_EQ(first.wait_for(300ms), std::future_status::timeout) << "the box waits";
    press_return(box);
    expect_back_within(first, 5s);

    for (const char* command_line : {"mymenu", "gameProject.exe m1.scn"}) {
        SCOPED_TRACE(command_line);
        std::future<bool> again = start(command_line);
        expect_back_within(again, 5s);
    }
}

} // namespace
