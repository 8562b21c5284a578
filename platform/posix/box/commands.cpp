/*
 * Builds command lines as text for the player to paste; nothing here runs them. Names that vary,
 * such as paths, prefixes, users and programs, pass through shell_quoted(), while the fixed words
 * are written out as they are.
 */
#include "commands.h"

#include <pwd.h>
#include <unistd.h>

namespace platform::posix {

namespace {

// The name of the player's user, "" where the user database has none.
std::string user_name() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_name != nullptr ? entry->pw_name : "";
}

} // namespace

std::string shell_quoted(std::string_view word) {
    constexpr std::string_view plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                       "0123456789_-./:,+@%";
    // An empty word needs the quotes too: left bare, it would vanish from the command line, while
    // '' stays an argument.
    if (!word.empty() && word.find_first_not_of(plain) == std::string_view::npos) {
        return std::string(word);
    }
    std::string quoted = "'";
    for (const char c : word) {
        // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped
        // quote and opens them again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string install_key_command(const std::string& prefix) {
    return (prefix.empty() ? std::string() : "WINEPREFIX=" + shell_quoted(prefix) + " ") +
           "wine reg add " + shell_quoted("HKLM\\Software\\Zadorive\\Rerazoz") +
           " /reg:32 /v Target /d " + shell_quoted(EXAMPLE_WINDOWS_FOLDER) + " /f";
}

std::string wine_install_command() {
    return "sudo dpkg --add-architecture i386 && sudo apt update && sudo apt install wine "
           "wine32:i386";
}

std::string wine_reinstall_command() {
    return "sudo apt install --reinstall wine wine32:i386";
}

std::string take_ownership_command(const std::string& path, bool recursive) {
    const std::string user = user_name();
    // The player's own shell expands "$USER" before sudo starts, so it names the player and not
    // root.
    return std::string("sudo chown ") + (recursive ? "-R " : "") +
           (user.empty() ? "\"$USER\"" : shell_quoted(user)) + " " + shell_quoted(path);
}

std::string readable_command(const std::string& path) {
    // The capital X adds execute permission to directories, and to files only where some execute
    // bit is already set.
    return "sudo chmod -R a+rX " + shell_quoted(path);
}

std::string writable_command(const std::string& path) {
    return "chmod u+w " + shell_quoted(path);
}

std::string start_by_hand_command(const std::string& dir, const std::string& name, ByHand file) {
    // The shell looks for a bare name along PATH, so a native program in the folder needs the
    // "./".
    const std::string started = file == ByHand::windows  ? "wine " + shell_quoted(name)
                                : file == ByHand::native ? shell_quoted("./" + name)
                                                         : shell_quoted(name);
    return "cd " + shell_quoted(dir) + " && " + started;
}

} // namespace platform::posix
