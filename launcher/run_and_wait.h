// The launcher's only way of starting another program.
#pragma once

#include <string>

// Starts the program named by the first word of `command_line` in the current directory
// and blocks until it has ended. Returns 1 when it was started, 0 when the start failed.
int run_and_wait(const std::string& command_line);
