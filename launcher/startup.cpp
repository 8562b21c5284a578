// Start-up: everything between the platform's call of the entry and the launch loop.
#include "launcher/base_directory.h"
#include "launcher/globals.h"
#include "launcher/launch_loop.h"
#include "launcher/profile_keys.h"
#include "launcher/setup_program.h"
#include "paths/install_paths.h"
#include "paths/path_table.h"
#include "platform.h"
#include "trace/trace.h"
#include "window/backdrop_window.h"

namespace {

// Runs the 3D set-up program when the graphics settings file can't be opened; the file
// is not tested again in this run of the launcher.
void run_setup_if_needed() {
    // The data directory is asked of the table each time a path is built from it (three times
    // in start-up), not kept from the first time: that is the order of calls to keep.
    const std::string settings_path = std::string(target_path(PATH_DATA)) + "SETTING.HAL";
    if (platform::file_opens_for_reading(settings_path)) {
        return;
    }
    if (tracing()) {
        trace("graphics settings \"" + platform::traced_path(settings_path) +
              "\" can't be opened: running the set-up");
    }
    run_setup_program();
}

} // namespace

int launcher_entry(platform::InstanceHandle instance, const char* /*command_tail*/,
                   int show_command) {
    if (!init_install_paths()) {
        return 0; // no root to play from, and the player has been told why
    }
    g_campaign_file_path = std::string(target_path(PATH_DATA)) + "VT_CAMPAIGN.INI";
    g_menu_system_file_path = std::string(target_path(PATH_DATA)) + "VT_MENUSYSTEM.INI";
    // Written before the backdrop exists, so it stands even when the window class fails.
    write_text_key("MenuSystem", "Call_to", "Start", g_menu_system_file_path);
    set_base_directory(target_path(PATH_BASE));

    if (create_backdrop_window(instance, show_command) == 0) {
        trace("backdrop window class can't be registered: ending");
        return 0;
    }
    run_setup_if_needed();
    run_launch_loop();
    return 0;
}
