// The game's 3D set-up program: run by start-up when the graphics settings are missing, and on
// the player's request by the graphics set-up entry.
#pragma once

// The set-up program's command line.
inline constexpr const char* SETUP_COMMAND_LINE = "3d_Eriruvu_Vudozo";

// Runs the set-up program in the base directory and waits for it; the base directory is entered
// again afterwards. Returns run_and_wait's result: 1 when it was started, 0 when not.
int run_setup_program();

// The graphics set-up entry: builds the target table from the install root as the launcher does
// (the same stores, the same alarm and fallback), then runs the set-up program once, whether or
// not the graphics settings file exists, and nothing else: no backdrop window, no menu, no write
// to a profile file. Tells the player when the program could not be started. Returns 0.
int graphics_setup_entry();
