// The current directory and the read test of a file, on the ANSI Win32 API.
#include "owned_handle.h"
#include "platform.h"
#include "text_arguments.h"
#include "tick_count.h"

#include <windows.h>

namespace platform {

std::string get_current_dir() {
    std::string dir(MAX_PATH, '\0');
    // The directory can only change between two calls through another thread; a few
    // attempts are enough for the one thread the launcher has.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(dir.size()), dir.data());
        if (length == 0) {
            return {};
        }
        if (length < dir.size()) {
            dir.resize(length);
            return dir;
        }
        // Too small: `length` is the size needed, its NUL included.
        dir.assign(length, '\0');
    }
    return {};
}

bool dir_open_to_other_users(const std::string&) {
    return false;
}

bool set_current_dir(const std::string& dir) {
    if (!win32::passes_as_c_string(dir)) {
        return false;
    }
    return SetCurrentDirectoryA(dir.c_str()) != FALSE;
}

bool file_opens_for_reading(const std::string& path) {
    if (!win32::passes_as_c_string(path)) {
        return false;
    }
    // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open: it counts as missing.
    const win32::OwnedHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.is_open();
}

std::string file_fingerprint(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!win32::passes_as_c_string(path) ||
        !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        return {};
    }
    // Every write moves the last-write time; a file replaced by another shows its creation.
    const auto text = [](DWORD high, DWORD low) {
        return std::to_string((static_cast<unsigned long long>(high) << 32) | low);
    };
    return text(data.nFileSizeHigh, data.nFileSizeLow) + ":" +
           text(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime) + ":" +
           text(data.ftCreationTime.dwHighDateTime, data.ftCreationTime.dwLowDateTime) + ":" +
           std::to_string(data.dwFileAttributes);
}

std::uint64_t monotonic_milliseconds() {
    // One thread reads the clock, so one extension for the process is enough.
    static win32::TickExtension ticks;
    return ticks.extend(GetTickCount());
}

} // namespace platform
