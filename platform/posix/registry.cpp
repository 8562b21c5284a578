// The install key on Linux: read from a file in the registry editor's export format.
//
// The store is the file named by RERAZOZ_REGISTRY when that variable is set (even empty:
// then there is no store); otherwise the first that exists of the player's own
// $XDG_CONFIG_HOME/rerazoz/rerazoz.reg (default ~/.config/rerazoz/rerazoz.reg) and the
// machine-wide /etc/rerazoz/rerazoz.reg. The file found first is the only one read: when
// it can't be read or lacks the key, the key can't be opened, as with a missing one.
#include "file_descriptor.h"
#include "platform.h"
#include "registry_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

struct platform::InstallKey {
    registry_file::Key key;
};

namespace {

constexpr const char* INSTALL_KEY_PATH = "HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz";
constexpr const char* MACHINE_STORE = "/etc/rerazoz/rerazoz.reg";
// A store is a few lines; anything this large is not one, and reading it would only
// cost memory.
constexpr off_t MAX_STORE_BYTES = 16 * 1024 * 1024;

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The player's own store, or nothing when neither XDG_CONFIG_HOME nor HOME gives a base.
// A relative XDG_CONFIG_HOME is ignored, as the XDG base-directory rules ask.
std::optional<std::string> user_store() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return std::string(config) + "/rerazoz/rerazoz.reg";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        return std::nullopt;
    }
    return std::string(home) + "/.config/rerazoz/rerazoz.reg";
}

std::optional<std::string> store_path() {
    if (const char* named = std::getenv("RERAZOZ_REGISTRY")) {
        return std::string(named);
    }
    if (auto user = user_store(); user && exists(*user)) {
        return user;
    }
    if (exists(MACHINE_STORE)) {
        return std::string(MACHINE_STORE);
    }
    return std::nullopt;
}

// The whole content of a regular file, or nothing. O_NONBLOCK keeps a FIFO in its place
// from blocking the open; it is then refused as not regular.
std::optional<std::string> read_store(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > MAX_STORE_BYTES) {
        return std::nullopt;
    }
    std::string bytes;
    char chunk[8192];
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
        if (bytes.size() > static_cast<std::size_t>(MAX_STORE_BYTES)) {
            return std::nullopt;
        }
    }
}

} // namespace

namespace platform {

InstallKey* open_install_key() {
    const std::optional<std::string> path = store_path();
    if (!path) {
        return nullptr;
    }
    const std::optional<std::string> bytes = read_store(*path);
    if (!bytes) {
        return nullptr;
    }
    std::optional<registry_file::File> file = registry_file::parse(*bytes);
    if (!file) {
        return nullptr;
    }
    const registry_file::Key* key = registry_file::find_key(*file, INSTALL_KEY_PATH);
    if (key == nullptr) {
        return nullptr;
    }
    return new InstallKey{*key};
}

// A null name asks for the key's default value, as RegQueryValueExA takes it.
bool read_install_string(InstallKey* key, const char* name, std::size_t buffer_size,
                         std::string& value) {
    value.clear();
    if (key == nullptr) {
        return false;
    }
    const registry_file::Value* found =
        registry_file::find_value(key->key, name == nullptr ? "" : name);
    if (found == nullptr || !found->is_string || found->text.size() >= buffer_size) {
        return false;
    }
    value = found->text;
    return true;
}

void close_install_key(InstallKey* key) {
    delete key;
}

} // namespace platform
