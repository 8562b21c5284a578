/*
 * Fills each template twice, in English with the arguments' English halves and in the player's
 * language with their shown halves, so that the two texts stay in step.
 */
#include "player_text.h"

#include "text_template.h"
#include "translations.h"

#include <cstring>

namespace platform::posix {

namespace {

PlayerText filled_in_both(const char* english, const char* translation, bool taken,
                          const std::vector<PlayerText>& arguments) {
    std::vector<std::string> in_english;
    std::vector<std::string> shown;
    for (const PlayerText& argument : arguments) {
        in_english.push_back(argument.english);
        shown.push_back(argument.shown);
    }
    // A refused translation loses only the template: the arguments still go in with their shown
    // words.
    return {filled(english, in_english), filled(taken ? translation : english, shown)};
}

} // namespace

PlayerText operator+(PlayerText left, const PlayerText& right) {
    left.english += right.english;
    left.shown += right.shown;
    return left;
}

PlayerText _(const char* text, const std::vector<PlayerText>& arguments) {
    const char* translation = translated(text);
    return filled_in_both(text, translation, same_placeholders(text, translation), arguments);
}

PlayerText _n(const char* one, const char* many, unsigned long count,
              const std::vector<PlayerText>& arguments) {
    const char* english = count == 1 ? one : many;
    const char* translation = translated_plural(one, many, count);
    // Checked against `many` even for a count of 1, as a translation may name a number that `one`
    // leaves out.
    return filled_in_both(english, translation, names_no_other_arguments(many, translation),
                          arguments);
}

PlayerText error_text(int error) {
    // Braces evaluate left to right: strerror's message is copied before translated_error may call
    // strerror again.
    return {std::strerror(error), translated_error(error)};
}

} // namespace platform::posix
