// The Windows program entry: a GUI process whose start-up code calls WinMain.
#include "display.h"
#include "platform.h"

#include <windows.h>

static_assert(SW_SHOWDEFAULT == 10, "the launcher passes on SW_SHOWDEFAULT");

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
    // Around the whole session, so that whichever way the launcher's entry returns, the desktop
    // is set back as it was before the first child changed it.
    platform::record_display();
    // Whatever show command the starting process gave, SW_SHOWDEFAULT lets it decide through
    // its STARTUPINFO how the first window appears.
    const int status = launcher_entry(instance, command_line, SW_SHOWDEFAULT);
    platform::put_back_display();
    return status;
}
