// The guard against a launch loop that only spins: children that end at once and change
// nothing, started again and again behind the backdrop (a stale "Restart" = "YES" with a menu
// that can't start its window or can't be started at all, or a demo game and a menu that both
// fail without a display).
#pragma once

#include <string>

// So many children in a row that each end this quickly and leave both profile files exactly as
// they were end the loop. A menu that restarts itself a few times in a row is still restarted.
inline constexpr int RUNAWAY_CHILDREN = 10;
// Five seconds, not one: a Windows child that dies at once still takes Wine's start-up, which
// is a second or more on a slow or busy machine, and a guard it escapes lets the loop spin for
// ever. A child that a player used changes a profile file, so the wider window costs nothing.
inline constexpr unsigned long long QUICK_END_MILLISECONDS = 5000;

// run_and_wait, watched: notes whether the child ended quickly and left both profile files as
// they were. Its result is run_and_wait's.
int run_watched(const std::string& command_line);

// True when the last child that run_watched ran ended within QUICK_END_MILLISECONDS.
bool last_child_ended_quickly();

// The launcher has written a profile file itself: what the next child finds there is no longer
// what the last one left.
void note_own_profile_write();

// True once RUNAWAY_CHILDREN children in a row ended quickly and changed nothing.
bool loop_is_spinning();

// The programs of the children in the guard's current row, by the first word of their command
// lines, each once, joined by " and ": "mymenu", or "mymenu and gameProject.exe".
std::string quiet_programs();

// The guard's state back to its start, for a new launch loop.
void reset_runaway_guard();
