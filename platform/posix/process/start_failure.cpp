/*
 * Keeps a single record of a failed start: each note replaces the one before, with the directories
 * as they are then.
 */
#include "start_failure.h"

#include "platform.h"
#include "program_search.h"

namespace platform::posix {

namespace {

StartFailure g_last;

} // namespace

void note_start_failure(const std::string& program, const std::string& found) {
    g_last = {program, found, platform::get_current_dir(), path_directories()};
}

const StartFailure& last_start_failure() {
    return g_last;
}

} // namespace platform::posix
