// The profile operations of the Linux platform: the launcher's path mapped onto the file
// system, then the profile engine.
//
// A read goes first to the path as given, with its backslashes turned into '/'. Where that
// name exists, native_path would keep it as it is, so the answer is the one the mapped path
// gives, and the read has cost no check of the name. Only a default can come from a name
// that does not exist, so only a default sends the read on to native_path, and to a second
// read where the mapping found the file under another case. A write can't go that way: it
// would create a file beside the one that exists in another case, so it maps first.
#include "platform.h"

#include "path_mapping.h"
#include "profile_engine.h"

#include <cstring>

namespace platform {
namespace {

// True when `value` is what a read gives for a file that is missing or can't be opened. Either
// answer is a part of the default, so a longer value is neither.
bool is_default_answer(const std::string& value, const char* section, const char* key,
                       const char* default_value, std::size_t size) {
    if (value.size() > std::strlen(default_value ? default_value : "")) {
        return false;
    }
    return value == profile_engine::unopened_default(default_value, size) ||
           value == profile_engine::read_string({}, section, key, default_value, size);
}

} // namespace

std::string read_profile_string(const char* section, const char* key, const char* default_value,
                                std::size_t size, const std::string& file) {
    const std::string slashed = slashed_path(file);
    std::string value = profile_engine::get_string(slashed, section, key, default_value, size);
    if (!is_default_answer(value, section, key, default_value, size)) {
        return value;
    }
    const std::string native = native_path(file);
    return native == slashed
               ? value
               : profile_engine::get_string(native, section, key, default_value, size);
}

unsigned read_profile_int(const char* section, const char* key, int default_value,
                          const std::string& file) {
    const std::string slashed = slashed_path(file);
    const unsigned value = profile_engine::get_int(slashed, section, key, default_value);
    if (value != static_cast<unsigned>(default_value)) {
        return value;
    }
    const std::string native = native_path(file);
    return native == slashed ? value : profile_engine::get_int(native, section, key, default_value);
}

bool write_profile_string(const char* section, const char* key, const char* value,
                          const std::string& file) {
    return profile_engine::set_string(native_path(file), section, key, value);
}

} // namespace platform
