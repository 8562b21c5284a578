// The backdrop window against the recording platform: which calls, in which order, with
// which values, and what start-up does when a call fails.
#include "platform.h"
#include "recording_platform.h"
#include "window/backdrop_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr int SHOW_DEFAULT = 10;

std::string class_line(const char* result) {
    return "register_window_class style=3 class_extra=0 window_extra=0 instance=instance "
           "icon=icon cursor=cursor background=brush menu=null class=\"Rerazoz Version 0.9\" -> " +
           std::string(result) + "\n";
}

std::string window_line(int width, int height, const char* result) {
    return "create_window ex_style=0 class=\"Rerazoz Version 0.9\" name=\"Rerazoz Version 0.9\" "
           "style=0x80000000 x=0 y=0 width=" +
           std::to_string(width) + " height=" + std::to_string(height) +
           " parent=null menu=null instance=instance param=null -> " + result + "\n";
}

const std::string CLASS_RESOURCES = "load_icon instance \"AppIcon\"\n"
                                    "load_arrow_cursor\n"
                                    "get_black_brush\n";

class Backdrop : public testing::Test {
  protected:
    void SetUp() override { recording::reset(); }
};

TEST_F(Backdrop, CallsInOrderWithTheTabledValues) {
    struct Case {
        int width;
        int height;
        int show_command;
    };
    // Odd sizes and show commands catch a swapped or a hard-coded value.
    const Case cases[] = {{1024, 768, SHOW_DEFAULT}, {600, 3840, 3}, {0, 0, 0}, {-1, 70000, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " show " << c.show_command);
        recording::reset();
        recording::script().width = c.width;
        recording::script().height = c.height;

        EXPECT_EQ(create_backdrop_window(recording::INSTANCE, c.show_command), 1);
        EXPECT_EQ(recording::calls_text(),
                  CLASS_RESOURCES + class_line("atom") + "screen_width -> " +
                      std::to_string(c.width) + "\nscreen_height -> " + std::to_string(c.height) +
                      "\n" + window_line(c.width, c.height, "window") + "show_window window " +
                      std::to_string(c.show_command) + "\nupdate_window window\n");
        EXPECT_EQ(recording::registered_window_proc(), &backdrop_window_proc);
        EXPECT_EQ(backdrop_instance(), recording::INSTANCE);
        EXPECT_EQ(backdrop_window(), recording::WINDOW);
    }
}

TEST_F(Backdrop, ClassRegistrationFailureCreatesNothing) {
    recording::script().class_registers = false;
    EXPECT_EQ(create_backdrop_window(recording::INSTANCE, SHOW_DEFAULT), 0);
    // Nothing after the registration: no screen size, no window, no show, no update.
    EXPECT_EQ(recording::calls_text(), CLASS_RESOURCES + class_line("0"));
    // The instance was stored before anything else was tried.
    EXPECT_EQ(backdrop_instance(), recording::INSTANCE);
}

TEST_F(Backdrop, WindowCreationFailureStillShowsAndUpdatesTheNullWindow) {
    recording::script().window_created = false;
    EXPECT_EQ(create_backdrop_window(recording::INSTANCE, SHOW_DEFAULT), 1);
    EXPECT_EQ(recording::calls_text(), CLASS_RESOURCES + class_line("atom") +
                                           "screen_width -> 1024\nscreen_height -> 768\n" +
                                           window_line(1024, 768, "null") +
                                           "show_window null 10\nupdate_window null\n");
    EXPECT_EQ(backdrop_window(), nullptr);
}

TEST_F(Backdrop, WindowProcedureHandsEveryMessageOnUnchanged) {
    struct Case {
        unsigned message;
        std::uintptr_t word;
        std::intptr_t along;
    };
    const Case cases[] = {
        {0x0001, 0, 0},             // WM_CREATE
        {0x000F, 5, -5},            // WM_PAINT
        {0x0010, 0, 0},             // WM_CLOSE
        {0x0100, 0x1B, 0x00010001}, // WM_KEYDOWN, Escape
        {0xFFFFFFFFu, std::numeric_limits<std::uintptr_t>::max(),
         std::numeric_limits<std::intptr_t>::min()},
    };
    for (const Case& c : cases) {
        recording::reset();
        const std::intptr_t result =
            backdrop_window_proc(recording::WINDOW, c.message, c.word, c.along);
        // The stand-in answers message + 1000, so a result that was not passed back shows.
        EXPECT_EQ(result, static_cast<std::intptr_t>(c.message) + 1000);
        EXPECT_EQ(recording::calls_text(),
                  "default_window_proc window " + std::to_string(c.message) + " " +
                      std::to_string(c.word) + " " + std::to_string(c.along) + "\n");
    }
}

// Through the entry: where the backdrop's calls sit among start-up's.
class BackdropInStartup : public testing::Test {
  protected:
    void SetUp() override {
        recording::reset();
        recording::script().registry_value = "E:\\Rzz";
        // No menu program: the launch loop ends after its first start.
        recording::script().on_start = [](const std::string&) { return false; };
    }
    static constexpr const char* MENU_FILE = "E:\\Rzz\\DATA\\VT_MENUSYSTEM.INI";
    const std::string call_to_start =
        "write_profile_string [MenuSystem] Call_to=\"Start\" " + std::string(MENU_FILE) + "\n";
};

TEST_F(BackdropInStartup, ClassFailureEndsRightAfterRegistrationWithCallToWritten) {
    recording::script().class_registers = false;
    EXPECT_EQ(launcher_entry(recording::INSTANCE, "", SHOW_DEFAULT), 0);
    const std::string log = recording::calls_text();
    // "Call_to" = "Start" comes first, and the failed registration is the very last call.
    const std::string tail = call_to_start + CLASS_RESOURCES + class_line("0");
    ASSERT_GE(log.size(), tail.size()) << log;
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << log;
    EXPECT_EQ(recording::profiles()[MENU_FILE]["MenuSystem"]["Call_to"], "Start");
}

TEST_F(BackdropInStartup, WindowFailureGoesOnToTheSettingsTestAndTheMenu) {
    recording::script().window_created = false;
    EXPECT_EQ(launcher_entry(recording::INSTANCE, "", SHOW_DEFAULT), 0);
    const std::string log = recording::calls_text();
    const std::string expected = call_to_start + CLASS_RESOURCES + class_line("atom") +
                                 "screen_width -> 1024\nscreen_height -> 768\n" +
                                 window_line(1024, 768, "null") +
                                 "show_window null 10\nupdate_window null\n"
                                 "file_opens_for_reading E:\\Rzz\\DATA\\SETTING.HAL -> no\n";
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_NE(log.find("start_process_and_wait \"mymenu\""), std::string::npos) << log;
}

} // namespace
