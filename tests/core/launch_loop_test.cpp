// The launch loop against scripted children that leave keys in the in-memory profiles.
#include "platform.h"
#include "recording_platform.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <deque>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// No trailing backslash here: the launcher is given ROOT as the registry value and adds its own,
// so BASE is the form that shows up in its "set_current_dir" calls.
const std::string ROOT = "E:\\R";
const std::string BASE = ROOT + "\\";
const std::string MENU_FILE = ROOT + "\\DATA\\VT_MENUSYSTEM.INI";
const std::string CAMPAIGN_FILE = ROOT + "\\DATA\\VT_CAMPAIGN.INI";

using Child = std::function<void()>;

// The search goes on one character past the start of the last match, so overlapping matches count
// too: "aa" is found twice in "aaa". An empty part would match at each position, the end included,
// giving the text's length plus one.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Writes as a child program would, not as the launcher. It serves inside scripted children and
// also before a run, to plant keys that an earlier run could have left.
void menu_key(const std::string& key, const std::string& value) {
    recording::child_writes(MENU_FILE, "MenuSystem", key, value);
}

// Returns a closure that writes only when the child is started, so the value is captured by copy.
// "Restart" is set to "NO" first because a "YES" left by an earlier child would win over
// "Ends_in".
Child menu_ends_in(const std::string& value) {
    return [value] {
        menu_key("Restart", "NO");
        menu_key("Ends_in", value);
    };
}

// Touches one key and leaves the others as they stand. A game scripted with this therefore keeps
// the "Restart" = "NO" that the menu before it wrote.
Child leaves(const std::string& key, const std::string& value) {
    return [key, value] { menu_key(key, value); };
}

// An empty lambda, not an empty Child: calling a std::function that holds nothing throws
// std::bad_function_call.
Child does_nothing() {
    return [] {};
}

// SetUp scripts the platform, run queues the children and enters the launcher, and each program
// start comes back through on_start, which records the command line and plays the next child. The
// tests then judge the recorded starts, the call log and the "Call_to" that is left.
class LaunchLoop : public testing::Test {
  protected:
    // May also be called in the middle of a test to begin again. It does not empty the queue of
    // children, since run replaces that as a whole.
    void SetUp() override {
        recording::reset();
        started.clear();
        missing_programs.clear();
        recording::script().registry_value = ROOT;
        // With the graphics settings file readable, start-up skips its set-up program, so the
        // first recorded start is the menu.
        recording::script().readable_files = {ROOT + "\\DATA\\SETTING.HAL"};
        // The command line is recorded before the check for a missing program, so refused starts
        // are counted as well.
        recording::script().on_start = [this](const std::string& command_line) {
            started.push_back(command_line);
            // The program name ends at the first space. "mymenu" has none: find gives npos and
            // substr takes the whole text. A missing program returns here without using up a
            // child, so the queue holds entries only for programs that do start.
            if (missing_programs.count(command_line.substr(0, command_line.find(' ')))) {
                return false;
            }
            // Past the script the menu ends the loop, so no test can run forever.
            Child child = children.empty() ? menu_ends_in("END") : children.front();
            // The child was copied out of the queue above, so popping its entry does not destroy
            // the closure that is about to run.
            if (!children.empty()) {
                children.pop_front();
            }
            // Runs inside the start call. Its keys are thus in place when the launcher gets
            // control back, as they would be after waiting for a real child to end.
            child();
            return true;
        };
    }

    // Plays one whole launcher run. The script is handed out in order, one child for each program
    // that starts, and the result is a copy of the command lines tried so far.
    std::vector<std::string> run(std::deque<Child> script) {
        children = std::move(script);
        EXPECT_EQ(launcher_entry(recording::INSTANCE, "", 10), 0);
        // Reads that share one reading of a file must never span a child or a write, and
        // every such bracket must be closed.
        const std::string log = recording::calls_text();
        EXPECT_EQ(log.find("inside a profile snapshot"), std::string::npos) << log;
        EXPECT_EQ(occurrences(log, "begin_profile_snapshot"),
                  occurrences(log, "end_profile_snapshot"))
            << log;
        return started;
    }

    // Start-up writes "Start" before the loop, so that value after a run means the loop itself
    // wrote nothing to the key.
    std::string call_to() { return recording::profiles()[MENU_FILE]["MenuSystem"]["Call_to"]; }

    // The call log from the first start of the menu program on.
    std::string loop_log() {
        // Two lines are searched for together because start-up may enter the base directory for
        // its own needs too. The pattern stops before the outcome, so a menu that was not started
        // matches as well. If there is no match, substr throws std::out_of_range and the test
        // fails.
        const std::string log = recording::calls_text();
        return log.substr(
            log.find("set_current_dir " + BASE + "\nstart_process_and_wait \"mymenu\""));
    }

    // The front entry belongs to the next program that starts, be it menu or game, so a script
    // must list them in the order the loop reaches them.
    std::deque<Child> children;
    // Full command lines in order, refused starts included.
    std::vector<std::string> started;
    // Compared with the first word of the command line, so "gameProject.exe" stands for the game
    // with whatever arguments.
    std::set<std::string> missing_programs;
};

// The exact log line for one string read with an empty default. A key that was never written is
// expected with the value "", since the default is what comes back.
std::string read_line(const std::string& key, const std::string& value,
                      const std::string& file = MENU_FILE, const char* section = "MenuSystem") {
    return "read_profile_string [" + std::string(section) + "] " + key + " default=\"\" size=239 " +
           file + " -> \"" + value + "\"\n";
}

// Follows each campaign key into the command line: "m1.scn" is passed as it is, "GItaly.CMP"
// becomes "-Italy", Nationality 1 becomes "-us" and Variation 2 becomes "-variationc". After the
// game only "Ends_in" is read, and "ok" leads to "DeBriefing" and back to the menu.
TEST_F(LaunchLoop, OneCampaignPassInOrder) {
    recording::child_writes(CAMPAIGN_FILE, "Campaign", "scn_filename", "m1.scn");
    recording::child_writes(CAMPAIGN_FILE, "Campaign", "CMP_File", "GItaly.CMP");
    recording::child_writes(CAMPAIGN_FILE, "Campaign", "Nationality", "1");
    recording::child_writes(CAMPAIGN_FILE, "Campaign", "Variation", "2");
    // Only two children are scripted. The third start, the second menu, finds the queue empty and
    // gets the child that ends in "END".
    run({menu_ends_in("Campaign"), leaves("Ends_in", "ok")});
    const std::string chdir = "set_current_dir " + BASE + "\n";
    const std::string menu_replies = "begin_profile_snapshot " + MENU_FILE + "\n";
    const std::string replies_read = "end_profile_snapshot\n";
    // Compares the log to its last line, so a stray read, a missing change of directory or a call
    // after the final menu replies would all fail here.
    EXPECT_EQ(loop_log(),
              chdir + "start_process_and_wait \"mymenu\" -> started\n" + menu_replies +
                  read_line("Restart", "NO") + read_line("Ends_in", "Campaign") + replies_read +
                  chdir + "begin_profile_snapshot " + CAMPAIGN_FILE + "\n" +
                  read_line("scn_filename", "m1.scn", CAMPAIGN_FILE, "Campaign") +
                  read_line("CMP_File", "GItaly.CMP", CAMPAIGN_FILE, "Campaign") +
                  "read_profile_int [Campaign] Nationality default=0 " + CAMPAIGN_FILE +
                  " -> 1\n"
                  "read_profile_int [Campaign] Variation default=0 " +
                  CAMPAIGN_FILE +
                  " -> 2\n"
                  "end_profile_snapshot\n"
                  "start_process_and_wait \"gameProject.exe m1.scn -Italy -us -variationc\" -> "
                  "started\n" +
                  read_line("Ends_in", "ok") + chdir +
                  "write_profile_string [MenuSystem] Call_to=\"DeBriefing\" " + MENU_FILE + "\n" +
                  chdir + "start_process_and_wait \"mymenu\" -> started\n" + menu_replies +
                  read_line("Restart", "NO") + read_line("Ends_in", "END") + replies_read);
}

// In demo mode a result other than OK does not end the loop: "Call_to" becomes "Exit" and the menu
// runs again. The outcome must be read first, then the directory entered, then the key written.
TEST_F(LaunchLoop, DemoModeReadsThenEntersTheBaseDirectoryThenWrites) {
    run({menu_ends_in("for_demo"), leaves("Ends_in", "crashed")});
    const std::string log = loop_log();
    EXPECT_NE(log.find(read_line("Ends_in", "crashed") + "set_current_dir " + BASE +
                       "\nwrite_profile_string [MenuSystem] Call_to=\"Exit\" " + MENU_FILE +
                       "\nset_current_dir " + BASE + "\nstart_process_and_wait \"mymenu\""),
              std::string::npos)
        << log;
}

// One trip round the loop: what the menu replies, what the game leaves, and what should follow.
// The null pointers carry meaning and must be tested before a std::string is made from them.
struct PassCase {
    const char* menu_ends_in;
    const char* game_ends_in; // null: the game writes nothing
    const char* game_command; // null: no game runs
    const char* call_to;      // after the loop
    // True when the loop goes back to the menu after the game. That second menu is unscripted and
    // ends the loop with "END".
    bool menu_runs_again;
};

class LoopPass : public LaunchLoop, public testing::WithParamInterface<PassCase> {};

TEST_P(LoopPass, ModeOutcomeAndCallTo) {
    const PassCase& c = GetParam();
    std::deque<Child> script = {menu_ends_in(c.menu_ends_in)};
    // An entry is queued even for a silent game. Without it the game would get the default menu
    // child, which would overwrite "Ends_in" with "END" instead of leaving the mode name there. If
    // no game runs, the entry stays unused.
    script.push_back(c.game_ends_in ? leaves("Ends_in", c.game_ends_in) : does_nothing());
    const std::vector<std::string> ran = run(script);

    std::vector<std::string> expected = {"mymenu"};
    if (c.game_command) {
        expected.push_back(c.game_command);
    }
    if (c.menu_runs_again) {
        expected.push_back("mymenu");
    }
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(call_to(), c.call_to);
}

// The three spaces are the separators round two empty parts, the scenario name and the campaign
// switch. With no campaign keys written, nationality and variation read as 0, giving "-german" and
// "-variationa".
constexpr const char* GAME = "gameProject.exe   -german -variationa";

// Modes and outcomes match in any case but must match whole: "OK ", " CAMPAIGN" and "CAMPAIGNS"
// all fail. The value written to "Call_to" has a fixed spelling of its own, so "FOR_DEMO" from the
// menu gives "For_Demo".
INSTANTIATE_TEST_SUITE_P(
    Modes, LoopPass,
    testing::Values(
        PassCase{"CAMPAIGN", "OK", GAME, "DeBriefing", true},
        PassCase{"instaction", "Ok", GAME, "INSTACTION", true},
        PassCase{"SingleScenario", "oK", GAME, "SINGLESCENARIO", true},
        PassCase{"MULTIPLAYER", "OK", "gameProject.exe   -german -variationa -multi", "MULTIPLAYER",
                 true},
        PassCase{"FOR_DEMO", "ok", "gameProject.exe   -german -variationa -Self", "For_Demo", true},
        // Outcomes other than OK end the first four modes, writing nothing.
        PassCase{"CAMPAIGN", "FAILED", GAME, "Start", false},
        PassCase{"MULTIPLAYER", "OK ", "gameProject.exe   -german -variationa -multi", "Start",
                 false},
        // A game that writes nothing leaves the mode name there: not OK.
        PassCase{"SINGLESCENARIO", nullptr, GAME, "Start", false},
        PassCase{"FOR_DEMO", nullptr, "gameProject.exe   -german -variationa -Self", "Exit", true},
        // Replies that are no game mode end the loop at once.
        PassCase{"OK", nullptr, nullptr, "Start", false},
        PassCase{"CAMPAIGNS", nullptr, nullptr, "Start", false},
        PassCase{" CAMPAIGN", nullptr, nullptr, "Start", false},
        PassCase{"", nullptr, nullptr, "Start", false}));

// The first two menus ask for a restart and never write "Ends_in"; the third sets "Restart" to
// "NO", and only then is "Ends_in" looked at.
TEST_F(LaunchLoop, RestartInAnyCaseRunsTheMenuAgainWithoutReadingEndsIn) {
    run({leaves("Restart", "yes"), leaves("Restart", "Yes"), menu_ends_in("QUIT")});
    EXPECT_EQ(started, (std::vector<std::string>{"mymenu", "mymenu", "mymenu"}));
    const std::string log = loop_log();
    const std::size_t only_read = log.find("] Ends_in");
    // First and last match being the same place means a single read of the key.
    EXPECT_EQ(only_read, log.rfind("] Ends_in"));
    // Searching back from the key name finds the start of its own log line, which ties that one
    // read to the value "QUIT".
    EXPECT_EQ(log.rfind(read_line("Ends_in", "QUIT")), log.rfind("read_profile_string", only_read));
    // The log here begins after start-up's write of "Call_to", so a write found in it would be the
    // loop's own.
    EXPECT_EQ(log.find("write_profile_string"), std::string::npos);
}

// Both replies are present at once. No game appears between the two menus, so the mode left in
// "Ends_in" was passed over.
TEST_F(LaunchLoop, RestartWinsOverAGameMode) {
    run({[] {
             menu_key("Restart", "YES");
             menu_key("Ends_in", "CAMPAIGN");
         },
         menu_ends_in("QUIT")});
    EXPECT_EQ(started, (std::vector<std::string>{"mymenu", "mymenu"}));
}

// A menu program that can't be started counts as one that ended at once: the loop reads
// "Restart" and "Ends_in" as earlier runs left them, and a stale key that would start it again
// for ever is ended by the spinning-loop guard.
struct StaleCase {
    const char* what;
    const char* restart; // left by an earlier run; null: none
    const char* ends_in;
    bool game_missing_too;
    std::vector<std::string> expected_starts;
    const char* call_to;
    bool ended_by_the_guard;
    std::string spinning_programs; // that the guard names
    // googletest finds this by argument-dependent lookup and prints the short text instead of the
    // bytes of the struct.
    friend void PrintTo(const StaleCase& c, std::ostream* out) { *out << c.what; }
};

class MissingMenu : public LaunchLoop, public testing::WithParamInterface<StaleCase> {};

TEST_P(MissingMenu, ReadsTheKeysEarlierRunsLeft) {
    const StaleCase& c = GetParam();
    recording::script().child_milliseconds = 5;
    if (c.restart) {
        menu_key("Restart", c.restart);
    }
    if (c.ends_in) {
        menu_key("Ends_in", c.ends_in);
    }
    missing_programs = {"mymenu"};
    if (c.game_missing_too) {
        missing_programs.insert("gameProject.exe");
    }
    // A game that runs writes its outcome.
    run(std::deque<Child>(30, leaves("Ends_in", "OK")));
    EXPECT_EQ(started, c.expected_starts);
    EXPECT_EQ(call_to(), c.call_to);
    const std::string log = loop_log();
    EXPECT_EQ(log.find("start_process_and_wait \"mymenu\" -> not started\n" +
                       std::string("note_loop_fault menu_not_started mymenu\n") +
                       ("begin_profile_snapshot " + MENU_FILE + "\n") +
                       read_line("Restart", c.restart ? c.restart : "")),
              log.find("start_process_and_wait"))
        << log;
    const std::string notice = "write_notice_line ending the launch loop";
    EXPECT_EQ(log.find(notice) != std::string::npos, c.ended_by_the_guard) << log;
    // However often the menu fails, only the first run is the player's news.
    EXPECT_EQ(occurrences(log, "note_loop_fault menu_not_started mymenu\n"), 1u) << log;
    EXPECT_EQ(occurrences(log, "note_loop_fault spinning " + c.spinning_programs + "\n"),
              c.ended_by_the_guard ? 1u : 0u)
        << log;
}

const std::vector<std::string> TEN_MENUS(10, "mymenu");
const std::string DEMO_GAME = "gameProject.exe   -german -variationa -Self";
// Five passes of two starts make the ten programs at which the guard steps in. DEMO_GAME has to be
// defined above this, as constants in one file are initialised from top to bottom.
const std::vector<std::string> FIVE_DEMO_PASSES = {"mymenu", DEMO_GAME, "mymenu", DEMO_GAME,
                                                   "mymenu", DEMO_GAME, "mymenu", DEMO_GAME,
                                                   "mymenu", DEMO_GAME};

INSTANTIATE_TEST_SUITE_P(
    StaleKeys, MissingMenu,
    testing::Values(StaleCase{"no keys", nullptr, nullptr, false, {"mymenu"}, "Start", false, ""},
                    StaleCase{"Restart YES", "YES", "CAMPAIGN", false, TEN_MENUS, "Start", true,
                              "mymenu"},
                    StaleCase{"a game mode",
                              "NO",
                              "Campaign",
                              false,
                              {"mymenu", GAME, "mymenu"},
                              "DeBriefing",
                              false,
                              ""},
                    StaleCase{"a game mode and no game",
                              nullptr,
                              "CAMPAIGN",
                              true,
                              {"mymenu", GAME},
                              "Start",
                              false,
                              ""},
                    StaleCase{"demo mode and no game", nullptr, "FOR_DEMO", true, FIVE_DEMO_PASSES,
                              "Exit", true, "mymenu and gameProject.exe"}),
    [](const testing::TestParamInfo<StaleCase>& info) {
        std::string name;
        for (const char c : std::string(info.param.what)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// Only the loop's first menu run tells the player that the menu can't be started: a menu that
// went missing after it had run once is not a session that could not play.
TEST_F(LaunchLoop, OnlyTheFirstMenuRunNotesAMenuThatCannotStart) {
    recording::script().on_start = [this](const std::string& command_line) {
        started.push_back(command_line);
        if (started.size() == 1) {
            menu_key("Restart", "YES");
            return true;
        }
        return false; // gone from the second run on; the guard ends the loop
    };
    recording::script().child_milliseconds = 5;
    run({});
    EXPECT_EQ(loop_log().find("note_loop_fault menu_not_started"), std::string::npos) << loop_log();
    EXPECT_NE(loop_log().find("note_loop_fault spinning mymenu\n"), std::string::npos);
}

// A first menu run that started and ended within the guard's five seconds is the platform's to
// judge (on Linux, a Wine that could not run the menu): told once, right after that run, and
// for no later run and no longer one.
TEST_F(LaunchLoop, AFirstMenuRunThatEndedAtOnceIsNotedOnce) {
    struct Case {
        std::uint64_t child_milliseconds;
        bool noted;
    };
    for (const Case& c : {Case{5, true}, Case{4999, true}, Case{5000, false}}) {
        SCOPED_TRACE(c.child_milliseconds);
        SetUp();
        recording::script().child_milliseconds = c.child_milliseconds;
        menu_key("Restart", "YES");
        run({does_nothing(), does_nothing(), menu_ends_in("QUIT")});
        EXPECT_EQ(started.size(), 3u);
        const std::string first_run = "start_process_and_wait \"mymenu\" -> started\n";
        EXPECT_EQ(loop_log().find(first_run + "note_loop_fault menu_ended_at_once mymenu\n") !=
                      std::string::npos,
                  c.noted)
            << loop_log();
        EXPECT_EQ(occurrences(loop_log(), "note_loop_fault menu_ended_at_once"), c.noted ? 1u : 0u)
            << loop_log();
    }
}

// A game that can't start leaves the mode name in "Ends_in", the same as one that writes nothing.
// Campaign mode takes that as a failure and ends; demo mode writes "Exit" and returns to the menu.
TEST_F(LaunchLoop, MissingGameProgram) {
    missing_programs = {"gameProject.exe"};
    run({menu_ends_in("CAMPAIGN")});
    EXPECT_EQ(started.size(), 2u);
    EXPECT_EQ(call_to(), "Start");

    // Begins a second run with an empty log and profile. It also clears the missing programs, so
    // they have to be set again.
    SetUp();
    missing_programs = {"gameProject.exe"};
    // The second child goes to the second menu, because the missing game between them takes none.
    // That gives three starts: menu, game, menu.
    run({menu_ends_in("FOR_DEMO"), menu_ends_in("QUIT")});
    EXPECT_EQ(started.size(), 3u);
    EXPECT_EQ(call_to(), "Exit");
}

// The first game's OK writes "INSTACTION". The second ends in "LOST", which stops the loop without
// a write, so the older value stays.
TEST_F(LaunchLoop, CallToKeepsTheLastValueWhenTheLoopEnds) {
    run({menu_ends_in("INSTACTION"), leaves("Ends_in", "OK"), menu_ends_in("CAMPAIGN"),
         leaves("Ends_in", "LOST")});
    EXPECT_EQ(started.size(), 4u);
    EXPECT_EQ(call_to(), "INSTACTION");
}

TEST_F(LaunchLoop, GameArgumentsAreReadAfreshForEveryGame) {
    recording::child_writes(CAMPAIGN_FILE, "Campaign", "CMP_File", "USDesert.CMP");
    // The second menu changes the campaign keys while the launcher is already running. The later
    // game must show the new values, so nothing may be kept from the first reading.
    run({menu_ends_in("CAMPAIGN"), leaves("Ends_in", "OK"),
         [] {
             menu_ends_in("CAMPAIGN")();
             recording::child_writes(CAMPAIGN_FILE, "Campaign", "CMP_File", "nothing.cmp");
             recording::child_writes(CAMPAIGN_FILE, "Campaign", "scn_filename", "two words");
         },
         leaves("Ends_in", "OK")});
    // Fatal on purpose: the lines below index up to started[3] and would read past the end of a
    // shorter list.
    ASSERT_GE(started.size(), 4u);
    // Entries 1 and 3 are the games; 0 and 2 are the menus before them.
    EXPECT_EQ(started[1], "gameProject.exe  -Desert -german -variationa");
    // "nothing.cmp" yields no campaign switch, leaving two spaces in its place, and a scenario
    // name with a space in it is put in quotes.
    EXPECT_EQ(started[3], "gameProject.exe \"two words\"  -german -variationa");
}

// The guard against a loop that only spins: it ends the loop after ten children in a row that
// each ended within five seconds and changed neither profile file, and in no other case.
struct SpinCase {
    const char* what;
    std::uint64_t child_milliseconds;
    // The value written is the one already there. Such a write still has to count as a sign of
    // life.
    bool children_write;    // each run writes "Restart" = "YES" again
    std::size_t quiet_runs; // menu runs with "Restart" = "YES" before it quits
    // The quiet runs plus the final "QUIT" menu when the loop ends by itself, for example 30 + 1 =
    // 31, or 10 when the guard cuts it short.
    std::size_t expected_starts;
    bool ended_by_the_guard;
};

class SpinGuard : public LaunchLoop, public testing::WithParamInterface<SpinCase> {};

TEST_P(SpinGuard, EndsOnlyALoopThatChangesNothing) {
    const SpinCase& c = GetParam();
    recording::script().child_milliseconds = c.child_milliseconds;
    menu_key("Restart", "YES");
    std::deque<Child> script(c.quiet_runs,
                             c.children_write ? leaves("Restart", "YES") : does_nothing());
    script.push_back(menu_ends_in("QUIT"));
    run(script);
    EXPECT_EQ(started.size(), c.expected_starts);
    const std::string notice =
        "write_notice_line ending the launch loop: 10 programs in a row ended within five seconds";
    EXPECT_EQ(loop_log().find(notice) != std::string::npos, c.ended_by_the_guard) << loop_log();
    EXPECT_EQ(loop_log().find("note_loop_fault spinning mymenu\n") != std::string::npos,
              c.ended_by_the_guard)
        << loop_log();
}

// The nine-restart case sits just below the limit: the tenth start is the menu that writes "QUIT",
// so ten starts happen with no notice. At exactly 5000 milliseconds a child no longer counts as
// quick, and all 31 starts go through.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpinGuard,
    testing::Values(
        SpinCase{"a menu that dies at once", 5, false, 30, 10, true},
        SpinCase{"nine quiet restarts, then a choice", 5, false, 9, 10, false},
        SpinCase{"children that take two seconds, as a Windows child dying under a slow Wine", 2000,
                 false, 30, 10, true},
        SpinCase{"children that take five seconds", 5000, false, 30, 31, false},
        SpinCase{"children that write", 5, true, 30, 31, false}),
    [](const testing::TestParamInfo<SpinCase>& info) {
        // Each unfit character gives its own underscore, so the comma and space in "restarts,
        // then" become two.
        std::string name;
        for (const char c : std::string(info.param.what)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// The launcher's own "Call_to" between a failing demo game and a failing menu is no sign of
// life: ten such children end the loop, with "Call_to" = "Exit" left for the menu.
TEST_F(LaunchLoop, SpinGuardIgnoresTheLaunchersOwnWrites) {
    recording::script().child_milliseconds = 5;
    // No child changes this key, so the loop keeps alternating between menu and demo game.
    // "Restart" is never written and reads as empty, which is not a request to restart.
    menu_key("Ends_in", "FOR_DEMO");
    run(std::deque<Child>(30, does_nothing()));
    EXPECT_EQ(started.size(), 10u);
    EXPECT_EQ(call_to(), "Exit");
}

// A root that names no directory is told once, and the loop goes on as before.
TEST_F(LaunchLoop, ABaseDirectoryThatCantBeEnteredIsToldOnce) {
    // Entering BASE fails before the menu, the game and the second menu alike, yet the three
    // programs are still started and a single notice is expected.
    recording::script().unenterable_dirs = {BASE};
    run({menu_ends_in("CAMPAIGN"), leaves("Ends_in", "OK"), menu_ends_in("QUIT")});
    EXPECT_EQ(started.size(), 3u);
    EXPECT_EQ(occurrences(recording::calls_text(),
                          "write_notice_line the install root \"" + ROOT + "\" can't be entered"),
              1u)
        << recording::calls_text();
    EXPECT_EQ(call_to(), "DeBriefing");
}

} // namespace
