// The Windows program entry: a GUI process whose start-up code calls WinMain.
#include "platform.h"

#include <windows.h>

static_assert(SW_SHOWDEFAULT == 10, "the launcher passes on SW_SHOWDEFAULT");

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
    // Whatever show command the starting process gave, SW_SHOWDEFAULT lets it decide through
    // its STARTUPINFO how the first window appears.
    return launcher_entry(instance, command_line, SW_SHOWDEFAULT);
}
