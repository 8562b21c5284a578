// A test hook, loaded with LD_PRELOAD into a program under test and never part of a shipped
// one: at the program's first fsync, while a write holds its new version open, it renames the
// directory RRZ_SWAP_DIR to RRZ_SWAP_DIR.moved and puts a symbolic link to RRZ_SWAP_TO in its
// place, owned by the directory's owner, as that owner could at that moment. The flush is the
// widest moment of a write, so the swap lands between the write's check of the directory and
// its naming and renaming of the new version.
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void swap_directory() {
    const char* dir = std::getenv("RRZ_SWAP_DIR");
    const char* to = std::getenv("RRZ_SWAP_TO");
    struct stat info {};
    // Once in all: a child of the program, which inherits the hook, finds the swap made.
    if (dir == nullptr || to == nullptr || ::lstat(dir, &info) != 0 || !S_ISDIR(info.st_mode)) {
        return;
    }
    const std::string moved = std::string(dir) + ".moved";
    if (::rename(dir, moved.c_str()) == 0 && ::symlink(to, dir) == 0) {
        [[maybe_unused]] const int ignored = ::lchown(dir, info.st_uid, info.st_gid);
    }
}

} // namespace

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    swap_directory();
    return real(fd);
}
