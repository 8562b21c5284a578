// Start-up's order of calls, from the entry to the launch loop.
#include "platform.h"
#include "recording_platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string ROOT = "E:\\Games\\Rerazoz";
const std::string MENU_FILE = ROOT + "\\DATA\\VT_MENUSYSTEM.INI";
const std::string SETTINGS = ROOT + "\\DATA\\SETTING.HAL";

const std::string REGISTRY_READ = "open_install_key -> key\n"
                                  "read_install_string Target 256 -> \"" +
                                  ROOT +
                                  "\"\n"
                                  "close_install_key\n";
const std::string CALL_TO_START =
    "write_profile_string [MenuSystem] Call_to=\"Start\" " + MENU_FILE + "\n";
const std::string BACKDROP =
    "load_icon instance \"AppIcon\"\n"
    "load_arrow_cursor\n"
    "get_black_brush\n"
    "register_window_class style=3 class_extra=0 window_extra=0 instance=instance icon=icon "
    "cursor=cursor background=brush menu=null class=\"Rerazoz Version 0.9\" -> atom\n"
    "screen_width -> 1024\n"
    "screen_height -> 768\n"
    "create_window ex_style=0 class=\"Rerazoz Version 0.9\" name=\"Rerazoz Version 0.9\" "
    "style=0x80000000 x=0 y=0 width=1024 height=768 parent=null menu=null instance=instance "
    "param=null -> window\n"
    "show_window window 10\n"
    "update_window window\n";
// The launch loop's first step; with no menu program it is also its last.
// The menu program is missing in these tests: the loop reads the keys that no earlier run left
// and ends.
const std::string MENU_MISSING =
    "set_current_dir " + ROOT + "\\\n" + "start_process_and_wait \"mymenu\" -> not started\n" +
    "note_loop_fault menu_not_started mymenu\n" + "begin_profile_snapshot " + MENU_FILE + "\n" +
    "read_profile_string [MenuSystem] Restart default=\"\" size=239 " + MENU_FILE + " -> \"\"\n" +
    "read_profile_string [MenuSystem] Ends_in default=\"\" size=239 " + MENU_FILE + " -> \"\"\n" +
    "end_profile_snapshot\n";

int run_entry(const char* tail = "") {
    return launcher_entry(recording::INSTANCE, tail, 10);
}

class Startup : public testing::Test {
  protected:
    void SetUp() override {
        recording::reset();
        recording::script().registry_value = ROOT;
        recording::script().on_start = [this](const std::string& command_line) {
            return command_line != "mymenu" && setup_starts;
        };
    }
    bool setup_starts = true;
};

TEST_F(Startup, RunsTheSetUpInTheBaseDirectoryWhenTheSettingsFileIsMissing) {
    EXPECT_EQ(run_entry(), 0);
    EXPECT_EQ(recording::calls_text(),
              REGISTRY_READ + CALL_TO_START + BACKDROP + "file_opens_for_reading " + SETTINGS +
                  " -> no\n"
                  "set_current_dir " +
                  ROOT +
                  "\\\n"
                  "start_process_and_wait \"3d_Eriruvu_Vudozo\" -> started\n"
                  "set_current_dir " +
                  ROOT + "\\\n" + MENU_MISSING);
}

TEST_F(Startup, SkipsTheSetUpWhenTheSettingsFileOpens) {
    recording::script().readable_files = {SETTINGS};
    EXPECT_EQ(run_entry(), 0);
    EXPECT_EQ(recording::calls_text(), REGISTRY_READ + CALL_TO_START + BACKDROP +
                                           "file_opens_for_reading " + SETTINGS + " -> yes\n" +
                                           MENU_MISSING);
}

TEST_F(Startup, GoesOnToTheLoopWhenTheSetUpCannotStart) {
    setup_starts = false;
    EXPECT_EQ(run_entry(), 0);
    EXPECT_NE(
        recording::calls_text().find("start_process_and_wait \"3d_Eriruvu_Vudozo\" -> not started\n"
                                     "set_current_dir " +
                                     ROOT + "\\\n" + MENU_MISSING),
        std::string::npos)
        << recording::calls_text();
}

TEST_F(Startup, AlarmComesBeforeTheCurrentDirectoryAndTheFirstWrite) {
    recording::script().key_opens = false;
    recording::script().current_dir = "C:\\Here";
    recording::script().readable_files = {"C:\\Here\\DATA\\SETTING.HAL"};
    EXPECT_EQ(run_entry(), 0);
    const std::string log = recording::calls_text();
    EXPECT_EQ(log.rfind("open_install_key -> none\n"
                        "show_alarm_box \"No Registry- Pathes\" \"Menusystem-Alarm\"\n"
                        "get_current_dir -> C:\\Here\n"
                        "dir_open_to_other_users C:\\Here -> no\n"
                        "write_profile_string [MenuSystem] Call_to=\"Start\" "
                        "C:\\Here\\DATA\\VT_MENUSYSTEM.INI\n",
                        0),
              0u)
        << log;
    EXPECT_NE(log.find("set_current_dir C:\\Here\\\nstart_process_and_wait \"mymenu\""),
              std::string::npos);
}

// Without a root the launcher ends after the alarm: nothing written, no window, no child.
TEST_F(Startup, ACurrentDirectoryOpenToOtherUsersEndsTheLauncherAfterTheAlarm) {
    recording::script().key_opens = false;
    recording::script().current_dir = "/tmp";
    recording::script().dirs_open_to_others = {"/tmp"};
    EXPECT_EQ(run_entry(), 0);
    const std::string log = recording::calls_text();
    EXPECT_TRUE(log.starts_with("open_install_key -> none\nshow_alarm_box")) << log;
    EXPECT_TRUE(log.ends_with("dir_open_to_other_users /tmp -> yes\n"
                              "write_notice_line no install root: the current directory \"/tmp\" "
                              "can be written by other users, so no program is "
                              "started from it and no DATA is read in it; the launcher ends\n"))
        << log;
    EXPECT_TRUE(recording::profiles().empty());
}

TEST_F(Startup, ClassRegistrationFailureEndsBeforeAnyChildWithCallToWritten) {
    recording::script().class_registers = false;
    EXPECT_EQ(run_entry(), 0);
    const std::string log = recording::calls_text();
    EXPECT_EQ(log.find("start_process_and_wait"), std::string::npos) << log;
    EXPECT_EQ(log.find("create_window"), std::string::npos) << log;
    EXPECT_EQ(recording::profiles()[MENU_FILE]["MenuSystem"]["Call_to"], "Start");
}

TEST_F(Startup, WindowCreationFailureStillShowsUpdatesAndGoesOn) {
    recording::script().window_created = false;
    EXPECT_EQ(run_entry(), 0);
    const std::string log = recording::calls_text();
    EXPECT_NE(log.find("-> null\nshow_window null 10\nupdate_window null\nfile_opens_for_reading"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("start_process_and_wait \"mymenu\""), std::string::npos);
}

TEST_F(Startup, CommandLineArgumentsChangeNothing) {
    run_entry();
    const std::string without = recording::calls_text();
    SetUp();
    run_entry("-window /x \"quoted arg\"");
    EXPECT_EQ(recording::calls_text(), without);
}

TEST_F(Startup, FailedWritesAreIgnored) {
    recording::script().profile_writes_fail = true;
    EXPECT_EQ(run_entry(), 0);
    EXPECT_NE(recording::calls_text().find("start_process_and_wait \"3d_Eriruvu_Vudozo\""),
              std::string::npos);
}

TEST_F(Startup, TraceSaysWhereTheRootCameFromAndWhatRan) {
    recording::script().trace_on = true;
    run_entry();
    std::string trace;
    for (const std::string& line : recording::trace_lines()) {
        trace += line + "\n";
    }
    EXPECT_NE(trace.find("install root \"" + ROOT + "\" from the registry"), std::string::npos);
    EXPECT_NE(trace.find("wrote [MenuSystem] Call_to = \"Start\""), std::string::npos);
    // A path the launcher built is shown as the system names the file, never half in the
    // launcher's separators (the stand-in's system names files with '/').
    std::string settings = ROOT + "/DATA/SETTING.HAL";
    for (char& c : settings) {
        c = c == '\\' ? '/' : c;
    }
    EXPECT_NE(trace.find("graphics settings \"" + settings + "\" can't be opened"),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("start \"3d_Eriruvu_Vudozo\" in \"" + ROOT + "\\\""), std::string::npos);
    EXPECT_NE(trace.find("not started: \"mymenu\""), std::string::npos) << trace;
}

TEST_F(Startup, NoTraceUnlessAskedFor) {
    run_entry();
    EXPECT_TRUE(recording::trace_lines().empty());
}

} // namespace
