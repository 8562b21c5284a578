// The profile operations of the Linux platform: the launcher's path mapped onto the file
// system, then the profile engine.
//
// A reading goes to the path as given first (as_given_then_mapped). A write can't go that way:
// it would create a file beside the one that exists in another case, so it maps first.
#include "platform.h"

#include "fault_texts.h"
#include "path_mapping.h"
#include "profile_engine.h"

#include <new>

namespace platform {
namespace {

// The bytes of a file that reads answer from.
struct Reading {
    bool opened = false; // false: the file can't be opened, and reads answer as for that
    std::string content;
};

// The bytes of `file` as a read finds them. Only a name that gives no bytes may exist in
// another case, so only then is the mapped path tried.
Reading read_launcher_file(const std::string& file) {
    Reading reading;
    posix::as_given_then_mapped(file, [&reading](const std::string& path) {
        reading.opened = profile_engine::read_file(path, reading.content);
        return reading.opened && !reading.content.empty();
    });
    return reading;
}

// The one reading of a file that the reads between begin and end answer from.
struct Snapshot {
    bool open = false;  // between begin and end
    bool taken = false; // the file has been read since begin and since the last write
    std::string file;   // as the launcher names it
    Reading reading;
};

Snapshot g_snapshot;

// The snapshot's reading of `file`, taken now if it hasn't been yet; null when no snapshot
// covers it.
const Reading* snapshot_of(const std::string& file) {
    if (!g_snapshot.open || file != g_snapshot.file) {
        return nullptr;
    }
    if (!g_snapshot.taken) {
        g_snapshot.reading = read_launcher_file(file);
        g_snapshot.taken = true;
    }
    return &g_snapshot.reading;
}

// The bytes are given back, not kept for the next reading: clear() would keep the capacity,
// and a file of many megabytes would then be held twice at the next read.
void forget_reading() {
    g_snapshot.taken = false;
    g_snapshot.reading.opened = false;
    std::string().swap(g_snapshot.reading.content);
}

// The reading that a read of `file` answers from: the snapshot's, or `single`, read now.
const Reading& reading_for(const std::string& file, Reading& single) {
    if (const Reading* snapshot = snapshot_of(file)) {
        return *snapshot;
    }
    single = read_launcher_file(file);
    return single;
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

// Out of memory for the file or the value, a read answers as for a file that can't be opened.

std::string read_profile_string(const char* section, const char* key, const char* default_value,
                                std::size_t size, const std::string& file) {
    try {
        Reading single;
        const Reading& reading = reading_for(file, single);
        if (reading.opened) {
            return profile_engine::read_string(reading.content, section, key, default_value, size);
        }
    } catch (const std::bad_alloc&) {
    }
    return profile_engine::unopened_default(default_value, size);
}

unsigned read_profile_int(const char* section, const char* key, int default_value,
                          const std::string& file) {
    try {
        Reading single;
        const Reading& reading = reading_for(file, single);
        if (reading.opened) {
            return profile_engine::read_int(reading.content, section, key, default_value);
        }
    } catch (const std::bad_alloc&) {
    }
    return static_cast<unsigned>(default_value);
}

bool write_profile_string(const char* section, const char* key, const char* value,
                          const std::string& file) {
    // Whatever name the write takes, a later read goes to the file again.
    forget_reading();
    const std::string path = posix::native_path(file);
    auto failure = profile_engine::WriteFailure::none;
    const bool written = profile_engine::set_string(path, section, key, value, failure);
    // The caller sees only that the write failed; this one reason the player must be told, as
    // the file looks writable and the link looks like the player's own.
    if (failure == profile_engine::WriteFailure::foreign_link && trace_enabled()) {
        write_trace_line("write to " + path +
                         " refused: a symbolic link on the way belongs to another user, in a "
                         "directory that others can write");
    }
    // The launcher writes only the menu-system file, which the menu needs as much.
    if (!written) {
        posix::note_unwritable_data(path);
    }
    return written;
}

} // namespace platform
