// The install key in the Windows registry, read only.
#include "owned_handle.h"
#include "platform.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <new>

struct platform::InstallKey {
    win32::OwnedKey key;
};

namespace platform {
namespace {

constexpr const char* INSTALL_KEY_PATH = "Software\\Zadorive\\Rerazoz";

// The stored bytes form a usable text only when they are a string type and end in their
// own NUL: RegQueryValueExA may add a NUL after a value stored without one, but it does
// not count it, so the last counted byte tells the truth.
bool is_terminated_string(DWORD type, const BYTE* data, DWORD size) {
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        return false;
    }
    return size > 0 && data[size - 1] == 0;
}

} // namespace

InstallKey* open_install_key() {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, INSTALL_KEY_PATH, 0, KEY_READ, &opened) !=
        ERROR_SUCCESS) {
        return nullptr;
    }
    win32::OwnedKey owner(opened);
    auto* key = new (std::nothrow) InstallKey;
    if (key == nullptr) {
        return nullptr;
    }
    key->key = std::move(owner);
    return key;
}

InstallValue read_install_string(InstallKey* key, const char* name, std::size_t buffer_size,
                                 std::string& value) {
    value.clear();
    if (key == nullptr || buffer_size == 0 || buffer_size > MAXDWORD) {
        return InstallValue::unusable;
    }
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[buffer_size]);
    if (!buffer) {
        return InstallValue::unusable;
    }
    DWORD type = REG_NONE;
    DWORD size = static_cast<DWORD>(buffer_size);
    // ERROR_MORE_DATA (a value that does not fit) fails here like a missing value.
    if (RegQueryValueExA(key->key.get(), name, nullptr, &type, buffer.get(), &size) !=
            ERROR_SUCCESS ||
        size > buffer_size || !is_terminated_string(type, buffer.get(), size)) {
        return InstallValue::unusable;
    }
    // REG_EXPAND_SZ is taken as stored: nothing in the root is expanded.
    const char* text = reinterpret_cast<const char*>(buffer.get());
    value.assign(text, strnlen(text, size));
    return InstallValue::usable;
}

void close_install_key(InstallKey* key) {
    delete key;
}

} // namespace platform
