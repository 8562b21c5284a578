// The launch loop: menu program and game program in turn, steered by the menu-system file.
#pragma once

// Runs until the menu program or the game program leaves a value that ends the loop.
void run_launch_loop();
