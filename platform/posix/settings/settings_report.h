// What the session's settings tell the player: their values and origins in the log, and the
// box of one that can't be used.
#pragma once

#include "settings_check.h"

#include <string>

namespace platform::posix {

// At the session's start, once its log is open: one line in the log for each setting in
// effect (its value and where it came from) and for each remark of the files' reading. A
// setting that can't be used gets a notice, and the first of them the session's box, and
// keeps every start of the session from starting anything.
void tell_session_settings();

// The setting that keeps this session's starts from starting anything, or null.
const BadSetting* refusing_setting();

// Forgets it, for a new session in the same process.
void forget_refusing_setting();

// The line of a setting in the log: `[Wine] Program = "/opt/wine/bin/wine" from "FILE" line 2`.
std::string setting_line(const std::string& name, const Setting& setting);

// The notice of a start that the setting keeps from starting `program`.
void tell_start_refused(const std::string& program);

} // namespace platform::posix
