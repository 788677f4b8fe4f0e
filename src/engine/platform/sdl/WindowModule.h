#pragma once
// The desktop window as a module: the executable opens it (dlopen) only when it shows a window
// or draws offscreen, so a headless run never loads SDL, SDL_mixer, GL or what they pull in. The
// module holds this backend; the engine and the game stay in the executable, which exports them.
// The browser build links the backend in whole and has no module.

#include <string>

#include "engine/base/Types.h"
#include "engine/director/Application.h"
#include "engine/platform/sdl/SdlPlatform.h"

namespace eng {

/// What the window module hands its host: plain functions, so the host calls nothing of the
/// backend by name and links none of it.
struct WindowModule {
    /// Bumped whenever this table changes, so a stray module of another build is refused.
    static constexpr unsigned kVersion = 1;
    unsigned version = kVersion;
    /// Runs `app` in a window until it closes (SdlPlatform::run); 1 with the reason in `error` on failure.
    int (*play)(const SdlPlatform::Options& options, Application& app, std::string& error) = nullptr;
    /// Draws the director's current frame on an offscreen surface of `size` points, made on first
    /// use, and writes it to a PNG; false with the reason in `error`.
    bool (*screenshot)(const Size& size, const std::string& file, std::string* error) = nullptr;
    /// Frees the offscreen surface, if one was made (before the host tears the game down).
    void (*closeOffscreen)() = nullptr;
};

/// The name of the module's entry point, a `const WindowModule* ()` with C linkage.
inline constexpr const char* kWindowModuleEntry = "critterdrive_window_module";

}  // namespace eng
