// A Windows child that changes the display as an old game does, for the checks that the
// launcher puts the desktop back: it sets a screen mode, a gamma ramp, or both, and then
// ends normally, crashes or waits to be killed.
//
// It is steered by the environment, since the launcher gives its children fixed command
// lines: RRZ_DISPLAY_<NAME> (NAME: the program's own file name without ".exe", in upper
// case, such as RRZ_DISPLAY_MYMENU), else RRZ_DISPLAY_CHILD, holds steps separated by
// blanks, done in order:
//   fullscreen=WxH  ChangeDisplaySettingsA with CDS_FULLSCREEN (Windows puts the mode back
//                   when the program ends; Wine does not)
//   mode=WxH        ChangeDisplaySettingsA with 0 (the mode stays on Windows as well)
//   gamma=P         a gamma ramp of P percent of the identity ramp on the primary display
//   quit            "Ends_in" = "QUIT" in the menu-system file under the current directory
//   size            appends "NAME WxH" (GetSystemMetrics' screen size) to "display.size" in
//                   the directory RRZ_DISPLAY_CHILD_DIR names
//   ready           creates "display.ready" in the directory RRZ_DISPLAY_CHILD_DIR names
//   wait            waits until "display.go" appears there (or a minute has passed)
//   crash           an unhandled access violation
//   status=N        ends with status N (else 0, once every step is done)
// A step that fails writes one line to "display.log" in that directory, when it is set, and
// ends the child with status 2.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

constexpr DWORD GIVE_UP_MILLISECONDS = 60000;
constexpr DWORD POLL_MILLISECONDS = 50;

std::string environment(const std::string& name) {
    char value[1024] = {};
    const DWORD length = GetEnvironmentVariableA(name.c_str(), value, sizeof value);
    return length == 0 || length >= sizeof value ? std::string() : std::string(value, length);
}

// The upper-case file name of this program without its directory and ".exe".
std::string own_name() {
    char module[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, module, sizeof module);
    std::string name(module, length < sizeof module ? length : 0);
    const auto slash = name.find_last_of("\\/");
    if (slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

std::string control_file(const char* name) {
    const std::string dir = environment("RRZ_DISPLAY_CHILD_DIR");
    return dir.empty() ? std::string() : dir + "\\" + name;
}

void note(const std::string& line) {
    const std::string path = control_file("display.log");
    if (path.empty()) {
        return;
    }
    if (FILE* log = std::fopen(path.c_str(), "a")) {
        std::fprintf(log, "%s: %s\n", own_name().c_str(), line.c_str());
        std::fclose(log);
    }
}

bool set_mode(const std::string& size, DWORD flags) {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    unsigned width = 0;
    unsigned height = 0;
    if (std::sscanf(size.c_str(), "%ux%u", &width, &height) != 2) {
        note("not a size: " + size);
        return false;
    }
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    const LONG result = ChangeDisplaySettingsA(&mode, flags);
    if (result != DISP_CHANGE_SUCCESSFUL) {
        note("ChangeDisplaySettingsA " + size + " failed: " + std::to_string(result));
        return false;
    }
    return true;
}

bool set_gamma(const std::string& percent_text) {
    const int percent = std::atoi(percent_text.c_str());
    WORD ramp[3][256];
    for (int i = 0; i < 256; ++i) {
        const WORD value = static_cast<WORD>(i * 257 * percent / 100);
        ramp[0][i] = ramp[1][i] = ramp[2][i] = value;
    }
    const HDC screen = GetDC(nullptr);
    const BOOL done = SetDeviceGammaRamp(screen, ramp);
    ReleaseDC(nullptr, screen);
    if (!done) {
        note("SetDeviceGammaRamp " + percent_text + "% failed");
    }
    return done != FALSE;
}

bool write_quit() {
    char dir[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryA(sizeof dir, dir);
    if (length == 0 || length >= sizeof dir) {
        return false;
    }
    const std::string file = std::string(dir) + "\\DATA\\VT_MENUSYSTEM.INI";
    return WritePrivateProfileStringA("MenuSystem", "Ends_in", "QUIT", file.c_str()) != FALSE;
}

bool append_size() {
    const std::string path = control_file("display.size");
    FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    if (file == nullptr) {
        return false;
    }
    std::fprintf(file, "%s %dx%d\n", own_name().c_str(), GetSystemMetrics(SM_CXSCREEN),
                 GetSystemMetrics(SM_CYSCREEN));
    return std::fclose(file) == 0;
}

bool create_ready() {
    const std::string path = control_file("display.ready");
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

void wait_for_go() {
    const std::string path = control_file("display.go");
    const DWORD started = GetTickCount();
    while (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
           GetTickCount() - started < GIVE_UP_MILLISECONDS) {
        Sleep(POLL_MILLISECONDS);
    }
}

[[noreturn]] void crash() {
    // Through a volatile pointer, so that the compiler keeps the faulting store.
    int* volatile nowhere = nullptr;
    *nowhere = 1;
    std::abort();
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::string steps = environment("RRZ_DISPLAY_" + own_name());
    if (steps.empty()) {
        steps = environment("RRZ_DISPLAY_CHILD");
    }
    std::istringstream words(steps);
    std::string step;
    while (words >> step) {
        const auto equals = step.find('=');
        const std::string verb = step.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : step.substr(equals + 1);
        bool done = true;
        if (verb == "fullscreen") {
            done = set_mode(value, CDS_FULLSCREEN);
        } else if (verb == "mode") {
            done = set_mode(value, 0);
        } else if (verb == "gamma") {
            done = set_gamma(value);
        } else if (verb == "quit") {
            done = write_quit();
        } else if (verb == "size") {
            done = append_size();
        } else if (verb == "ready") {
            done = create_ready();
        } else if (verb == "wait") {
            wait_for_go();
        } else if (verb == "crash") {
            crash();
        } else if (verb == "status") {
            return std::atoi(value.c_str());
        } else {
            note("unknown step: " + step);
            done = false;
        }
        if (!done) {
            return 2;
        }
    }
    return 0;
}
