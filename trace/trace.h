// What the launcher tells the player: the troubleshooting trace, which goes where the platform
// sends it (on Linux the session log, and standard error when the player sets RERAZOZ_TRACE),
// and the few notices that are always written.
#pragma once

#include <string>

// Writes one trace line when tracing is on; does nothing otherwise.
void trace(const std::string& line);

// True when tracing is on, so callers can skip building lines nobody reads.
bool tracing();

// Writes one line that the player sees whether or not the trace is on: why the launcher could
// not do what it was asked to, where it would otherwise fail without a word.
void notice(const std::string& line);
