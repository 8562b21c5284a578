/*
 * Turns the record of the last install key search into advice for the player and into one log
 * line. The advice goes by precedence: a session started as root for another user, then a registry
 * file that was there but gave no folder, then a Wine prefix, then a lone registry file that is
 * missing, then a general text. Both the advice and the log line read stores_looked_in(), so they
 * describe a search that has to have run before.
 */
#include "alarm_texts.h"

#include "commands.h"
#include "install_prefix.h"
#include "root_session.h"
#include "store_lookup.h"

#include <cstdlib>
#include <sys/stat.h>

namespace platform::posix {

namespace {

// The example registry file of the installed package; "" where it is not there.
std::string example_registry_file() {
    const std::string example = installed_share_directory() + "/doc/rerazoz/examples/rerazoz.reg";
    struct stat info {};
    // A directory or other non-regular file of that name counts as absent, and the texts then
    // point to the manual page instead.
    return ::stat(example.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? example : "";
}

// The prefix as Wine takes it: "" for its default, which a command needs no WINEPREFIX for.
std::string prefix_for_commands() {
    const char* chosen = std::getenv("WINEPREFIX");
    // An unset and an empty WINEPREFIX give the same result, and the command then carries no
    // prefix.
    return chosen != nullptr ? chosen : "";
}

std::vector<PlayerText> install_into_prefix(const StoreLook& prefix) {
    // Either finding means the prefix holds no entry for the game; with any other, an entry is
    // taken to be there but unusable. The mending command is the same for both.
    const bool not_installed =
        prefix.found == NO_SUCH_FOLDER || prefix.found == NOT_INSTALLED_THERE;
    return {not_installed ? _("The game is not installed in Wine (in \"%s\"), and no registry "
                              "file names its folder.",
                              {prefix.path})
                          : _("The game's entry in Wine (in \"%s\") can't be used.", {prefix.path}),
            // TRANSLATORS: %s is a Windows folder, C:\Games\Rerazoz; the command follows.
            _("Install the game with Wine, or tell the launcher where it is (your folder in "
              "place of %s):",
              {std::string(EXAMPLE_WINDOWS_FOLDER)}),
            install_key_command(prefix_for_commands())};
}

} // namespace

std::vector<PlayerText> started_as_root_lines() {
    return {_("The game was started as root, the administrator, and not as you."),
            _("Start it as your own user, without sudo: the game's files and its Wine prefix are "
              "yours.")};
}

std::vector<PlayerText> registry_alarm_lines() {
    // Checked before the stores: under root the search may have looked at another user's settings,
    // and advice drawn from it would mislead.
    if (started_as_root_for_another_user()) {
        return started_as_root_lines();
    }
    const std::vector<StoreLook>& looks = stores_looked_in();
    const std::string example = example_registry_file();
    const StoreLook* prefix = nullptr;
    for (const StoreLook& look : looks) {
        // A registry file that the search stopped at: the player chose it, or wrote it.
        if (look.kind == StoreKind::registry_file && look.found != NO_SUCH_FILE) {
            return {_("The registry file \"%s\" does not say where the game is installed.",
                      {look.path}),
                    example.empty()
                        ? _("Write the game's folder into it, as \"man 6 rerazoz\" shows.")
                        : _("Write the game's folder into it, as the example \"%s\" shows.",
                            {example})};
        }
        // Keeps the last prefix looked in. The loop goes on after it, since a registry file
        // further down that was found still takes precedence.
        prefix = look.kind == StoreKind::wine_prefix ? &look : prefix;
    }
    if (prefix != nullptr) {
        return install_into_prefix(*prefix);
    }
    // A lone registry file gets here only when it was missing, as the loop has returned for one
    // with any other finding.
    if (looks.size() == 1 && looks.front().kind == StoreKind::registry_file) {
        return {_("The registry file \"%s\", which the launcher was told to read, is not there.",
                  {looks.front().path}),
                example.empty()
                    ? _("Create it with the game's folder in it, as \"man 6 rerazoz\" shows.")
                    : _("Create it with the game's folder in it, as the example \"%s\" shows.",
                        {example})};
    }
    // Here the path field holds the name of a setting, not of a file, which marks a search told to
    // use no registry file. The check for an empty list must come first, since front() needs an
    // element.
    const bool no_registry = !looks.empty() && looks.front().path == "RERAZOZ_REGISTRY";
    return {
        no_registry ? _("The launcher was told to read no registry file, so it can't tell "
                        "where the game is.")
                    : _("The launcher can't tell where the game is: it was given no Wine "
                        "prefix that it can find."),
        _("Start the game from its menu entry; the log names the setting that stood in the way.")};
}

std::string stores_looked_in_line() {
    std::string parts;
    for (const StoreLook& look : stores_looked_in()) {
        parts += (parts.empty() ? "" : ", ") + store_name(look) + " (" + look.found + ")";
    }
    // An empty list still gives a full sentence, ending in "no store".
    return "install key looked for in, in order: " + (parts.empty() ? "no store" : parts);
}

} // namespace platform::posix
