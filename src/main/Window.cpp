// The desktop window and offscreen rendering through the SDL backend.

#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/AppDelegate.h"
#include "engine/Engine.h"
#include "engine/platform/sdl/OffscreenRenderer.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/store/SettingsStore.h"
#include "main/DrivingButtons.h"
#include "main/Window.h"

namespace {

bool haveDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int runWindow(const runner::Options& options) {
    if (!haveDisplay()) {
        std::cerr << "critterdrive: no display to open a window on (DISPLAY is not set); "
                     "the headless runner works without one: critterdrive --headless --script FILE\n";
        return 1;
    }
    eng::UserDefault::getInstance()->openAt(options.dataDir.empty() ? eng::defaultDataDir() : options.dataDir);
    eng::SdlPlatform::Options sdl;
    sdl.size = options.size;
    sdl.assetRoot = options.assetRoot;
    sdl.seed = options.seed;
    sdl.virtualFingers = drivingButtons;
    sdl.fallbackTitle = kViewName;
    eng::SdlPlatform platform(sdl);
    const int code = platform.run(*critterdrive_app_init(nullptr, nullptr));
    if (code != 0) std::cerr << "critterdrive: " << platform.lastError() << "\n";
    return code;
}

bool attachOffscreenRenderer(runner::Runner& run, const runner::Options& options) {
    auto renderer = std::make_shared<std::unique_ptr<eng::OffscreenRenderer>>();
    const eng::Size size = options.size;
    run.setScreenshot([renderer, size](const std::string& file, std::string* error) {
        if (!*renderer) *renderer = std::make_unique<eng::OffscreenRenderer>(size);
        if (!(*renderer)->isReady()) {
            if (error) *error = (*renderer)->error();
            return false;
        }
        return (*renderer)->saveScreenshot(file, error);
    });
    return true;
}
