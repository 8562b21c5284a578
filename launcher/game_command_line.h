// The game program's command line, built from a game mode's template.
#pragma once

#include <string>

// Replaces the four "%s" of `command_template`, in order, by the scenario file name, the
// theatre, nationality and variation switches. Nothing is trimmed and the switches go in
// as they are, so an empty one still leaves its blanks; the scenario file name alone is
// quoted where it would otherwise not arrive as exactly one argument. The result is as
// long as it needs to be.
std::string format_game_command_line(const char* command_template,
                                     const std::string& scenario_file_name,
                                     const std::string& theatre_switch,
                                     const std::string& nationality_switch,
                                     const std::string& variation_switch);
