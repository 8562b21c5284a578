// The profile operations of the Linux platform: the launcher's path mapped onto the file
// system, then the profile engine.
#include "platform.h"

#include "path_mapping.h"
#include "profile_engine.h"

namespace platform {

std::string read_profile_string(const char* section, const char* key, const char* default_value,
                                std::size_t size, const std::string& file) {
    return profile_engine::get_string(native_path(file), section, key, default_value, size);
}

unsigned read_profile_int(const char* section, const char* key, int default_value,
                          const std::string& file) {
    return profile_engine::get_int(native_path(file), section, key, default_value);
}

bool write_profile_string(const char* section, const char* key, const char* value,
                          const std::string& file) {
    return profile_engine::set_string(native_path(file), section, key, value);
}

} // namespace platform
