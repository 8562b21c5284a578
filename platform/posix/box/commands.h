// The commands that the player's boxes give to copy into a terminal: each one exact, and each
// name in it quoted for the shell, so that a folder named "$(...)" or "it's" is a name and
// nothing else when the command is pasted. They are the same in every language.
#pragma once

#include <string>
#include <string_view>

namespace platform::posix {

// `word` as one word of a POSIX shell's command line: as it is where it holds only characters
// that no shell gives a meaning, else in single quotes (a quote inside as '\'').
std::string shell_quoted(std::string_view word);

// The Windows path that the commands below take as the example of a game's folder.
inline constexpr const char* EXAMPLE_WINDOWS_FOLDER = "C:\\Games\\Rerazoz";

// The command that writes the install key into the Wine prefix `prefix` ("" for the one Wine
// takes by default), naming EXAMPLE_WINDOWS_FOLDER as the game's folder: the key of the 32-bit
// view, which the launcher reads in a 64-bit prefix too.
std::string install_key_command(const std::string& prefix);

// The Debian and Ubuntu commands that install 32-bit Wine, and that install it again.
std::string wine_install_command();
std::string wine_reinstall_command();

// Gives `path` (and, with `recursive`, all it holds) to the player's user, named "$USER" where
// the user database has no name for it.
std::string take_ownership_command(const std::string& path, bool recursive);

// Lets every user read (and enter) `path` and all it holds.
std::string readable_command(const std::string& path);

// Lets the player's user write the file `path`, which is theirs.
std::string writable_command(const std::string& path);

// What a program that is started by hand is to the shell.
enum class ByHand {
    windows, // a Windows program in the folder: started through Wine
    native,  // a native program in the folder
    on_path, // not in the folder: a command found along PATH
};

// Starts the program `name` by hand in the folder `dir`.
std::string start_by_hand_command(const std::string& dir, const std::string& name, ByHand file);

} // namespace platform::posix
