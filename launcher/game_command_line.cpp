#include "launcher/game_command_line.h"

#include "launcher/argument_quoting.h"

#include <cstring>

std::string format_game_command_line(const char* command_template,
                                     const std::string& scenario_file_name,
                                     const std::string& theatre_switch,
                                     const std::string& nationality_switch,
                                     const std::string& variation_switch) {
    const std::string arguments[] = {quote_argument(scenario_file_name), theatre_switch,
                                     nationality_switch, variation_switch};
    std::string command_line;
    std::size_t next_argument = 0;
    for (const char* p = command_template; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's' && next_argument < std::size(arguments)) {
            command_line += arguments[next_argument++];
            ++p;
        } else {
            command_line += *p;
        }
    }
    return command_line;
}
