// The stand-in child program: it appends one record of how it was started to a
// transcript, then does what a session script (or, in the demo, the player) says.
//
// Environment:
//   RERAZOZ_STANDIN_TRANSCRIPT  file that gets one record per run
//   RERAZOZ_STANDIN_SCRIPT      the session script (see script.h)
//   RERAZOZ_STANDIN_INTERACTIVE set: ask the player on the terminal instead
#pragma once

#include <string>
#include <vector>

struct Run {
    std::string program;           // argv[0] as the launcher passed it
    std::vector<std::string> args; // argv[1..]
    std::string current_dir;
};

// The lower-case part name of argv[0]: no directory, no ".exe".
std::string part_name(const std::string& argv0);

// `relative` taken from the current directory, in the launcher's own path form.
std::string from_current_dir(const std::string& relative);

// Sets a key in a profile file given relative to the current directory.
void write_key(const std::string& file, const std::string& section, const std::string& key,
               const std::string& value);

// Waits the given number of milliseconds.
void pause_ms(long milliseconds);
