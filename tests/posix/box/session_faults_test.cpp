// The faults of a session that could not play, noted where they happen: which one the box at
// the session's end names, and what standard error says when there is no display for it.
#include "fault_texts.h"
#include "platform.h"
#include "player_box.h"
#include "scratch_dir.h"
#include "session_faults.h"
#include "settings.h"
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
const std::string WINE_BOX = "Rerazoz: Wine could not run the game";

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
        {{F::spinning_loop, F::wine_failed}, WINE_BOX},
        {{F::wine_failed, F::data_folder}, DATA_BOX},
    };
    const std::string titles[] = {ROOT_BOX,  DATA_BOX, DAMAGED_BOX, MENU_BOX,
                                  SETUP_BOX, WINE_BOX, SPINNING_BOX};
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

// A Windows menu program whose start through Wine ended at once with an error of Wine's: the box
// gives Wine's last error lines, both mends with the prefix in effect quoted for a shell, and
// the notice at the end gives the last of Wine's lines. A program that ended at once on its own
// (no line of Wine's, a crash), or a native one, is left to the guard.
TEST_F(SessionFaults, AWineThatFailedAtOnceGetsItsBox) {
    // The game inside a prefix of its own, as a game installed with Wine is.
    const std::string prefix_dir = dir_ / "prefix";
    const std::string game = prefix_dir + "/drive_c/Game";
    std::filesystem::create_directories(game);
    std::filesystem::current_path(game);
    use_session_settings({});
    write_file(game + "/MYMENU.EXE", windows_image(), 0644);
    // Prefixes made already (a stand-in Wine makes none, and the launcher would make one).
    const std::string home_prefix = dir_ / ".wine";
    const std::string odd_prefix = dir_ / "it's a prefix";
    for (const std::string& made : {home_prefix, odd_prefix, prefix_dir}) {
        write_file(made + "/system.reg", "", 0644);
    }
    const std::string quoted_odd = "'" + dir_.path() + "/it'\\''s a prefix";
    struct Case {
        std::string what;
        std::string wine_says;
        int status;
        bool native;                  // a native mymenu beside MYMENU.EXE, which it comes before
        std::string prefix;           // WINEPREFIX
        std::vector<std::string> box; // empty: no box
    };
    const std::string err = "0024:err:module:import_dll Library KERNEL32.dll not found";
    const std::string load = "wine: could not load kernel32.dll, status c0000135";
    const std::string install =
        "If Wine's 32-bit part is missing, install it; on Debian and Ubuntu with:";
    const std::string apt = "sudo dpkg --add-architecture i386 && sudo apt update && sudo apt "
                            "install wine wine32:i386";
    const std::string aside =
        "If the Wine prefix is damaged, move it aside, and Wine makes a new one at the next start:";
    const std::string head = "Wine could not run the game's programs: \"" + game + "/MYMENU.EXE\"";
    const std::string ended = head + " ended within a second, with status 1.";
    const Case cases[] = {
        {"its error lines, not its other ones",
         "echo 'fixme:ver:x' >&2; echo '" + err + "' >&2; echo '" + load +
             "' >&2; echo 'fixme:after' >&2",
         1,
         false,
         home_prefix,
         {ended, "What Wine wrote last:", "  " + err, "  " + load, install, apt, aside,
          "mv " + home_prefix + " " + home_prefix + ".old"}},
        {"its loader's line, a prefix quoted for a shell",
         "echo 'one' >&2; echo '" + load + "' >&2",
         1,
         false,
         odd_prefix,
         {ended, "What Wine wrote last:", "  " + load, install, apt, aside,
          "mv " + quoted_odd + "' " + quoted_odd + ".old'"}},
        {"the game inside the prefix",
         "echo '" + err + "' >&2",
         1,
         false,
         prefix_dir,
         {ended, "What Wine wrote last:", "  " + err, install, apt, aside,
          "mv " + prefix_dir + " " + prefix_dir + ".old",
          "The game is installed in that prefix: install it again after the move."}},
        {"nothing of Wine's: the program's own end",
         "echo 'no data file' >&2",
         1,
         false,
         home_prefix,
         {}},
        {"the program crashed at once",
         "echo 'wine: Unhandled page fault on write access to 00000000 at address 004015C0' >&2; "
         "echo '0024:err:seh:start_debugger Couldn'\\''t start debugger' >&2",
         5,
         false,
         home_prefix,
         {}},
        {"status 0", "echo '" + err + "' >&2", 0, false, home_prefix, {}},
        {"a native menu", "", 1, true, home_prefix, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forget_session_faults();
        write_file(dir_ / "wine",
                   "#!/bin/sh\n" + c.wine_says + "\nexit " + std::to_string(c.status) + "\n", 0755);
        EnvGuard wine("RERAZOZ_WINE", dir_ / "wine");
        EnvGuard prefix("WINEPREFIX", c.prefix);
        std::filesystem::remove(game + "/mymenu");
        if (c.native) {
            write_file(game + "/mymenu", "#!/bin/sh\necho native >&2\nexit 1\n", 0755);
        }
        int status = 0;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(platform::start_process_and_wait("mymenu", status));
        platform::note_loop_fault(platform::LoopFault::menu_ended_at_once, "mymenu");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(english(session_box().lines), c.box);
        EXPECT_EQ(session_box().title.english, c.box.empty() ? "" : WINE_BOX);
    }
    // The notice, at the end, names the program and Wine's last line.
    forget_session_faults();
    std::filesystem::remove(game + "/mymenu");
    write_file(dir_ / "wine", "#!/bin/sh\necho '" + err + "' >&2\nexit 1\n", 0755);
    EnvGuard wine("RERAZOZ_WINE", dir_ / "wine");
    EnvGuard prefix("WINEPREFIX", home_prefix);
    int status = 0;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(platform::start_process_and_wait("mymenu", status));
    testing::internal::GetCapturedStderr();
    platform::note_loop_fault(platform::LoopFault::menu_ended_at_once, "gameProject.exe");
    EXPECT_EQ(session_box().title.english, "") << "another program's end";
    platform::note_loop_fault(platform::LoopFault::menu_ended_at_once, "mymenu");
    EXPECT_EQ(told_at_the_end(),
              "rerazoz: " + head +
                  " ended within a second, with status 1; Wine wrote last: " + err + "\n");
}

// A session that noted nothing says nothing more.
TEST_F(SessionFaults, NoBoxWhenNothingWasNoted) {
    EXPECT_EQ(told_at_the_end(), "");
    EXPECT_FALSE(player_box_shown());
}

} // namespace
