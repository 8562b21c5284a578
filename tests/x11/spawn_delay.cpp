// Holds the launcher for a while after each child's start, as a debugger stopped there would:
// loaded with LD_PRELOAD, it wraps posix_spawn and sleeps RRZ_SPAWN_DELAY_MS milliseconds once
// the real call has returned. At load it takes itself and its setting out of the environment,
// so the launcher's children run without it. Only the tests load it.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <spawn.h>
#include <thread>

namespace {

using Spawn = int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*,
                      const posix_spawnattr_t*, char* const[], char* const[]);

long g_delay_ms = 0;

__attribute__((constructor)) void take_setting() {
    if (const char* delay = std::getenv("RRZ_SPAWN_DELAY_MS")) {
        g_delay_ms = std::strtol(delay, nullptr, 10);
    }
    unsetenv("RRZ_SPAWN_DELAY_MS");
    unsetenv("LD_PRELOAD");
}

} // namespace

extern "C" int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                           const posix_spawnattr_t* attributes, char* const argv[],
                           char* const envp[]) {
    static const auto real = reinterpret_cast<Spawn>(::dlsym(RTLD_NEXT, "posix_spawn"));
    if (real == nullptr) {
        return ENOSYS;
    }
    const int result = real(pid, path, actions, attributes, argv, envp);
    std::this_thread::sleep_for(std::chrono::milliseconds(g_delay_ms));
    return result;
}
