// A plain sleep, the one service the stand-in needs that the launcher's platform layer
// does not offer.
#include "standin.h"

#ifdef _WIN32
#include <windows.h>
void pause_ms(long milliseconds) {
    Sleep(static_cast<DWORD>(milliseconds));
}
#else
#include <ctime>
void pause_ms(long milliseconds) {
    timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0) {
    }
}
#endif
