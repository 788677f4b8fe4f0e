// The desktop window and offscreen rendering, through the window module the executable opens
// when it first needs either (a headless run without pictures never loads it).

#include <dlfcn.h>
#include <malloc.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/ScreenManager.h"
#include "core/GameState.h"
#include "engine/Engine.h"
#include "engine/platform/ModuleFile.h"
#include "engine/platform/StartupTrace.h"
#include "engine/platform/sdl/WindowModule.h"
#include "engine/store/SettingsStore.h"
#include "main/InstallPaths.h"
#include "main/KeyFingers.h"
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

// The window module, opened once and kept for the process' life (SDL and GL drivers do not
// expect to be unloaded); null with the reason in `error` when it is missing or unusable.
const eng::WindowModule* windowModule(std::string& error) {
    static std::string why;
    static const eng::WindowModule* module = [] () -> const eng::WindowModule* {
        const std::string path = windowModulePath();
        if (path.empty()) {
            why = "the window module critterdrive-window.so is missing (looked beside the executable";
#ifdef CRITTERDRIVE_MODULE_DIR
            why += " and in its " CRITTERDRIVE_MODULE_DIR;
#endif
            why += ")";
            return nullptr;
        }
        // A module cut short would be mapped past its end and kill the game inside dlopen.
        if (const std::string problem = eng::moduleFileProblem(path); !problem.empty()) {
            why = "the window module " + path + " is damaged (" + problem + ")";
            return nullptr;
        }
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = dlerror();
            why = "cannot load the window module: " + std::string(reason ? reason : path);
            return nullptr;
        }
        using Entry = const eng::WindowModule* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(handle, eng::kWindowModuleEntry));
        const eng::WindowModule* table = entry ? entry() : nullptr;
        if (!table || table->version != eng::WindowModule::kVersion) {
            why = "the window module " + path + " is from another build of the game";
            return nullptr;
        }
        return table;
    }();
    error = why;
    return module;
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
#ifdef __GLIBC__
    // Decoded pictures are megabytes each and live only until uploaded: they go back to the
    // system when freed. glibc would raise this threshold after the first such free and keep
    // later ones in its heap, which then stays as large as the most ever decoded at once.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    std::string error;
    const eng::WindowModule* module = windowModule(error);
    if (!module) {
        std::cerr << "critterdrive: " << error << "; the headless runner works without it: "
                     "critterdrive --headless --script FILE\n";
        return 1;
    }
    eng::startup::mark("window module loaded");
    eng::UserDefault::getInstance()->openAt(options.dataDir.empty() ? eng::defaultDataDir() : options.dataDir);
    eng::startup::mark("store opened");
    eng::SdlPlatform::Options sdl;
    sdl.size = options.size;
    // The game comes back as it was left: the last window size (the layout follows it) and
    // fullscreen, unless the command line asked for a size.
    if (!sizeGiven) {
        const RememberedWindow last = rememberedWindow();
        if (last.size.width > 0.0f) sdl.size = last.size;
        sdl.fitToDisplay = true;
        sdl.fullscreen = last.fullscreen;
    }
    sdl.windowChanged = [](const eng::WindowPlacement& p) { rememberWindow(p.width, p.height, p.fullscreen); };
    sdl.followWindowShape = true;
    sdl.minViewSize = eng::Size(float(runner::kMinScreenWidth), float(runner::kMinScreenHeight));
    sdl.assetRoot = options.assetRoot;
    sdl.seed = options.seed;
    sdl.virtualFingers = keyFingers;
    sdl.fallbackTitle = kViewName;
    sdl.iconFile = windowIconPath();
    sdl.windowClass = "critterdrive";
    sdl.probeFrames = start.probeFrames;
    if (start.theme > 0) {
        sdl.afterLaunch = [start] {
            selectedTheme = start.theme;
            selectedCar = start.car;
            LevelNumber = start.level;
            ScreenManager::onRace();
        };
    }
    const int code = module->play(sdl, *critterdrive_app_init(nullptr, nullptr), error);
    if (code != 0) std::cerr << "critterdrive: " << error << "\n";
    return code;
}

bool attachOffscreenRenderer(runner::Runner& run, const runner::Options& options) {
    // The module is opened at the first screenshot: a run that never takes one never loads it.
    // One that is missing or damaged is said at once.
    const std::string path = windowModulePath();
    if (path.empty() || !eng::moduleFileProblem(path).empty()) {
        std::string error;
        windowModule(error);
        std::cerr << "critterdrive: --render needs the window module: " << error << "\n";
        return false;
    }
    struct Surface {
        const eng::WindowModule* module = nullptr;
        ~Surface() {
            if (module) module->closeOffscreen();
        }
    };
    auto surface = std::make_shared<Surface>();
    const eng::Size size = options.size;
    // The surface goes with the runner's screenshot hook, before the rest of the game is torn down.
    run.setScreenshot([surface, size](const std::string& file, std::string* error) {
        if (!surface->module) {
            std::string why;
            surface->module = windowModule(why);
            if (!surface->module) {
                if (error) *error = why;
                return false;
            }
        }
        return surface->module->screenshot(size, file, error);
    });
    return true;
}
