// The desktop window and offscreen rendering through the SDL backend.

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/ScreenManager.h"
#include "core/GameState.h"
#include "engine/Engine.h"
#include "engine/platform/sdl/OffscreenRenderer.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/store/SettingsStore.h"
#include "main/DrivingButtons.h"
#include "main/Window.h"
#include "main/WindowMemory.h"

namespace {

// A video driver named in SDL_VIDEODRIVER (offscreen, for one) is SDL's to open or refuse.
bool haveDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return (x11 && *x11) || (wayland && *wayland) || (driver && *driver);
}

}  // namespace

int runWindow(const runner::Options& options, bool sizeGiven, const WindowStart& start) {
    const std::string sizeProblem = runner::screenSizeProblem(options.size);
    if (!sizeProblem.empty()) {
        std::cerr << "critterdrive: " << sizeProblem << "\n";
        return 2;
    }
    if (!haveDisplay()) {
        std::cerr << "critterdrive: no display to open a window on (DISPLAY is not set); "
                     "the headless runner works without one: critterdrive --headless --script FILE\n";
        return 1;
    }
    eng::UserDefault::getInstance()->openAt(options.dataDir.empty() ? eng::defaultDataDir() : options.dataDir);
    eng::SdlPlatform::Options sdl;
    sdl.size = options.size;
    // The game comes back as it was left: the last window size (the layout follows it) and
    // fullscreen, unless the command line asked for a size.
    if (!sizeGiven) {
        const RememberedWindow last = rememberedWindow();
        if (last.size.width > 0.0f) sdl.size = last.size;
        sdl.fullscreen = last.fullscreen;
    }
    sdl.windowChanged = [](const eng::WindowPlacement& p) { rememberWindow(p.width, p.height, p.fullscreen); };
    sdl.assetRoot = options.assetRoot;
    sdl.seed = options.seed;
    sdl.virtualFingers = drivingButtons;
    sdl.fallbackTitle = kViewName;
    sdl.probeFrames = start.probeFrames;
    if (start.theme > 0) {
        sdl.afterLaunch = [start] {
            selectedTheme = start.theme;
            selectedCar = start.car;
            LevelNumber = start.level;
            ScreenManager::onRace();
        };
    }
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
