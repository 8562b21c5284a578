// Hostile scenario file names: whatever the campaign file holds, the game gets it as one
// argument, exactly as the profile read gives it (cut to 238 characters, outer quotes and
// surrounding white space gone), followed by its switches, and nothing ever runs a shell.
#include "bounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NameCase {
    const char* what;
    std::string stored;   // the value as it stands in the campaign file
    std::string received; // the game's first argument; empty: no argument at all
    const char* mode = "CAMPAIGN";
    const char* extra = nullptr; // the switch the mode's template appends
};

TEST(HostileScenarioNames, ArriveAsOneArgumentAndRunNoShell) {
    const std::string long_name(10000, 'n');
    const std::vector<NameCase> cases = {
        {"10,000 characters", long_name, long_name.substr(0, 238)},
        {"blanks", "Omaha Beach Day 1.scn", "Omaha Beach Day 1.scn"},
        {"a quote inside", "say \"hi\" now.scn", "say \"hi\" now.scn"},
        {"outer quotes are the profile's", "\"quoted name.scn\"", "quoted name.scn"},
        {"a lone quote", "\"", "\""},
        {"backslashes, one before a quote", "C:\\Games\\ x\\\\\"y\\", "C:\\Games\\ x\\\\\"y\\"},
        {"a trailing backslash", "dir with blank\\", "dir with blank\\"},
        {"a tab inside", "tab\there", "tab\there"},
        {"percent signs", "100%s %d %% %n", "100%s %d %% %n"},
        {"-multi as the name", "-multi", "-multi", "MULTIPLAYER", "-multi"},
        {"command substitution", "$(touch PWNED)", "$(touch PWNED)"},
        {"backticks", "`touch PWNED`", "`touch PWNED`"},
        {"a command after ;", ";touch PWNED", ";touch PWNED"},
        {"pipes, lists and redirection", "x | touch PWNED && touch PWNED > PWNED & #",
         "x | touch PWNED && touch PWNED > PWNED & #"},
        {"globs and the home directory", "* ? [a-z] ~ ~root", "* ? [a-z] ~ ~root"},
        {"only white space", " \t ", ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        Install install;
        write_bytes(install.menu_file(), "[MenuSystem]\r\nEnds_in=" + std::string(c.mode) + "\r\n");
        write_bytes(install.campaign_file(),
                    "[Campaign]\r\nscn_filename=" + c.stored + "\r\nCMP_File=GDesert.CMP\r\n");
        install.set_plan({"mymenu", "gameProject.exe\tmenu:Ends_in=QUIT"});
        const RunResult result = install.launch({}, 20);
        expect_bounded(std::string("scenario name: ") + c.what, result, 5, 64);

        std::vector<std::string> game = {GAME};
        if (!c.received.empty()) {
            game.push_back(c.received);
        }
        for (const char* word : {"-Desert", "-german", "-variationa", c.extra}) {
            if (word) {
                game.emplace_back(word);
            }
        }
        EXPECT_EQ(install.runs(), (std::vector<std::vector<std::string>>{{MENU}, game}));
        EXPECT_FALSE(shell_ran_below(install.work()));
    }
}

// A game that is a shell script without a "#!" line: a shell would run it, the launcher
// counts it as a program that can't be started.
TEST(HostileScenarioNames, AScriptWithoutInterpreterLineIsNotHandedToAShell) {
    Install install;
    write_bytes(install.menu_file(), "[MenuSystem]\r\nEnds_in=CAMPAIGN\r\n");
    fs::remove(install.root() / GAME);
    write_bytes(install.root() / GAME, "touch PWNED\n");
    fs::permissions(install.root() / GAME, fs::perms(0755));
    install.set_plan({"mymenu"});
    const RunResult result = install.launch({}, 20);
    expect_bounded("game without interpreter line", result, 5, 64);
    EXPECT_NE(result.stderr_text.find("not started: \"gameProject.exe"), std::string::npos)
        << result.stderr_text;
    EXPECT_EQ(install.runs(), std::vector<std::vector<std::string>>{{MENU}});
    EXPECT_FALSE(shell_ran_below(install.work()));
}

} // namespace
