/*
 * Makes the signal attributes on first use and gives every later start the same object, or null
 * again if making them failed.
 */
#include "child_spawn.h"

#include <csignal>

#if !defined(__GLIBC__) || __GLIBC__ < 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ < 34)
#error "posix_spawn_file_actions_addclosefrom_np (glibc 2.34 or later) is needed"
#endif

namespace platform::posix {

SpawnAttributes::SpawnAttributes() {
    sigset_t all;
    sigset_t none;
    ok_ = ::posix_spawnattr_init(&attributes_) == 0;
    // Without the two flags posix_spawn would ignore both sets. ok_ stays apart from ready_ so
    // that attributes initialised before a later step failed are still destroyed.
    ready_ = ok_ && ::sigfillset(&all) == 0 && ::sigemptyset(&none) == 0 &&
             ::posix_spawnattr_setsigdefault(&attributes_, &all) == 0 &&
             ::posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
             ::posix_spawnattr_setflags(&attributes_,
                                        POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0;
}

const posix_spawnattr_t* child_spawn_attributes() {
    static const SpawnAttributes attributes;
    return attributes.get();
}

} // namespace platform::posix
