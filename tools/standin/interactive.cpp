// The stand-in's demo mode: the player answers on the terminal for the menu program and
// the game program.
#include "platform.h"
#include "standin.h"

#include <iostream>
#include <string>

namespace {

constexpr const char* MENU_FILE = "DATA\\VT_MENUSYSTEM.INI";
constexpr const char* CAMPAIGN_FILE = "DATA\\VT_CAMPAIGN.INI";

const char* const GAME_MODES[] = {"CAMPAIGN", "INSTACTION", "SINGLESCENARIO", "MULTIPLAYER",
                                  "FOR_DEMO"};
const char* const CAMPAIGNS[] = {"GDesert.CMP",     "USDesert.CMP", "GNormandie.CMP",
                                 "USNormandie.CMP", "GItaly.CMP",   "USItaly.CMP"};

// One answer from the player; end of input counts as `fallback`.
std::string ask(const std::string& question, const std::string& fallback) {
    std::cout << question << " " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) {
        std::cout << fallback << "\n";
        return fallback;
    }
    return answer.empty() ? fallback : answer;
}

int ask_number(const std::string& question, int lowest, int highest, int fallback) {
    for (;;) {
        const std::string answer = ask(question, std::to_string(fallback));
        if (answer.size() == 1 && answer[0] - '0' >= lowest && answer[0] - '0' <= highest) {
            return answer[0] - '0';
        }
        std::cout << "  please answer " << lowest << " to " << highest << "\n";
    }
}

void choose_mission() {
    std::cout << "  campaign files:\n";
    for (int i = 0; i < 6; ++i) {
        std::cout << "    " << i + 1 << ") " << CAMPAIGNS[i] << "\n";
    }
    const int campaign = ask_number("  campaign file [1-6]:", 1, 6, 1);
    const int nationality = ask_number("  nationality 0) german 1) us [0-1]:", 0, 1, 0);
    const int variation = ask_number("  variation 0) a 1) b 2) c [0-2]:", 0, 2, 0);
    const std::string scenario = ask("  scenario file name [mission01.scn]:", "mission01.scn");
    write_key(CAMPAIGN_FILE, "Campaign", "scn_filename", scenario);
    write_key(CAMPAIGN_FILE, "Campaign", "CMP_File", CAMPAIGNS[campaign - 1]);
    write_key(CAMPAIGN_FILE, "Campaign", "Nationality", std::to_string(nationality));
    write_key(CAMPAIGN_FILE, "Campaign", "Variation", std::to_string(variation));
}

int play_menu() {
    const std::string call_to = platform::read_profile_string(
        "MenuSystem", "Call_to", "", platform::PROFILE_NO_LIMIT, from_current_dir(MENU_FILE));
    std::cout << "\n== stand-in menu program (Call_to = \"" << call_to << "\") ==\n";
    for (int i = 0; i < 5; ++i) {
        std::cout << "  " << i + 1 << ") " << GAME_MODES[i] << "\n";
    }
    std::cout << "  r) restart the menu\n  q) quit\n";
    for (;;) {
        const std::string choice = ask("choice:", "q");
        if (choice == "q" || choice == "r") {
            write_key(MENU_FILE, "MenuSystem", "Restart", choice == "r" ? "YES" : "NO");
            write_key(MENU_FILE, "MenuSystem", "Ends_in", "QUIT");
            return 0;
        }
        if (choice.size() == 1 && choice[0] >= '1' && choice[0] <= '5') {
            const char* mode = GAME_MODES[choice[0] - '1'];
            choose_mission();
            write_key(MENU_FILE, "MenuSystem", "Restart", "NO");
            write_key(MENU_FILE, "MenuSystem", "Ends_in", mode);
            return 0;
        }
        std::cout << "  please answer 1 to 5, r or q\n";
    }
}

int play_game(const Run& run) {
    std::cout << "\n== stand-in game program ==\n  received " << run.args.size() << " arguments:\n";
    for (std::size_t i = 0; i < run.args.size(); ++i) {
        std::cout << "    argv[" << i + 1 << "] = \"" << run.args[i] << "\"\n";
    }
    const std::string outcome = ask("  did the mission end OK? [y/n]:", "y");
    write_key(MENU_FILE, "MenuSystem", "Ends_in", outcome == "n" ? "ABORTED" : "OK");
    return 0;
}

} // namespace

int run_interactive(const Run& run) {
    const std::string part = part_name(run.program);
    if (part == "mymenu") {
        return play_menu();
    }
    if (part == "gameproject") {
        return play_game(run);
    }
    std::cout << "\n== stand-in 3D set-up program: writing DATA\\SETTING.HAL ==\n";
    platform::write_profile_string("Display", "Mode", "800x600",
                                   from_current_dir("DATA\\SETTING.HAL"));
    return 0;
}
