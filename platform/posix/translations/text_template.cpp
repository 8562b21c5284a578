/*
 * Cuts a template into text and argument pieces in one place, pieces_of, which the filling and
 * both comparisons go through, so that a translation is judged by the same reading that fills it.
 * Arguments count from 0 inside and from 1 in the template. Text pieces are views, so the template
 * must outlive them.
 */
#include "text_template.h"

#include <algorithm>

namespace platform::posix {

namespace {

// One piece of a template: text to copy, or the number of an argument (from 0).
struct Piece {
    std::string_view text;
    std::size_t argument = 0;
    bool is_argument = false;
};

// The placeholder at `text[at]` (a '%'): how many bytes it takes and which argument it names;
// 0 bytes when it is none. `next` is the argument that a bare "%s" names.
std::size_t placeholder_at(std::string_view text, std::size_t at, std::size_t next,
                           std::size_t& argument) {
    if (text.substr(at, 2) == "%s") {
        argument = next;
        return 2;
    }
    const std::size_t digits_end = text.find_first_not_of("0123456789", at + 1);
    // At most three digits, so "%999$s" is the highest and stoul can't overflow; no leading zero,
    // so taking 1 off can't wrap below 0. The npos test must come before substr, which would throw
    // there.
    if (digits_end == at + 1 || digits_end == std::string_view::npos || digits_end - at > 4 ||
        text[at + 1] == '0' || text.substr(digits_end, 2) != "$s") {
        return 0;
    }
    argument = static_cast<std::size_t>(std::stoul(std::string(text.substr(at + 1)))) - 1;
    return digits_end + 2 - at;
}

std::vector<Piece> pieces_of(std::string_view text) {
    std::vector<Piece> pieces;
    std::size_t next = 0;
    std::size_t start = 0;
    for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at)) {
        std::size_t argument = 0;
        const std::size_t taken =
            text.substr(at, 2) == "%%" ? 2 : placeholder_at(text, at, next, argument);
        if (taken == 0) {
            // The '%' stays in the text being gathered, as `start` does not move.
            ++at;
            continue;
        }
        pieces.push_back({text.substr(start, at - start)});
        if (text[at + 1] == '%') {
            pieces.push_back({"%"});
        } else {
            pieces.push_back({{}, argument, true});
            // A bare "%s" goes on from the last argument named: "%2$s %s" gives 1 and then 2.
            next = argument + 1;
        }
        at += taken;
        start = at;
    }
    pieces.push_back({text.substr(start)});
    return pieces;
}

std::vector<std::size_t> arguments_named(std::string_view text) {
    std::vector<std::size_t> named;
    for (const Piece& piece : pieces_of(text)) {
        if (piece.is_argument) {
            named.push_back(piece.argument);
        }
    }
    // Sorted with repeats kept: "%2$s %1$s" equals "%s %s", but "%1$s %1$s" does not equal "%s".
    std::sort(named.begin(), named.end());
    return named;
}

} // namespace

std::string filled(std::string_view text, const std::vector<std::string>& arguments) {
    std::string out;
    for (const Piece& piece : pieces_of(text)) {
        if (!piece.is_argument) {
            out += piece.text;
        } else if (piece.argument < arguments.size()) {
            // The argument is not scanned again, so a '%' in it stays as it is.
            out += arguments[piece.argument];
        }
    }
    return out;
}

bool same_placeholders(std::string_view original, std::string_view translation) {
    return arguments_named(original) == arguments_named(translation);
}

bool names_no_other_arguments(std::string_view original, std::string_view translation) {
    const std::vector<std::size_t> named = arguments_named(original);
    for (const std::size_t argument : arguments_named(translation)) {
        if (!std::binary_search(named.begin(), named.end(), argument)) {
            return false;
        }
    }
    return true;
}

} // namespace platform::posix
