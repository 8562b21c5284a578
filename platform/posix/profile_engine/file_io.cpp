// The file half of the profile engine: one read of the whole file per call, and writes that
// replace the file atomically where a new version can stand for the old one, and write the old
// file in place where it can't.
#include "profile_engine.h"

#include "attributes.h"
#include "held_directory.h"
#include "owned_descriptor.h"
#include "whole_file.h"
#include "write_target.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace profile_engine {
namespace {

using platform::posix::OwnedDescriptor;
using platform::posix::parent_of;

// Removes a temporary file of the target's directory unless the rename over the old file went
// through.
class TemporaryFile {
  public:
    TemporaryFile(int directory, std::string name)
        : directory_(directory), name_(std::move(name)) {}
    ~TemporaryFile() {
        if (!kept_) {
            ::unlinkat(directory_, name_.c_str(), 0);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& name() const { return name_; }
    void keep() { kept_ = true; }

  private:
    int directory_;
    std::string name_;
    bool kept_ = false;
};

bool is_directory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

enum class Opened {
    read,      // a regular file, read whole
    missing,   // no such file in an existing directory: an empty profile, as on Windows
    unopenable // anything else: no directory, no permission, not a regular file
};

Opened read_whole(const std::string& path, std::string& content, struct stat& info) {
    switch (platform::posix::read_regular_file(path, content, info)) {
    case platform::posix::FileRead::read:
        return Opened::read;
    case platform::posix::FileRead::unopened:
        return errno == ENOENT && is_directory(parent_of(path)) ? Opened::missing
                                                                : Opened::unopenable;
    default:
        return Opened::unopenable;
    }
}

// A name beside the file `name` that no one else uses is sought from this seed on.
struct NameSeed {
    unsigned long value;
    NameSeed() {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        value = static_cast<unsigned long>(now.tv_nsec) ^
                (static_cast<unsigned long>(::getpid()) << 16);
    }
    std::string next(const std::string& name) {
        value = value * 6364136223846793005UL + 1442695040888963407UL;
        return "." + name + ".rrz-" + std::to_string(value >> 20);
    }
};

// Creates a new, empty file beside the target under a name no one else uses. The mode 0666
// lets the umask (and any default ACL) decide, as for any new file.
int create_temporary(const WriteTarget& target, std::string& name) {
    NameSeed seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = seed.next(target.name);
        const int fd = ::openat(target.directory.get(), name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// An unnamed file in the target's directory (O_TMPFILE), or -1 where the file system has
// none: a writer killed while it writes the new version then leaves nothing behind.
int create_unnamed(const WriteTarget& target) {
    return ::openat(target.directory.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// Gives the unnamed file `fd` a name beside the target, for the rename. False where it can't
// be named (no /proc, or the name is taken a hundred times).
bool name_unnamed(int fd, const WriteTarget& target, std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    NameSeed seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = seed.next(target.name);
        if (::linkat(AT_FDCWD, self.c_str(), target.directory.get(), name.c_str(),
                     AT_SYMLINK_FOLLOW) == 0) {
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

// The new content of a file: the old bytes with a splice applied, as three pieces.
struct NewContent {
    std::string_view pieces[3];
    std::size_t size() const { return pieces[0].size() + pieces[1].size() + pieces[2].size(); }
};

NewContent spliced(std::string_view content, const Splice& splice) {
    return {{content.substr(0, splice.offset), splice.inserted,
             content.substr(splice.offset + splice.removed)}};
}

// Writes bytes `begin` to `end` of the new content at their own offsets in the file.
bool write_range(int fd, const NewContent& content, std::size_t begin, std::size_t end) {
    std::size_t piece_start = 0;
    for (std::string_view piece : content.pieces) {
        const std::size_t piece_end = piece_start + piece.size();
        const std::size_t from = std::max(begin, piece_start);
        const std::size_t to = std::min(end, piece_end);
        for (std::size_t at = from; at < to;) {
            const ssize_t put =
                ::pwrite(fd, piece.data() + (at - piece_start), to - at, static_cast<off_t>(at));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                return false;
            }
            at += static_cast<std::size_t>(put);
        }
        piece_start = piece_end;
    }
    return true;
}

// The old file, held open since it was read.
struct OldFile {
    int fd;
    const struct stat& info;
};

// How an attempt to replace a file with a new version ended.
enum class Replacement {
    done,
    failed,   // the file is as it was
    in_place, // no new version can stand for the old one: write the old file itself
};

// A new version can't be made beside the file at all (no write permission on the directory):
// the old file may still be written in place.
bool creation_denied(int error) {
    return error == EACCES || error == EPERM;
}

// Fills a new file with the new content, with the old file's attributes (where there was no old
// file, the owner and mode that take_directory_owner and share_with_directory_group give),
// flushed to disk before it is renamed:
// without the flush a power loss soon after a write could leave an empty file on file systems
// that don't order the data before the rename (XFS, ext4 without auto_da_alloc). It is most of
// a write's time, and one write follows each game. The attributes come first, so that nothing
// is written when they can't be carried over.
Replacement write_version(int fd, const WriteTarget& target, const NewContent& content,
                          const OldFile* old) {
    if (old && !carry_over_attributes(old->fd, old->info, fd)) {
        return Replacement::in_place;
    }
    if (!old) {
        take_directory_owner(fd, target.directory.get());
        share_with_directory_group(fd, target.directory.get());
    }
    return write_range(fd, content, 0, content.size()) && ::fsync(fd) == 0 ? Replacement::done
                                                                           : Replacement::failed;
}

// Closes the new version's file and renames it, `name` in the target's directory, over the
// target; the temporary name goes on any failure.
Replacement rename_over(OwnedDescriptor& fd, const std::string& name, const WriteTarget& target) {
    const int directory = target.directory.get();
    TemporaryFile temporary(directory, name);
    if (!fd.close() ||
        ::renameat(directory, temporary.name().c_str(), directory, target.name.c_str()) != 0) {
        return Replacement::failed;
    }
    temporary.keep();
    return Replacement::done;
}

// Writes the new content to a new file and renames it over the target. The new version is
// written unnamed where the file system allows and named only just before the rename, so a
// writer killed on the way leaves no temporary file (but in that last instant). On any
// failure the temporary file goes and the target is untouched.
Replacement replace_file(const WriteTarget& target, const NewContent& content, const OldFile* old) {
    std::string name;
    OwnedDescriptor unnamed(create_unnamed(target));
    if (!unnamed.is_open() && creation_denied(errno)) {
        return old ? Replacement::in_place : Replacement::failed;
    }
    if (unnamed.is_open()) {
        const Replacement written = write_version(unnamed.get(), target, content, old);
        if (written != Replacement::done) {
            return written;
        }
        if (name_unnamed(unnamed.get(), target, name)) {
            return rename_over(unnamed, name, target);
        }
    }
    OwnedDescriptor fd(create_temporary(target, name));
    if (!fd.is_open()) {
        return old && creation_denied(errno) ? Replacement::in_place : Replacement::failed;
    }
    const Replacement written = write_version(fd.get(), target, content, old);
    if (written != Replacement::done) {
        ::unlinkat(target.directory.get(), name.c_str(), 0);
        return written;
    }
    return rename_over(fd, name, target);
}

// A file that no one may write (no write bit at all) stays as it is, whoever writes: on
// Windows the read-only attribute stops every writer, the administrator too.
bool read_only(const struct stat& info) {
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Writes the new content over the old file itself, as Windows does: from the first byte,
// then the file cut to the new length, then flushed. The file is opened again without
// following links and must be the one that was read. A new content longer than the file is
// first written beyond its end, so that a full disk shows before any old byte is overwritten.
// A writer stopped on the way may leave a file that is partly old and partly new.
bool write_in_place(const WriteTarget& target, const OldFile& old, const NewContent& content) {
    const OwnedDescriptor fd(::openat(target.directory.get(), target.name.c_str(),
                                      O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat now {};
    if (!fd.is_open() || ::fstat(fd.get(), &now) != 0 || !S_ISREG(now.st_mode) ||
        now.st_dev != old.info.st_dev || now.st_ino != old.info.st_ino || read_only(now)) {
        return false;
    }
    const auto old_size = static_cast<std::size_t>(now.st_size);
    const std::size_t new_size = content.size();
    if (new_size > old_size && !write_range(fd.get(), content, old_size, new_size)) {
        [[maybe_unused]] const int ignored = ::ftruncate(fd.get(), now.st_size);
        return false;
    }
    return write_range(fd.get(), content, 0, std::min(old_size, new_size)) &&
           ::ftruncate(fd.get(), static_cast<off_t>(new_size)) == 0 && ::fsync(fd.get()) == 0;
}

// Whether the writer may write the target's file, whose status is `info`.
bool may_write(const WriteTarget& target, const struct stat& info) {
    return !read_only(info) &&
           ::faccessat(target.directory.get(), target.name.c_str(), W_OK, AT_EACCESS) == 0;
}

// set_string without its guard against a file too large for memory.
bool write_key(const std::string& file, const char* section, const char* key, const char* value,
               WriteFailure& failure) {
    failure = WriteFailure::failed;
    WriteTarget target;
    const TargetOpened opened = open_write_target(file, target);
    if (opened == TargetOpened::foreign_link) {
        failure = WriteFailure::foreign_link;
    }
    if (opened != TargetOpened::opened && opened != TargetOpened::missing) {
        return false;
    }
    const bool exists = opened == TargetOpened::opened;
    std::string content;
    struct stat info {};
    if (exists && (platform::posix::read_regular_descriptor(target.file.get(), content, info) !=
                       platform::posix::FileRead::read ||
                   !may_write(target, info))) {
        return false; // a read-only profile stays read-only, as on Windows
    }
    Splice splice;
    switch (plan_write(content, section, key, value, splice)) {
    case WriteOutcome::refused:
        return false;
    case WriteOutcome::unchanged:
        failure = WriteFailure::none;
        return true;
    case WriteOutcome::changed:
        break;
    }
    const NewContent bytes = spliced(content, splice);
    const OldFile old{target.file.get(), info};
    // A file of several names is one file: a new version would part it from the other names.
    Replacement replaced = exists && info.st_nlink > 1
                               ? Replacement::in_place
                               : replace_file(target, bytes, exists ? &old : nullptr);
    if (replaced == Replacement::in_place) {
        replaced = write_in_place(target, old, bytes) ? Replacement::done : Replacement::failed;
    }
    if (replaced != Replacement::done) {
        return false;
    }
    failure = WriteFailure::none;
    return true;
}

} // namespace

// A file too large to be held in memory reads as one that can't be opened, and a write to it
// fails: no exception leaves the engine.

bool read_file(const std::string& file, std::string& content) {
    try {
        struct stat info {};
        if (read_whole(file, content, info) != Opened::unopenable) {
            return true;
        }
    } catch (const std::bad_alloc&) {
    }
    content.clear();
    return false;
}

std::string get_string(const std::string& file, const char* section, const char* key,
                       const char* default_value, std::size_t size) {
    try {
        std::string content;
        if (read_file(file, content)) {
            return read_string(content, section, key, default_value, size);
        }
    } catch (const std::bad_alloc&) {
    }
    return unopened_default(default_value, size);
}

unsigned get_int(const std::string& file, const char* section, const char* key, int default_value) {
    try {
        std::string content;
        if (read_file(file, content)) {
            return read_int(content, section, key, default_value);
        }
    } catch (const std::bad_alloc&) {
    }
    return static_cast<unsigned>(default_value);
}

bool set_string(const std::string& file, const char* section, const char* key, const char* value,
                WriteFailure& failure) {
    try {
        return write_key(file, section, key, value, failure);
    } catch (const std::bad_alloc&) {
        failure = WriteFailure::failed;
        return false;
    }
}

bool set_string(const std::string& file, const char* section, const char* key, const char* value) {
    WriteFailure ignored = WriteFailure::none;
    return set_string(file, section, key, value, ignored);
}

} // namespace profile_engine
