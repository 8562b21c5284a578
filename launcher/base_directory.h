// The base directory: the current directory of every child and of every "Call_to" write
// after a game.
#pragma once

#include <string>

// Sets the base directory (the global g_base_directory) for this run of the launcher.
void set_base_directory(const char* dir);

// Makes the base directory the current directory. Its result is not looked at; only the first
// time it can't be entered does the player learn of it, once a run.
void enter_base_directory();

// The base directory without its trailing backslash: the install root as the player wrote it,
// as the player's notices name it.
std::string base_directory_as_root();
