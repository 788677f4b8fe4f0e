#include "engine/platform/sdl/GlDriverWarmup.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <cstdlib>
#include <cstring>
#include <string>

namespace eng {

namespace {

#ifndef __EMSCRIPTEN__
// The libraries stay loaded for the process' life, as SDL and Mesa keep them once they load them.
void loadDriver() {
    dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    void* vendor = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!vendor) return;
    // Mesa looks for its drivers in dri/ beside itself; Debian's drivers are one file under many
    // names, so loading one of them loads whichever the screen will ask for.
    Dl_info where{};
    void* symbol = dlsym(vendor, "__glx_Main");
    if (!symbol || !dladdr(symbol, &where) || !where.dli_fname) return;
    std::string dir = where.dli_fname;
    dir = dir.substr(0, dir.rfind('/') + 1);
    dlopen((dir + "dri/swrast_dri.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
}
#endif

bool x11Window() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    const char* drivers = std::getenv("LIBGL_DRIVERS_PATH");
    return display && *display && (!driver || !*driver || std::strcmp(driver, "x11") == 0) && !(drivers && *drivers);
}

}  // namespace

void GlDriverWarmup::begin() {
#ifndef __EMSCRIPTEN__
    if (thread_.joinable() || !x11Window()) return;
    thread_ = std::thread(loadDriver);
#endif
}

void GlDriverWarmup::finish() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace eng
