// A recording stand-in for the platform: every operation appends one line to a call log
// and returns what the test scripted beforehand. Only the two observations that have no effect
// at all, the clock and the fingerprint of a file, are answered without a line. Profile files live
// in memory, and a scripted child can change them while it "runs".
#pragma once

#include "platform.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace recording {

// file -> section -> key -> value, names exactly as given.
using Profiles = std::map<std::string, std::map<std::string, std::map<std::string, std::string>>>;

// Handles the stand-in hands out; the call log prints them by name.
inline platform::InstanceHandle const INSTANCE = reinterpret_cast<void*>(0x400000);
inline platform::IconHandle const ICON = reinterpret_cast<void*>(0x1c0);
inline platform::CursorHandle const CURSOR = reinterpret_cast<void*>(0xc0);
inline platform::BrushHandle const BRUSH = reinterpret_cast<void*>(0xb0);
inline platform::WindowHandle const WINDOW = reinterpret_cast<void*>(0x77);

struct Script {
    bool key_opens = true;
    bool value_usable = true;
    bool value_unreachable = false; // an unusable value is one that leads nowhere
    std::string registry_value = "E:\\Games\\Rerazoz";
    std::string current_dir = "C:\\Start";
    std::set<std::string> readable_files;
    bool class_registers = true;
    bool window_created = true;
    int width = 1024;
    int height = 768;
    bool trace_on = false;
    bool profile_writes_fail = false;
    // Directories that dir_open_to_other_users answers true for.
    std::set<std::string> dirs_open_to_others;
    // Directories that set_current_dir can't enter.
    std::set<std::string> unenterable_dirs;
    // How long every child runs, in milliseconds on the monotonic clock.
    std::uint64_t child_milliseconds = 60000;
    // Called for every process start with the command line; returns whether the program
    // started. The default starts everything and changes nothing.
    std::function<bool(const std::string& command_line)> on_start;
};

// Clears the log, the profiles, the trace and the script.
void reset();
Script& script();
Profiles& profiles();
const std::vector<std::string>& calls();
const std::vector<std::string>& trace_lines();
// The call log, one call a line.
std::string calls_text();
// The window procedure that the last registered class named.
platform::WindowProc registered_window_proc();

// Sets a key in the in-memory profiles, as a child program would.
void child_writes(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value);

} // namespace recording
