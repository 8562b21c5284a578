#include "paths/install_paths.h"

#include "paths/path_table.h"
#include "platform.h"
#include "trace/trace.h"

namespace {

// RegQueryValueExA reads the value into a buffer of this many bytes: 255 characters.
constexpr std::size_t ROOT_BUFFER_SIZE = 256;
constexpr const char* ROOT_VALUE_NAME = "Target";

PathTable g_target_table;

// The current directory as the root, or nothing when it is one that others could have filled.
std::optional<std::string> current_dir_after_alarm(const char* why) {
    platform::show_alarm_box(ALARM_TEXT, ALARM_CAPTION);
    std::string root = platform::get_current_dir();
    // A current directory that can't be named (too long, or removed) is still where the
    // launcher runs: "." keeps every path relative to it, where an empty root would put
    // the base directory at the top of the file system.
    if (root.empty()) {
        root.push_back('.');
    }
    // No one chose this directory for the game: the player merely stood there (in /tmp, say),
    // and a "mymenu" another user left in it would run as the player.
    if (platform::dir_open_to_other_users(root)) {
        notice("no install root: the current directory \"" + root +
               "\" can be written by other users, so no program is started "
               "from it and no DATA is read in it; the launcher ends");
        return std::nullopt;
    }
    if (tracing()) {
        trace("install root \"" + root + "\" from the current directory (" + std::string(why) +
              ")");
    }
    return root;
}

} // namespace

std::optional<std::string> read_install_root() {
    platform::InstallKey* key = platform::open_install_key();
    if (key == nullptr) {
        return current_dir_after_alarm("install key missing");
    }
    std::string root;
    const platform::InstallValue found =
        platform::read_install_string(key, ROOT_VALUE_NAME, ROOT_BUFFER_SIZE, root);
    platform::close_install_key(key);
    // A value that is missing, not a string or too long leaves no root to go on with, nor
    // does one that leads nowhere on this system: each takes the same way as a key that
    // can't be opened.
    if (found == platform::InstallValue::unusable) {
        return current_dir_after_alarm("value \"Target\" missing, not a string or too long");
    }
    if (found == platform::InstallValue::unreachable) {
        return current_dir_after_alarm("value \"Target\" lies on no drive of this system");
    }
    trace("install root \"" + root + "\" from the registry");
    return root;
}

bool init_install_paths() {
    for (auto& slot : g_target_table.slots) {
        slot.reset();
    }
    std::optional<std::string> root = read_install_root();
    if (!root) {
        return false;
    }
    if (!root->empty() && root->back() == '\\') {
        root->pop_back();
    }
    fill_path_table(*root, g_target_table);
    return true;
}

const char* target_path(int index) {
    const auto& slot = g_target_table.slots[index];
    return slot ? slot->c_str() : nullptr;
}
