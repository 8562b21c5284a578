// The registry alarm on Windows: a modal message box with one OK button and no owner.
#include "platform.h"

#include <windows.h>

namespace platform {

void show_alarm_box(const char* text, const char* caption) {
    // No owner window: the box comes before the backdrop window exists. MessageBoxA runs
    // its own modal loop and returns once the user has dismissed the box.
    MessageBoxA(nullptr, text, caption, MB_OK);
}

} // namespace platform
