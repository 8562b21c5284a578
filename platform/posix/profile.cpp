// The profile operations of the Linux platform: the launcher's path mapped onto the file
// system, then the profile engine.
//
// A read goes first to the path as given, with its backslashes turned into '/'. Where that
// name exists, native_path would keep it as it is, so the answer is the one the mapped path
// gives, and the read has cost no check of the name. Only a default can come from a name
// that does not exist, so only a default sends the read on to native_path, and to a second
// read where the mapping found the file under another case. A write can't go that way: it
// would create a file beside the one that exists in another case, so it maps first.
//
// A snapshot finds its file the same way, once: the path as given, and only where that gives
// no bytes, the mapped path.
#include "platform.h"

#include "path_mapping.h"
#include "profile_engine.h"

#include <cstring>
#include <new>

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

// The one reading of a file that the reads between begin and end answer from.
struct Snapshot {
    bool open = false;   // between begin and end
    bool taken = false;  // the file has been read since begin and since the last write
    std::string file;    // as the launcher names it
    bool opened = false; // false: the file can't be opened, and reads answer as for that
    std::string content;
};

Snapshot g_snapshot;

// The snapshot of `file`, read now if it hasn't been yet; null when no snapshot covers it.
const Snapshot* snapshot_of(const std::string& file) {
    if (!g_snapshot.open || file != g_snapshot.file) {
        return nullptr;
    }
    if (!g_snapshot.taken) {
        const std::string slashed = slashed_path(file);
        g_snapshot.opened = profile_engine::read_file(slashed, g_snapshot.content);
        if (!g_snapshot.opened || g_snapshot.content.empty()) {
            const std::string native = native_path(file);
            if (native != slashed) {
                g_snapshot.opened = profile_engine::read_file(native, g_snapshot.content);
            }
        }
        g_snapshot.taken = true;
    }
    return &g_snapshot;
}

// The bytes are given back, not kept for the next reading: clear() would keep the capacity,
// and a file of many megabytes would then be held twice at the next read.
void forget_reading() {
    g_snapshot.taken = false;
    g_snapshot.opened = false;
    std::string().swap(g_snapshot.content);
}

} // namespace

void begin_profile_snapshot(const std::string& file) {
    end_profile_snapshot();
    g_snapshot.open = true;
    g_snapshot.file = file;
}

void end_profile_snapshot() {
    g_snapshot.open = false;
    g_snapshot.file.clear();
    forget_reading();
}

std::string read_profile_string(const char* section, const char* key, const char* default_value,
                                std::size_t size, const std::string& file) {
    if (const Snapshot* snapshot = snapshot_of(file)) {
        if (snapshot->opened) {
            try {
                return profile_engine::read_string(snapshot->content, section, key, default_value,
                                                   size);
            } catch (const std::bad_alloc&) {
            }
        }
        return profile_engine::unopened_default(default_value, size);
    }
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
    if (const Snapshot* snapshot = snapshot_of(file)) {
        if (snapshot->opened) {
            try {
                return profile_engine::read_int(snapshot->content, section, key, default_value);
            } catch (const std::bad_alloc&) {
            }
        }
        return static_cast<unsigned>(default_value);
    }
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
    // Whatever name the write takes, a later read goes to the file again.
    forget_reading();
    return profile_engine::set_string(native_path(file), section, key, value);
}

} // namespace platform
