// The window module's entry point (see WindowModule.h).

#include "engine/platform/sdl/WindowModule.h"

#include <memory>

#include "engine/platform/sdl/OffscreenRenderer.h"

namespace eng {

namespace {

// Made by the first screenshot and reused by later ones, whose size argument then has no effect.
std::unique_ptr<OffscreenRenderer> gOffscreen;

int play(const SdlPlatform::Options& options, Application& app, std::string& error) {
    SdlPlatform platform(options);
    const int code = platform.run(app);
    // The platform object dies on return, so its error text is copied out first.
    if (code != 0) error = platform.lastError();
    return code;
}

bool screenshot(const Size& size, const std::string& file, std::string* error) {
    if (!gOffscreen) gOffscreen = std::make_unique<OffscreenRenderer>(size);
    // A surface that failed to become ready stays in place too, and is not rebuilt until
    // closeOffscreen drops it.
    if (!gOffscreen->isReady()) {
        if (error) *error = gOffscreen->error();
        return false;
    }
    return gOffscreen->saveScreenshot(file, error);
}

void closeOffscreen() { gOffscreen.reset(); }

const WindowModule kModule{WindowModule::kVersion, &play, &screenshot, &closeOffscreen};

}  // namespace

}  // namespace eng

extern "C" __attribute__((visibility("default"))) const eng::WindowModule* critterdrive_window_module() {
    return &eng::kModule;
}
