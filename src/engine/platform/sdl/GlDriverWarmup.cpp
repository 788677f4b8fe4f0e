#include "engine/platform/sdl/GlDriverWarmup.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <cstdlib>
#include <string>

namespace eng {

namespace {

#ifndef __EMSCRIPTEN__
// The libraries stay loaded for the process' life, as SDL and Mesa keep them once they load them.
void loadDriver(bool egl) {
    dlopen(egl ? "libEGL.so.1" : "libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    void* vendor = dlopen(egl ? "libEGL_mesa.so.0" : "libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!vendor) return;
    // Mesa looks for its drivers in dri/ beside itself; Debian's drivers are one file under many
    // names, so loading one of them loads whichever the screen will ask for.
    Dl_info where{};
    void* symbol = dlsym(vendor, egl ? "__egl_Main" : "__glx_Main");
    if (!symbol || !dladdr(symbol, &where) || !where.dli_fname) return;
    std::string dir = where.dli_fname;
    dir = dir.substr(0, dir.rfind('/') + 1);
    dlopen((dir + "dri/swrast_dri.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
}
#endif

}  // namespace

void GlDriverWarmup::begin(bool egl) {
#ifndef __EMSCRIPTEN__
    const char* drivers = std::getenv("LIBGL_DRIVERS_PATH");
    if (thread_.joinable() || (drivers && *drivers)) return;
    thread_ = std::thread(loadDriver, egl);
#else
    (void)egl;
#endif
}

void GlDriverWarmup::finish() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace eng
