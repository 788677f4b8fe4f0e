// Preloaded into a game run by critterdrive_startup (LD_PRELOAD): it passes SDL_GL_SwapWindow on
// to SDL and, when the first swap has returned, writes the monotonic clock in nanoseconds to the
// file descriptor named in CRITTERDRIVE_SWAPSTAMP_FD and ends the process at once. So any build of
// the game, however old, can be timed from exec to its first presented frame the same way.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void SDL_GL_SwapWindow(void* window) {
    using Swap = void (*)(void*);
    static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (real) real(window);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* fd = std::getenv("CRITTERDRIVE_SWAPSTAMP_FD");
    if (!fd || !*fd) return;
    dprintf(std::atoi(fd), "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    _exit(0);
}
