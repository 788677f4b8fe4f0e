#pragma once
// Loading the GL driver ahead: SDL loads libGL (or libEGL) when the window is made, and Mesa its
// DRI driver (with LLVM for the software rasteriser: tens of milliseconds of loading and linking)
// when the context is. A thread of its own loads the same libraries while SDL's video starts and
// the game launches, so the window finds them loaded. Best effort: where a library is not found,
// SDL and Mesa load what they load as before, and nothing else changes.

#include <thread>

namespace eng {

class GlDriverWarmup {
public:
    GlDriverWarmup() = default;
    ~GlDriverWarmup() { finish(); }
    GlDriverWarmup(const GlDriverWarmup&) = delete;
    GlDriverWarmup& operator=(const GlDriverWarmup&) = delete;

    /// Starts loading on a thread what a context through GLX (or EGL when `egl`) loads; nothing
    /// for a driver folder of the user's choosing (LIBGL_DRIVERS_PATH), nor in the browser build.
    void begin(bool egl);
    /// Waits until the loading thread is done (at once when none runs).
    void finish();

private:
    std::thread thread_;
};

}  // namespace eng
