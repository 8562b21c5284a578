// The install key on Linux: read from a registry-editor file or from a Wine prefix.
//
// The stores, in this order; the first one found is the only one read, and when it can't be
// read or lacks the key, the key can't be opened, as with a missing one:
// 1. the registry-editor file named by RERAZOZ_REGISTRY when that variable is set (even
//    empty, which names no file: then there is no store at all);
// 2. the player's own $XDG_CONFIG_HOME/rerazoz/rerazoz.reg (default
//    ~/.config/rerazoz/rerazoz.reg), when it exists;
// 3. the machine-wide /etc/rerazoz/rerazoz.reg, when it exists;
// 4. the machine hive system.reg of the Wine prefix $WINEPREFIX, else the settings' Prefix,
//    else ~/.wine.
// A registry-editor file may hold the key as a 32-bit program sees it on 64-bit Windows,
// under SOFTWARE\WOW6432Node, which is where the launcher reads it there: that key wins
// over the plain one. A 64-bit prefix is read the same way, through its 32-bit view only.
//
// A prefix's Windows paths lie on its drives. So do those of a registry-editor file, which a
// player most often exports from a prefix ("C:\Games\Rerazoz"): such a path is mapped through
// the drives of the prefix that would be read in the file's place, when that is a store; one
// that lies on none of its drives (or with no such prefix) is taken as it stands, as a path of
// the player's own.
#include "ascii_case.h"
#include "config_location.h"
#include "line_stream.h"
#include "owned_descriptor.h"
#include "platform.h"
#include "players_prefix.h"
#include "registry_editor_format.h"
#include "settings.h"
#include "store_lookup.h"
#include "whole_file.h"
#include "wine_drives.h"
#include "wine_prefix.h"
#include "wine_registry_format.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

struct platform::InstallKey {
    // By the value name folded to lower case.
    std::map<std::string, platform::posix::Value> values;
    // The Wine prefix the key came from, whose drives its Windows paths lie on; empty for a
    // registry-editor file, whose Windows paths are mapped where they can be.
    std::string prefix;
};

namespace {

using namespace platform::posix;

constexpr const char* INSTALL_KEY_PATH = "HKEY_LOCAL_MACHINE\\Software\\Zadorive\\Rerazoz";
constexpr const char* INSTALL_KEY_PATH_32BIT_VIEW =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Zadorive\\Rerazoz";
// In a prefix's machine hive, whose paths start below HKEY_LOCAL_MACHINE.
constexpr const char* HIVE_KEY_PATH = "Software\\Zadorive\\Rerazoz";
constexpr const char* HIVE_KEY_PATH_32BIT_VIEW = "Software\\Wow6432Node\\Zadorive\\Rerazoz";
constexpr const char* MACHINE_STORE = "/etc/rerazoz/rerazoz.reg";
// A registry-editor file is a few lines; anything this large is not one, and reading it
// would only cost memory.
constexpr std::size_t MAX_STORE_BYTES = 16 * 1024 * 1024;
// A prefix's machine hive holds every program's keys: a few megabytes when fresh, more
// with every program installed. It is read a line at a time, so this bounds the time a
// runaway file costs, not its memory.
constexpr std::size_t MAX_HIVE_BYTES = 256 * 1024 * 1024;
// The longest line of a hive that is kept whole. The launcher needs whole only the key lines
// (a path of at most 512 names of 255 characters, each escaped to at most 6 bytes: under
// 800 KB) and the install key's value lines ("Target" fits in 256 bytes, or is unusable
// anyway). Wine breaks hex data into short lines; only a long string value makes a long line,
// and its head tells all that is read of it. A longer line (a hive that a crash filled with
// NUL bytes, or a runaway program's value) is read past with its head kept.
constexpr std::size_t MAX_HIVE_LINE_BYTES = 1024 * 1024;

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

void trace_store(const std::string& line) {
    if (platform::trace_enabled()) {
        platform::write_trace_line(line);
    }
}

std::string registry_file_named(const std::string& path) {
    return store_name({StoreKind::registry_file, path, "", false});
}

std::string prefix_named(const std::string& prefix) {
    return store_name({StoreKind::wine_prefix, prefix, "", false});
}

// The registry-editor file to read, or nothing when there is none (RERAZOZ_REGISTRY unset
// and neither file there). A file that RERAZOZ_REGISTRY names rules out the Wine prefix even
// when it is missing, so a player can say "no store" with an empty one.
std::optional<std::string> registry_file() {
    if (const char* chosen = std::getenv("RERAZOZ_REGISTRY")) {
        return std::string(chosen);
    }
    if (auto user = player_config_file("rerazoz.reg")) {
        if (exists(*user)) {
            return user;
        }
        note_store_looked_in(StoreKind::registry_file, *user, NO_SUCH_FILE);
    }
    if (exists(MACHINE_STORE)) {
        return std::string(MACHINE_STORE);
    }
    note_store_looked_in(StoreKind::registry_file, MACHINE_STORE, NO_SUCH_FILE);
    return std::nullopt;
}

// Why a store's file gave no bytes, for the trace: "can't be opened (...)", "is not a
// regular file" and the like, after the file's name.
std::string why_unread(FileRead result, int error, std::size_t max_bytes) {
    switch (result) {
    case FileRead::unopened:
        return "can't be opened (" + std::string(std::strerror(error)) + ")";
    case FileRead::not_regular:
        return "is not a regular file";
    case FileRead::too_large:
        return "is larger than " + std::to_string(max_bytes / (1024 * 1024)) + " MB";
    case FileRead::failed:
    case FileRead::read:
        break;
    }
    return "can't be read";
}

platform::InstallKey* key_from_registry_file(const std::string& path) {
    const std::string named = registry_file_named(path);
    if (path.empty()) {
        trace_store("no install key: RERAZOZ_REGISTRY is set but empty, which names no store");
        note_store_looked_in(StoreKind::variable, "RERAZOZ_REGISTRY",
                             "set but empty, so no store at all");
        return nullptr;
    }
    std::string bytes;
    struct stat info {};
    const FileRead result = read_regular_file(path, bytes, info, MAX_STORE_BYTES);
    const int error = errno; // before the line's text is put together
    if (result != FileRead::read) {
        const std::string why = why_unread(result, error, MAX_STORE_BYTES);
        trace_store("no install key: " + named + " " + why);
        note_store_looked_in(StoreKind::registry_file, path,
                             result == FileRead::unopened && error == ENOENT ? NO_SUCH_FILE : why);
        return nullptr;
    }
    const std::optional<registry_editor::File> file = registry_editor::parse(bytes);
    if (!file) {
        trace_store("no install key: " + named + " is not a registry editor's file");
        note_store_looked_in(StoreKind::registry_file, path, "not a registry editor's file");
        return nullptr;
    }
    const registry_editor::Key* key = registry_editor::find_key(*file, INSTALL_KEY_PATH_32BIT_VIEW);
    if (key == nullptr) {
        key = registry_editor::find_key(*file, INSTALL_KEY_PATH);
    }
    if (key == nullptr) {
        trace_store("no install key in " + named);
        note_store_looked_in(StoreKind::registry_file, path, "no install key");
        return nullptr;
    }
    trace_store("install key " + key->path + " from " + named);
    note_key_found_in(StoreKind::registry_file, path);
    return new platform::InstallKey{key->values, ""};
}

// True when a key on `path`, or the key itself, is a link. Wine would follow it to the
// key it names; the launcher's key is never one, so such a key counts as missing.
bool crosses_link(const wine_registry::Hive& hive, const std::string& path) {
    for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
        const wine_registry::Key* above = wine_registry::find_key(hive, path.substr(0, at));
        if (above != nullptr && above->link) {
            return true;
        }
    }
    const wine_registry::Key* key = wine_registry::find_key(hive, path);
    return key != nullptr && key->link;
}

// The prefix's machine hive, read line by line: a hive holds every program's keys, and only
// the install key and the keys above it are kept. Nothing when it can't be read whole or is
// no Wine registry file, with `why` telling which.
std::optional<wine_registry::Hive> read_hive(const std::string& path, std::string& why) {
    const OwnedDescriptor fd = open_for_reading(path);
    if (!fd.is_open()) {
        why = why_unread(FileRead::unopened, errno, MAX_HIVE_BYTES);
        return std::nullopt;
    }
    FileLines lines(fd.get(), MAX_HIVE_BYTES, MAX_HIVE_LINE_BYTES);
    std::optional<wine_registry::Hive> hive =
        wine_registry::parse(lines, {HIVE_KEY_PATH, HIVE_KEY_PATH_32BIT_VIEW});
    // A hive read only in part (too large, or a read that failed) is not the hive, whatever
    // its first lines gave; a hive that parsed has taken every line there was.
    if (lines.status() != FileRead::read) {
        why = why_unread(lines.status(), errno, MAX_HIVE_BYTES);
        return std::nullopt;
    }
    if (!hive) {
        why = "is not a Wine registry file";
    }
    return hive;
}

platform::InstallKey* key_from_prefix(const std::string& prefix) {
    const std::string named = prefix_named(prefix);
    if (const std::optional<std::string> why = why_not_players_prefix(prefix)) {
        trace_store("no install key: no registry file, and " + named + " " + *why);
        note_store_looked_in(StoreKind::wine_prefix, prefix,
                             *why == NO_PREFIX_DIRECTORY ? NO_SUCH_FOLDER : "not the player's own");
        return nullptr;
    }
    std::string why;
    const std::optional<wine_registry::Hive> hive = read_hive(prefix + "/system.reg", why);
    if (!hive) {
        trace_store("no install key: no registry file, and system.reg of " + named + " " + why);
        note_store_looked_in(StoreKind::wine_prefix, prefix, "its system.reg " + why);
        return nullptr;
    }
    // The launcher is a 32-bit program: in a 64-bit prefix it sees the 32-bit view only.
    const bool wow64 = hive->arch == wine_registry::Arch::win64;
    const std::string path = wow64 ? HIVE_KEY_PATH_32BIT_VIEW : HIVE_KEY_PATH;
    const std::string view = wow64 ? " (64-bit, its 32-bit view)" : "";
    const wine_registry::Key* key = wine_registry::find_key(*hive, path);
    if (key == nullptr) {
        trace_store("no install key: no registry file, and no " + path + " in " + named + view);
        note_store_looked_in(StoreKind::wine_prefix, prefix, NOT_INSTALLED_THERE);
        return nullptr;
    }
    if (crosses_link(*hive, path)) {
        trace_store("no install key: " + path + " in " + named + view +
                    " is reached through a link, which Wine would follow elsewhere");
        note_store_looked_in(StoreKind::wine_prefix, prefix,
                             "an install key reached through a link");
        return nullptr;
    }
    trace_store("install key " + path + " from " + named + view);
    note_key_found_in(StoreKind::wine_prefix, prefix);
    return new platform::InstallKey{key->values, prefix};
}

platform::InstallKey* open_from_stores() {
    if (const std::optional<std::string> file = registry_file()) {
        return key_from_registry_file(*file);
    }
    if (const std::optional<std::string> prefix = wine_prefix()) {
        return key_from_prefix(*prefix);
    }
    const std::optional<Setting> chosen = chosen_prefix();
    const std::string named = chosen ? chosen_prefix_named(*chosen) : "";
    note_store_looked_in(StoreKind::variable, chosen ? named : "the Wine prefix ~/.wine",
                         chosen ? "not an absolute path" : "no HOME to find it in");
    trace_store(chosen
                    ? "no install key: no registry file, and " + named + " is not an absolute path"
                    : "no install key: no registry file, and no HOME for ~/.wine");
    return nullptr;
}

// Why a Windows path from a prefix lies on none of its drives, after the path.
std::string why_on_no_drive(const std::string& windows_path, DriveMiss miss,
                            const std::string& prefix) {
    const std::string named = "the Wine prefix \"" + prefix + "\"";
    if (miss == DriveMiss::no_drive_letter) {
        return "is no full Windows path (no drive letter and a backslash after it), so it lies "
               "on no drive of " +
               named;
    }
    const std::string drive = windows_path.substr(0, 2);
    const std::string link =
        prefix + "/dosdevices/" + static_cast<char>(fold_ascii_case(drive[0])) + ":";
    if (miss == DriveMiss::no_such_drive) {
        return "lies on drive " + drive + ", which " + named + " lacks (no " + link + ")";
    }
    return "lies on drive " + drive + " of " + named + ", whose link " + link +
           " leads to no directory";
}

// A registry-editor file's value as the root: a Windows path through the drives of the prefix
// that would be read in the file's place, where it lies on one of them; else the value as it
// stands.
std::string registry_file_root(const std::string& stored) {
    if (!names_a_drive(stored)) {
        return stored;
    }
    const std::string windows_path = "\"" + stored + "\" is a Windows path";
    const std::string as_it_stands = ": taken as it stands";
    const std::optional<std::string> prefix = wine_prefix();
    if (!prefix) {
        const std::optional<Setting> chosen = chosen_prefix();
        trace_store(windows_path + ", and " +
                    (chosen ? chosen_prefix_named(*chosen) + " is not an absolute path"
                            : std::string("there is no HOME for ~/.wine")) +
                    as_it_stands);
        return stored;
    }
    const std::string named = "the Wine prefix \"" + *prefix + "\"";
    if (const std::optional<std::string> why = why_not_players_prefix(*prefix)) {
        trace_store(windows_path + ", and " + named + " " + *why + as_it_stands);
        return stored;
    }
    DriveMiss miss{};
    const std::optional<std::string> mapped = wine_drive_path(*prefix, stored, &miss);
    if (!mapped) {
        trace_store(windows_path + ", and it " + why_on_no_drive(stored, miss, *prefix) +
                    as_it_stands);
        return stored;
    }
    trace_store(windows_path + ": mapped through the drives of " + named);
    return *mapped;
}

} // namespace

namespace platform {

InstallKey* open_install_key() {
    try {
        forget_store_lookup();
        return open_from_stores();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// A null name asks for the key's default value, as RegQueryValueExA takes it.
InstallValue read_install_string(InstallKey* key, const char* name, std::size_t buffer_size,
                                 std::string& value) {
    value.clear();
    if (key == nullptr) {
        return InstallValue::unusable;
    }
    const auto found = key->values.find(fold_ascii_case(name == nullptr ? "" : name));
    std::string stored;
    if (found == key->values.end() || !usable_string(found->second, buffer_size, stored)) {
        note_key_unusable("an install key without a usable \"Target\"");
        return InstallValue::unusable;
    }
    // The limit holds for the value as stored; its Linux form may be longer.
    if (key->prefix.empty()) {
        value = registry_file_root(stored);
        return InstallValue::usable;
    }
    DriveMiss miss{};
    const std::optional<std::string> mapped = wine_drive_path(key->prefix, stored, &miss);
    if (!mapped) {
        trace_store("\"" + stored + "\" " + why_on_no_drive(stored, miss, key->prefix));
        note_key_unusable("an install key whose \"Target\" " + stored +
                          " lies on none of its drives");
        return InstallValue::unreachable;
    }
    value = *mapped;
    return InstallValue::usable;
}

void close_install_key(InstallKey* key) {
    delete key;
}

} // namespace platform
