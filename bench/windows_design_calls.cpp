#include "windows_design_calls.h"

#include <windows.h>

namespace design_calls {
namespace {

// The size every profile read is given, and the buffer it reads into.
constexpr DWORD VALUE_SIZE = 239;
constexpr std::size_t VALUE_BUFFER = 240;
constexpr std::size_t ROOT_BUFFER = 256;

constexpr const char* MENU_SECTION = "MenuSystem";
constexpr const char* CAMPAIGN_SECTION = "Campaign";
// Not the launcher's own class and title, so that nothing that looks for its window takes
// this one for it.
constexpr const char* WINDOW_NAME = "rrz-bench-windows-floor";

void read_text(const char* section, const char* key, const std::string& file) {
    char value[VALUE_BUFFER];
    GetPrivateProfileStringA(section, key, "", value, VALUE_SIZE, file.c_str());
}

bool read_root(std::string& root) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Zadorive\\Rerazoz", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    BYTE value[ROOT_BUFFER] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof value;
    const bool read =
        RegQueryValueExA(key, "Target", nullptr, &type, value, &size) == ERROR_SUCCESS &&
        type == REG_SZ && size > 0 && value[size - 1] == 0;
    RegCloseKey(key);
    root = read ? reinterpret_cast<const char*>(value) : "";
    return read;
}

// The window is left to the end of the process, as the launcher's is.
void show_backdrop() {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA window_class{};
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconA(instance, "AppIcon");
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    window_class.lpszClassName = WINDOW_NAME;
    if (RegisterClassA(&window_class) == 0) {
        return;
    }
    const HWND window =
        CreateWindowExA(0, WINDOW_NAME, WINDOW_NAME, WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                        GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
    ShowWindow(window, SW_SHOWDEFAULT);
    UpdateWindow(window);
}

} // namespace

bool start_up(Paths& paths) {
    std::string root;
    if (!read_root(root)) {
        return false;
    }
    const std::string data = root + "\\DATA\\";
    paths = {data + "VT_MENUSYSTEM.INI", data + "VT_CAMPAIGN.INI", data + "SETTING.HAL",
             root + "\\"};
    WritePrivateProfileStringA(MENU_SECTION, "Call_to", "Start", paths.menu_system.c_str());
    show_backdrop();
    const HANDLE settings =
        CreateFileA(paths.settings.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (settings != INVALID_HANDLE_VALUE) {
        CloseHandle(settings);
    }
    return true;
}

void enter_base(const Paths& paths) {
    SetCurrentDirectoryA(paths.base.c_str());
}

void after_menu(const Paths& paths) {
    read_text(MENU_SECTION, "Restart", paths.menu_system);
    read_text(MENU_SECTION, "Ends_in", paths.menu_system);
}

void read_campaign(const Paths& paths) {
    read_text(CAMPAIGN_SECTION, "scn_filename", paths.campaign);
    read_text(CAMPAIGN_SECTION, "CMP_File", paths.campaign);
    GetPrivateProfileIntA(CAMPAIGN_SECTION, "Nationality", 0, paths.campaign.c_str());
    GetPrivateProfileIntA(CAMPAIGN_SECTION, "Variation", 0, paths.campaign.c_str());
}

void after_game(const Paths& paths, const char* call_to) {
    read_text(MENU_SECTION, "Ends_in", paths.menu_system);
    enter_base(paths);
    WritePrivateProfileStringA(MENU_SECTION, "Call_to", call_to, paths.menu_system.c_str());
}

} // namespace design_calls
