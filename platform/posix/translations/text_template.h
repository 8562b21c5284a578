// The templates of the player's texts: "%s" for the next argument, "%1$s", "%2$s" ... for an
// argument by its number (so that a language can name them in another order), "%%" for a
// percent sign. Nothing else is a placeholder, so that no text, however a catalog gives it,
// can make the formatting read what it was not given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

// `text` with each placeholder replaced by its argument; a placeholder whose argument is
// missing stands for nothing, and a "%" that starts no placeholder stands for itself.
std::string filled(std::string_view text, const std::vector<std::string>& arguments);

// True when `translation` names the same arguments as `original`, each as often: a translation
// that drops one, repeats one or names one that is not there is not taken.
bool same_placeholders(std::string_view original, std::string_view translation);

// True when `translation` names no argument that `original` does not: a form of a text with a
// count may leave the count out ("one more line").
bool names_no_other_arguments(std::string_view original, std::string_view translation);

} // namespace platform::posix
