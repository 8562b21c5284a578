// The graphics set-up entry: the launcher's install root, then the set-up program in the base
// directory, and nothing else.
#include "launcher/setup_program.h"
#include "recording_platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string ROOT = "E:\\Games\\Rerazoz";

// Stands below ROOT because it is built from it: strings at namespace scope in one file are
// initialised in order of definition.
const std::string REGISTRY_READ = "open_install_key -> key\n"
                                  "read_install_string Target 256 -> \"" +
                                  ROOT +
                                  "\"\n"
                                  "close_install_key\n";
// The base directory is ROOT plus one backslash, here E:\Games\Rerazoz\, and it is entered both
// before and after the run.
const std::string SETUP_RUN = "set_current_dir " + ROOT +
                              "\\\n"
                              "start_process_and_wait \"3d_Eriruvu_Vudozo\" -> started\n"
                              "set_current_dir " +
                              ROOT + "\\\n";

class GraphicsSetup : public testing::Test {
  protected:
    // Also called by hand inside a test to start a second pass, so the count goes back to zero
    // here along with the recorder.
    void SetUp() override {
        recording::reset();
        starts = 0;
        recording::script().registry_value = ROOT;
        // Counts every attempt, failed ones too, and lets only the exact set-up command line
        // start.
        recording::script().on_start = [this](const std::string& command_line) {
            ++starts;
            return command_line == "3d_Eriruvu_Vudozo" && setup_starts;
        };
    }
    int starts = 0;
    // Read at the moment of a start, so a test can still change it after SetUp has installed the
    // callback.
    bool setup_starts = true;
};

// Whether or not the graphics settings file opens: it is never even looked at, no profile file
// is written and no window is made.
TEST_F(GraphicsSetup, RunsTheSetUpOnceInTheBaseDirectoryWithTheSettingsFilePresentOrNot) {
    for (const bool settings_present : {false, true}) {
        SCOPED_TRACE(settings_present);
        // Without this the second pass would compare against the calls and starts of both passes.
        SetUp();
        if (settings_present) {
            recording::script().readable_files = {ROOT + "\\DATA\\SETTING.HAL"};
        }
        EXPECT_EQ(graphics_setup_entry(), 0);
        // Comparing the whole log, not searching it, is what rules out any extra recorded call.
        EXPECT_EQ(recording::calls_text(), REGISTRY_READ + SETUP_RUN);
        EXPECT_EQ(starts, 1);
        EXPECT_TRUE(recording::profiles().empty());
    }
}

TEST_F(GraphicsSetup, WithoutTheInstallKeyShowsTheLaunchersAlarmAndTakesTheCurrentDirectory) {
    recording::script().key_opens = false;
    recording::script().current_dir = "C:\\Here";
    EXPECT_EQ(graphics_setup_entry(), 0);
    // With no key opened there is none to close. The check for other users comes before the
    // directory is entered or anything is started.
    EXPECT_EQ(recording::calls_text(),
              "open_install_key -> none\n"
              "show_alarm_box \"No Registry- Pathes\" \"Menusystem-Alarm\"\n"
              "get_current_dir -> C:\\Here\n"
              "dir_open_to_other_users C:\\Here -> no\n"
              "set_current_dir C:\\Here\\\n"
              "start_process_and_wait \"3d_Eriruvu_Vudozo\" -> started\n"
              "set_current_dir C:\\Here\\\n");
}

TEST_F(GraphicsSetup, RunsNothingFromACurrentDirectoryOpenToOtherUsers) {
    recording::script().key_opens = false;
    recording::script().current_dir = "/tmp";
    recording::script().dirs_open_to_others = {"/tmp"};
    EXPECT_EQ(graphics_setup_entry(), 0);
    EXPECT_EQ(starts, 0);
    // The refusal comes before the directory is even entered, and the entry still returns 0.
    EXPECT_EQ(recording::calls_text().find("set_current_dir"), std::string::npos);
}

// The launcher would go on to its menu; the set-up entry says that its one program did not run,
// where it looked, notes it for the player's box, and ends.
TEST_F(GraphicsSetup, TellsThePlayerWhenTheSetUpDoesNotStart) {
    setup_starts = false;
    EXPECT_EQ(graphics_setup_entry(), 0);
    // One failed attempt is counted and there is no second try.
    EXPECT_EQ(starts, 1);
    // The base directory is entered again even after a failed start, and only then is the failure
    // told. The notice names the root without the trailing backslash.
    EXPECT_EQ(recording::calls_text(),
              REGISTRY_READ + "set_current_dir " + ROOT +
                  "\\\n"
                  "start_process_and_wait \"3d_Eriruvu_Vudozo\" -> not started\n"
                  "set_current_dir " +
                  ROOT +
                  "\\\n"
                  "write_notice_line the graphics set-up \"3d_Eriruvu_Vudozo\" did not start "
                  "(looked for in the install root \"" +
                  ROOT +
                  "\" and along PATH)\n"
                  "note_loop_fault setup_not_started 3d_Eriruvu_Vudozo\n");
}

TEST_F(GraphicsSetup, TraceSaysItWasAskedFor) {
    recording::script().trace_on = true;
    graphics_setup_entry();
    std::string trace;
    for (const std::string& line : recording::trace_lines()) {
        trace += line + "\n";
    }
    EXPECT_NE(trace.find("graphics set-up asked for"), std::string::npos) << trace;
    // The trace gives the directory with its trailing backslash, unlike the failure notice.
    EXPECT_NE(trace.find("start \"3d_Eriruvu_Vudozo\" in \"" + ROOT + "\\\""), std::string::npos)
        << trace;
}

} // namespace
