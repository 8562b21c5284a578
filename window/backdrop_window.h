// The backdrop window: one borderless black window over the whole primary screen,
// created once at start-up and left alone until the process ends.
#pragma once

#include "platform.h"

// Registers the window class and creates, shows and updates the backdrop window.
// Returns 0 when the class can't be registered (nothing is created), else 1, also when
// the window itself could not be created.
int create_backdrop_window(platform::InstanceHandle instance, int show_command);

// The class's window procedure: every message goes to the default handling unchanged.
std::intptr_t RRZ_WINDOW_CALLBACK backdrop_window_proc(platform::WindowHandle window,
                                                       unsigned message, std::uintptr_t word_param,
                                                       std::intptr_t long_param);

// The instance and window handles that create_backdrop_window stored.
platform::InstanceHandle backdrop_instance();
platform::WindowHandle backdrop_window();
