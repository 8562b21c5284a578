// The player's language for the launcher's boxes: the catalogs of the "rerazoz" domain, read
// through the C library's gettext, and the language chosen from the locale as GNU programs
// choose it (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG). Only the calls below use it: the
// launcher's own locale stays "C" throughout, so the trace, the log, the C library's messages
// there, the profile engine and everything a child inherits are as they would be without it.
#pragma once

#include <string>

namespace platform::posix {

// The catalogs' folder of an installed launcher: share/locale beside the directory of the
// running program (so that an install under any prefix finds its own).
std::string installed_catalog_directory();

// Takes the catalogs from `directory` instead, for programs and tests that carry them
// elsewhere; forgets what was chosen before.
void use_catalog_directory(const std::string& directory);

// The translation of `text` into the player's language, UTF-8; `text` itself where there is
// none: an English locale, no catalog, a catalog that is damaged.
const char* translated(const char* text);

// The same for a text with a count, `one` and `many` being its English forms for 1 and for
// any other count, as the player's language forms it for `count`.
const char* translated_plural(const char* one, const char* many, unsigned long count);

// The C library's message for the error number `error`, in the player's language where it
// has one and its locale is UTF-8; in English otherwise.
std::string translated_error(int error);

// Makes the next call choose the language and the catalogs anew: for tests that change the
// environment between their cases.
void forget_translations();

} // namespace platform::posix
