// A test hook, loaded with LD_PRELOAD into a program under test and never part of a shipped
// one: the kernel gives no process descriptors, as before Linux 5.3 (or with none left), so
// the wait for a child must read the children's pipes without one.
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <sys/syscall.h>

extern "C" long syscall(long number, ...) {
    if (number == SYS_pidfd_open) {
        errno = ENOSYS;
        return -1;
    }
    using Syscall = long (*)(long, ...);
    static const auto real = reinterpret_cast<Syscall>(::dlsym(RTLD_NEXT, "syscall"));
    va_list args;
    va_start(args, number);
    long words[6];
    for (long& word : words) {
        word = va_arg(args, long);
    }
    va_end(args);
    return real(number, words[0], words[1], words[2], words[3], words[4], words[5]);
}
