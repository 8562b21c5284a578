// A Wine prefix's first start: before a Windows program starts through Wine in a prefix that
// has no machine hive yet, the launcher makes the prefix itself, with a notice up for the
// player meanwhile, instead of leaving Wine to make it behind the backdrop in silence.
#pragma once

#include <string>

namespace platform::posix {

struct Settings;

// Readies the prefix that Wine will use (wine_prefix(), settings.h) for the start of the
// Windows program `program` through `wine` with the settings `in_effect`: makes it where it
// needs making, once in a session, with the environment the children get. True when the
// start may go on; false when it can't, the player told why (a line on standard error every
// time, and the session's box): a prefix that Wine could not make, or one that root would make
// in another user's folder. A signal to end that comes meanwhile is passed on to Wine; false
// then, with nothing told, and the start's end ends the launcher.
bool ready_wine_prefix(const std::string& program, const std::string& wine,
                       const Settings& in_effect);

// Forgets the prefixes made or given up in this session, for a new session in the same process.
void forget_wine_prefixes();

} // namespace platform::posix
