// The faults of a session that could not play, noted where they happen: which one the box at
// the session's end names, and what standard error says when there is no display for it.
#include "fault_texts.h"
#include "platform.h"
#include "player_box.h"
#include "scratch_dir.h"
#include "session_faults.h"
#include "store_lookup.h"
#include "windows_image.h"
#include "wine_route.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace platform::posix;

const std::string ROOT_BOX = "Rerazoz: the game's folder can't be opened";
const std::string DATA_BOX = "Rerazoz: the game's DATA folder can't be written";
const std::string DAMAGED_BOX = "Rerazoz: a game program is damaged";
const std::string UNREADABLE_BOX = "Rerazoz: a game program can't be read";
const std::string MENU_BOX = "Rerazoz: the menu program can't be started";
const std::string SETUP_BOX = "Rerazoz: the graphics set-up can't be started";
const std::string SPINNING_BOX = "Rerazoz: the game keeps ending at once";

std::vector<std::string> english(const std::vector<PlayerText>& lines) {
    std::vector<std::string> words;
    for (const PlayerText& line : lines) {
        words.push_back(line.english);
    }
    return words;
}

class SessionFaults : public testing::Test {
  protected:
    void SetUp() override {
        forget_session_faults();
        forget_shown_box();
        forget_store_lookup();
    }
    void TearDown() override { SetUp(); }

    // What the session's end writes on standard error without a display, and whether it
    // showed a box.
    std::string told_at_the_end() {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(tell_session_faults()) << "no display, no box";
        return testing::internal::GetCapturedStderr();
    }
    // A key found in a registry file, as a search leaves it before its root is entered.
    void key_from(const std::string& file) {
        forget_store_lookup();
        note_key_found_in(StoreKind::registry_file, file);
    }

    EnvGuard no_display_{"DISPLAY", std::nullopt};
    EnvGuard no_trace_{"RERAZOZ_TRACE", std::nullopt};
    CurrentDirGuard restore_;
    ScratchDir dir_;
};

// The box names the cause: a fault further down the list follows from one above it.
TEST_F(SessionFaults, TheBoxNamesTheMostFundamentalFaultWhateverTheOrder) {
    struct Case {
        std::vector<SessionFault> noted;
        std::string box;
    };
    using F = SessionFault;
    const Case cases[] = {
        {{}, ""},
        {{F::spinning_loop}, SPINNING_BOX},
        {{F::spinning_loop, F::menu_not_started}, MENU_BOX},
        {{F::menu_not_started, F::damaged_program}, DAMAGED_BOX},
        {{F::spinning_loop, F::menu_not_started, F::data_folder, F::install_root}, ROOT_BOX},
        {{F::spinning_loop, F::setup_not_started}, SETUP_BOX},
        {{F::setup_not_started, F::damaged_program}, DAMAGED_BOX},
        {{F::data_folder, F::menu_not_started}, DATA_BOX},
    };
    const std::string titles[] = {ROOT_BOX, DATA_BOX,  DAMAGED_BOX,
                                  MENU_BOX, SETUP_BOX, SPINNING_BOX};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.empty() ? "none" : c.box);
        forget_session_faults();
        for (const SessionFault fault : c.noted) {
            EXPECT_TRUE(note_session_fault(fault, titles[static_cast<int>(fault)],
                                           {std::string("a line")}, ""));
        }
        EXPECT_EQ(session_box().title.english, c.box);
    }
    // Only the first fault of a kind is kept.
    EXPECT_FALSE(note_session_fault(SessionFault::data_folder, std::string("another"), {}, ""));
    EXPECT_EQ(session_box().title.english, DATA_BOX);
}

TEST_F(SessionFaults, AnInstallRootThatCantBeEnteredNamesItsStore) {
    EXPECT_FALSE(platform::set_current_dir(dir_ / "nowhere\\")) << "no store: the alarm said it";
    EXPECT_EQ(session_box().title.english, "");
    key_from("/home/p/.config/rerazoz/rerazoz.reg");
    EXPECT_FALSE(platform::set_current_dir(dir_ / "nowhere\\"));
    EXPECT_EQ(session_box().title.english, ROOT_BOX);
    // The launch loop's own notice tells it where it happens.
    EXPECT_EQ(told_at_the_end(), "");
    EXPECT_TRUE(platform::set_current_dir(dir_.path() + "\\"));
}

TEST_F(SessionFaults, TheMenuSystemFileThatCantBeWritten) {
    struct Case {
        const char* what;
        std::string file;
        std::string notice; // "" when no fault is noted
    };
    write_file(dir_ / "DATA/VT_MENUSYSTEM.INI", "[MenuSystem]\r\n", 0444);
    const Case cases[] = {
        {"DATA missing", dir_ / "gone/DATA/VT_MENUSYSTEM.INI",
         "rerazoz: The game's DATA folder \"" + dir_ / "gone/DATA" +
             "\" is missing, so VT_MENUSYSTEM.INI can't be written there\n"},
        {"the file read-only", dir_ / "DATA/VT_MENUSYSTEM.INI",
         "rerazoz: The game's DATA folder \"" + dir_ / "DATA" +
             "\" holds VT_MENUSYSTEM.INI read-only, so VT_MENUSYSTEM.INI can't be written there\n"},
        // A value the file can't hold is no fault of the folder's.
        {"a value refused", dir_ / "ok/VT_MENUSYSTEM.INI", ""},
    };
    std::filesystem::create_directories(dir_ / "ok");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forget_session_faults();
        EXPECT_FALSE(platform::write_profile_string("MenuSystem", "Call_to", "two\nlines", c.file));
        EXPECT_EQ(session_box().title.english, c.notice.empty() ? "" : DATA_BOX);
        EXPECT_EQ(told_at_the_end(), c.notice);
    }
}

TEST_F(SessionFaults, ADamagedProgramAndAMenuThatCantBeFound) {
    std::filesystem::current_path(dir_.path());
    EnvGuard path("PATH", dir_ / "bin:" + dir_ / "more");
    int status = 0;
    EXPECT_FALSE(platform::start_process_and_wait("mymenu", status));
    platform::note_loop_fault(platform::LoopFault::menu_not_started, "mymenu");
    EXPECT_EQ(session_box().title.english, MENU_BOX);
    EXPECT_EQ(told_at_the_end(), "rerazoz: The menu program \"mymenu\" was not found in the "
                                 "game's folder \"" +
                                     dir_.path() +
                                     "\", nor along PATH: " + dir_ / "bin:" + dir_ / "more\n");

    forget_session_faults();
    // Cut off after its DOS header, which points past the file's end.
    write_file(dir_ / "MYMENU.EXE", windows_image().substr(0, 0x40), 0644);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::start_process_and_wait("mymenu", status));
    platform::note_loop_fault(platform::LoopFault::menu_not_started, "mymenu");
    const std::string at_the_failure = testing::internal::GetCapturedStderr();
    EXPECT_NE(at_the_failure.find("\"" + dir_ / "MYMENU.EXE" + "\" can't be started"),
              std::string::npos)
        << at_the_failure;
    EXPECT_EQ(session_box().title.english, DAMAGED_BOX);
    EXPECT_EQ(told_at_the_end(), "rerazoz: The menu program \"" + dir_ / "MYMENU.EXE" +
                                     "\" was found but can't be started; looked for in \"" +
                                     dir_.path() +
                                     "\", then along PATH: " + dir_ / "bin:" + dir_ / "more\n");
}

// What a failed copy left in the place of a Windows program gets the damaged program's box,
// which asks about the copy; a cut-off Windows program's says it is damaged.
TEST_F(SessionFaults, AFailedCopyAndADamagedProgramSayWhatTheyAre) {
    std::filesystem::current_path(dir_.path());
    EnvGuard path("PATH", dir_ / "bin");
    struct Case {
        std::string bytes;
        std::string line;
    };
    const Case cases[] = {
        {"", "is an empty file, as a failed copy leaves it."},
        {"Rerazoz\r\n", "holds no program, as a failed copy leaves it."},
        {windows_image().substr(0, 0x60), "is damaged: it is cut off or broken."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        forget_session_faults();
        write_file(dir_ / "MYMENU.EXE", c.bytes, 0755);
        int status = 0;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(platform::start_process_and_wait("mymenu", status));
        platform::note_loop_fault(platform::LoopFault::menu_not_started, "mymenu");
        testing::internal::GetCapturedStderr();
        const BoxText box = session_box();
        EXPECT_EQ(box.title.english, DAMAGED_BOX);
        EXPECT_EQ(english(box.lines),
                  (std::vector<std::string>{
                      "The game's program \"" + dir_ / "MYMENU.EXE" + "\" " + c.line,
                      "Copy it again from the game's disc, or install the game again."}));
    }
}

// A program named as a Windows program that the player can't read ends the search as a damaged
// one does, and its box says what to mend: the access, not the copy.
TEST_F(SessionFaults, AnUnreadableProgramGetsItsOwnBox) {
    write_file(dir_ / "MYMENU.EXE", windows_image(), 0000);
    testing::internal::CaptureStderr();
    report_unreadable_program(dir_ / "MYMENU.EXE");
    platform::note_loop_fault(platform::LoopFault::menu_not_started, "mymenu");
    testing::internal::GetCapturedStderr();
    const BoxText box = session_box();
    EXPECT_EQ(box.title.english, UNREADABLE_BOX);
    EXPECT_EQ(english(box.lines),
              (std::vector<std::string>{
                  "You may not read the game's program \"" + dir_ / "MYMENU.EXE" + "\".",
                  "Allow it, for example with:", "sudo chmod -R a+rX " + dir_.path()}));
}

// The search path, however long, is whole in the notice, for the log; the box names the game's
// folder and no search path.
TEST_F(SessionFaults, TheSearchPathIsInTheNoticeAndNotInTheBox) {
    std::vector<std::string> dirs{"/x"};
    while (dirs.size() < 30) {
        dirs.push_back("/opt/caf\xC3\xA9");
    }
    note_menu_not_started("mymenu", "", "/g", dirs);
    std::string path;
    for (const std::string& dir : dirs) {
        path += (path.empty() ? "" : ":") + dir;
    }
    EXPECT_EQ(english(session_box().lines),
              (std::vector<std::string>{
                  "The game's menu program (mymenu) is not in the game's folder \"/g\".",
                  "Install the game again, or check that the launcher names the folder the game is "
                  "in (man 6 rerazoz)."}));
    EXPECT_NE(told_at_the_end().find("nor along PATH: " + path + "\n"), std::string::npos);
}

TEST_F(SessionFaults, TheGuardNamesThePrograms) {
    std::filesystem::current_path(dir_.path());
    platform::note_loop_fault(platform::LoopFault::spinning, "mymenu and gameProject.exe");
    EXPECT_EQ(session_box().title.english, SPINNING_BOX);
    EXPECT_EQ(english(session_box().lines),
              (std::vector<std::string>{"The game's menu and the game kept ending at once, so the "
                                        "launcher stopped starting them.",
                                        "To see why, start it by hand in a terminal:",
                                        "cd " + dir_.path() + " && mymenu"}));
    EXPECT_EQ(told_at_the_end(), "") << "the loop's own notice said it";
}

// A session that noted nothing says nothing more.
TEST_F(SessionFaults, NoBoxWhenNothingWasNoted) {
    EXPECT_EQ(told_at_the_end(), "");
    EXPECT_FALSE(player_box_shown());
}

} // namespace
