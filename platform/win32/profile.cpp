// Profile (INI) files on Windows: the system's own profile API, so the launcher reads and
// writes the files exactly as the game's other programs do.
#include "platform.h"
#include "text_arguments.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <new>

namespace platform {
namespace {

// Where a read without a limit starts; most values fit at once.
constexpr std::size_t FIRST_BUFFER_SIZE = 256;

// A path with a NUL inside names no file: a read gives what a missing file gives.
std::string default_cut_to(const char* default_value, std::size_t size) {
    std::string value = default_value != nullptr ? default_value : "";
    value.resize(std::min(value.size(), size - 1));
    return value;
}

// One GetPrivateProfileStringA call with a buffer of `buffer_size` bytes. Returns false
// when no buffer of that size could be had.
bool read_with_buffer(const char* section, const char* key, const char* default_value,
                      std::size_t buffer_size, const std::string& file, std::string& value,
                      std::size_t& count) {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[buffer_size]);
    if (!buffer) {
        return false;
    }
    buffer[0] = '\0';
    count = GetPrivateProfileStringA(section, key, default_value, buffer.get(),
                                     static_cast<DWORD>(buffer_size), file.c_str());
    count = std::min(count, buffer_size - 1);
    value.assign(buffer.get(), count);
    return true;
}

} // namespace

std::string read_profile_string(const char* section, const char* key, const char* default_value,
                                std::size_t size, const std::string& file) {
    const std::size_t limit = std::min<std::size_t>(size, MAXDWORD);
    if (limit == 0) {
        return {};
    }
    if (!win32::passes_as_c_string(file)) {
        return default_cut_to(default_value, limit);
    }
    // The buffer grows until the value is surely whole or the caller's limit is reached, so
    // that a read at the limit is one call with exactly that size. A value cut by the buffer
    // fills it to size - 1; a quoted value cut exactly at the limit also loses its last
    // character, leaving size - 2. Only a count below that proves nothing was cut.
    std::string value;
    std::size_t buffer_size = std::min(limit, FIRST_BUFFER_SIZE);
    for (;;) {
        std::size_t count = 0;
        // Out of memory for a larger buffer: the value as far as the last buffer held it.
        if (!read_with_buffer(section, key, default_value, buffer_size, file, value, count)) {
            return value;
        }
        if (buffer_size == limit || count + 2 < buffer_size) {
            return value;
        }
        buffer_size = buffer_size > limit / 2 ? limit : buffer_size * 2;
    }
}

unsigned read_profile_int(const char* section, const char* key, int default_value,
                          const std::string& file) {
    if (!win32::passes_as_c_string(file)) {
        return static_cast<unsigned>(default_value);
    }
    return GetPrivateProfileIntA(section, key, default_value, file.c_str());
}

// The profile API is called for every read, so a bracket of reads needs nothing here.
void begin_profile_snapshot(const std::string&) {}
void end_profile_snapshot() {}

bool write_profile_string(const char* section, const char* key, const char* value,
                          const std::string& file) {
    if (!win32::passes_as_c_string(file)) {
        return false;
    }
    return WritePrivateProfileStringA(section, key, value, file.c_str()) != FALSE;
}

} // namespace platform
