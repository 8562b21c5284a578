// A text for the player: its English words, which the session log and the trace keep so that
// anyone can read a player's log, and the same in the player's language, which a box shows.
// Each translatable text is marked once, where it is written, with _() (or _n() for a text
// with a count); xgettext takes them from there into po/rerazoz.pot.
#pragma once

#include <string>
#include <vector>

namespace platform::posix {

struct PlayerText {
    PlayerText() = default;
    // A text that is the same in every language: a path, a command, a name.
    PlayerText(std::string same) : english(same), shown(std::move(same)) {}
    PlayerText(std::string in_english, std::string in_players_language)
        : english(std::move(in_english)), shown(std::move(in_players_language)) {}

    std::string english;
    std::string shown;

    bool operator==(const PlayerText&) const = default;
};

PlayerText operator+(PlayerText left, const PlayerText& right);

// `text`, a template (see text_template.h), with its placeholders filled by `arguments`, in
// English and in the player's language. A translation that names other arguments than the
// English is not taken.
PlayerText _(const char* text, const std::vector<PlayerText>& arguments = {});

// The same for a text with a count: `one` and `many` are its English forms for 1 and for any
// other count; the count is not an argument of its own.
PlayerText _n(const char* one, const char* many, unsigned long count,
              const std::vector<PlayerText>& arguments = {});

// The C library's message for the error number `error`.
PlayerText error_text(int error);

} // namespace platform::posix
