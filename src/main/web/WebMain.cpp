// The browser entry: the game on the window backend, built with Emscripten. The page (page.js)
// has mounted the browser's storage at /data and loaded it before main runs; the asset pack is
// preloaded at /assets. The browser calls one frame-loop step per animation frame; nothing blocks.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/ScreenManager.h"
#include "core/DesktopActivity.h"
#include "core/GameState.h"
#include "core/GrownUpsGate.h"
#include "course/TerrainLayer.h"
#include "engine/Engine.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/store/SettingsStore.h"
#include "main/KeyFingers.h"
#include "main/web/WebShare.h"
#include "race/HelloWorld.h"
#include "race/RaceProbe.h"

namespace {

// Relative to the root, where the program starts: Emscripten's mkdir("/") answers EINVAL where
// Linux answers EEXIST, so a store opened at "/data" would find its folder unmakeable.
constexpr const char* kDataDir = "data";
constexpr const char* kAssetDir = "/assets";
// The view the page's game is laid out for: the design's height, as wide as the canvas's shape
// (the page keeps that between 4:3 and 21:9), so every phone plays the race as the design does.
constexpr float kViewHeight = 768.0f;

std::unique_ptr<eng::SdlPlatform> gPlatform;
std::vector<eng::SettingsStore::Entry> gStored;  // what the page's storage last saw
bool gContextLost = false;
double gRaceStepMs = 0.0;  // the director's last tick (logic + physics), milliseconds

bool storeChanged() {
    const auto now = eng::UserDefault::getInstance()->store().entries();
    const bool changed = now.size() != gStored.size() ||
                         !std::equal(now.begin(), now.end(), gStored.begin(), [](const auto& a, const auto& b) {
                             return a.key == b.key && a.type == b.type && a.value == b.value;
                         });
    if (changed) gStored = now;
    return changed;
}

// Copies the store's file to the browser's storage after every frame that wrote to it.
void flushIfWritten() {
    if (storeChanged()) EM_ASM({ if (Module.critterdriveFlush) Module.critterdriveFlush('write'); });
}

void onFrame() {
    if (gContextLost) return;
    const unsigned before = gPlatform->framesDrawn();
    const double start = emscripten_get_now();
    if (!gPlatform->step()) {
        emscripten_cancel_main_loop();
        flushIfWritten();
        EM_ASM({ if (Module.critterdriveEnded) Module.critterdriveEnded(); });
        return;
    }
    if (gPlatform->framesDrawn() == before) return;
    gRaceStepMs = emscripten_get_now() - start;
    if (before == 0) EM_ASM({ if (Module.critterdriveFirstFrame) Module.critterdriveFirstFrame(); });
    flushIfWritten();
}

// SDL has queued the page's visibility as a window event; handling it now, while the page still
// runs, pauses the music before the tab stops getting frames.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    gPlatform->pumpEvents();
    if (event->hidden) EM_ASM({ if (Module.critterdriveFlush) Module.critterdriveFlush('hidden'); });
    return EM_FALSE;
}

EM_BOOL onContextLost(int, const void*, void*) {
    gContextLost = true;
    eng::warn("web", "the WebGL context was lost; waiting for the browser to give it back");
    EM_ASM({ if (Module.critterdriveContextLost) Module.critterdriveContextLost(true); });
    return EM_TRUE;  // asks the browser to restore it
}

EM_BOOL onContextRestored(int, const void*, void*) {
    // Emscripten's client-side vertex arrays draw through buffers of its own, lost with the context.
    EM_ASM({
        if (GL.currentContext) {
            GL.initExtensions(GL.currentContext);
            GL.generateTempBuffers(false, GL.currentContext);
        }
    });
    gContextLost = !gPlatform->renewRenderer();
    EM_ASM({ if (Module.critterdriveContextLost) Module.critterdriveContextLost($0); }, gContextLost);
    return EM_TRUE;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

}  // namespace

/// The page's view of the game, one JSON object: scene, stored keys, race, frame figures.
extern "C" EMSCRIPTEN_KEEPALIVE const char* critterdrive_web_state() {
    static std::string text;
    std::ostringstream s;
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    const eng::Size view = director->getVisibleSize();
    s << "{\"scene\": " << (scene ? quoted(scene->getName()) : "null") << ", \"view\": [" << view.width << ", "
      << view.height << "], \"frames\": "
      << (gPlatform ? gPlatform->framesDrawn() : 0) << ", \"stepMs\": " << gRaceStepMs
      << ", \"contextLost\": " << (gContextLost ? "true" : "false") << ", \"music\": "
      << (eng::AudioEngine::getInstance()->isBackgroundMusicPlaying() &&
                  !eng::AudioEngine::getInstance()->isBackgroundMusicPaused()
              ? "true"
              : "false")
      << ", \"background\": " << (gPlatform && gPlatform->isInBackground() ? "true" : "false")
      << ", \"gate\": " << (GrownUpsGate::shown() ? quoted(GrownUpsGate::shown()->question()) : "null")
      << ", \"gateAwake\": " << (GrownUpsGate::shown() && GrownUpsGate::shown()->keysAwake() ? "true" : "false")
      << ", \"lastMessage\": "
      << (eng::shownMessages().empty() ? "null" : quoted(eng::shownMessages().back().title))
      << ", \"endFlagStaus\": "
      << (endFlagStaus ? "true" : "false") << ", \"LevelNumber\": " << LevelNumber << ", \"AlertIndex\": " << AlertIndex
      << ", \"paused\": " << (director->isPaused() ? "true" : "false") << ", \"store\": {";
    bool first = true;
    for (const auto& entry : eng::UserDefault::getInstance()->store().entries()) {
        s << (first ? "" : ", ") << quoted(entry.key) << ": " << entry.value;
        first = false;
    }
    s << "}";
    const RaceProbe race = probeRunningRace();
    if (race.active)
        s << ", \"race\": {\"carX\": " << race.carX << ", \"flagX\": " << (race.hasFlag ? race.flagX : 0.0f)
          << ", \"picked\": " << race.picked << "}";
    s << "}";
    text = s.str();
    return text.c_str();
}

/// The page's share sheet ended: 0 shared, 1 closed without sharing, 2 failed with `message`.
extern "C" EMSCRIPTEN_KEEPALIVE void critterdrive_web_shared(int ending, const char* message) {
    if (auto* kit = dynamic_cast<web::WebPluginKit*>(&kit::PluginKit::instance()))
        kit->social().ended(ending == 0   ? web::WebShareService::Ending::Shared
                            : ending == 1 ? web::WebShareService::Ending::Cancelled
                                          : web::WebShareService::Ending::Failed,
                            message ? message : "");
}

/// Starts a race straight away with the given choices (1-based), as the runner's `race` does.
extern "C" EMSCRIPTEN_KEEPALIVE void critterdrive_web_race(int theme, int car, int level) {
    if (theme < 1 || theme > 8 || car < 1 || car > 8 || level < 1 || level > 9) return;
    selectedTheme = theme;
    selectedCar = car;
    LevelNumber = level;
    ScreenManager::onRace();
}

/// Times `frames` frames of the running race's own work without drawing (the course's edge
/// window, then the race frame loop with its world step), as the desktop race benchmark does;
/// mean microseconds a frame, or -1 when no race is on screen. The race moves on by those frames.
extern "C" EMSCRIPTEN_KEEPALIVE double critterdrive_web_time_race(int frames) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    HelloWorld* race = nullptr;
    if (scene)
        for (eng::Node* child : scene->getChildren())
            if (auto* found = dynamic_cast<HelloWorld*>(child)) race = found;
    if (!race || frames <= 0) return -1.0;
    constexpr float dt = 1.0f / 60;
    const double start = emscripten_get_now();
    for (int i = 0; i < frames; ++i) {
        race->getCourse()->update(dt);
        race->update(dt);
    }
    return (emscripten_get_now() - start) * 1000.0 / frames;
}

/// Holds the game (music paused, no frames) while the page shows its turn-the-phone picture.
extern "C" EMSCRIPTEN_KEEPALIVE void critterdrive_web_hold(int held) {
    if (gPlatform) gPlatform->setHeld(held != 0);
}

/// Lifts the frame cap (frames as fast as the browser allows) or puts it back (one per animation frame).
extern "C" EMSCRIPTEN_KEEPALIVE void critterdrive_web_uncap(int uncapped) {
    if (uncapped)
        emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    else
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

int main(int argc, char** argv) {
    std::uint64_t seed = 0;
    const char* refused = nullptr;  // why the browser gave no storage, when it gave none
    bool verbose = false;
    for (int i = 1; i < argc; ++i) verbose = verbose || std::string(argv[i]) == "--verbose";
    // The console shows warnings and errors only unless the page asks for the whole log (?verbose).
    if (!verbose) eng::setLogVerbose(false);
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed") seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--no-storage") refused = argv[++i];
    }
    if (seed == 0) seed = std::uint64_t(emscripten_get_now() * 1000.0) | 1u;

    ::chdir("/");
    installDesktopActivityStandIn(EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0);
    // No social network in the browser: Login and Invite fail and pay nothing; Share opens the
    // browser's own share sheet where the page has one.
    kit::PluginKit::setInstance(std::make_unique<web::WebPluginKit>());
    eng::UserDefault::getInstance()->openAt(kDataDir);
    if (refused) eng::warn("store", "the browser refused its storage (%s): progress lasts until the page closes", refused);
    gStored = eng::UserDefault::getInstance()->store().entries();

    eng::SdlPlatform::Options options;
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    options.size = cssWidth >= 1.0 && cssHeight >= 1.0
                       ? eng::Size(std::round(kViewHeight * float(cssWidth / cssHeight)), kViewHeight)
                       : eng::Size(1024.0f, kViewHeight);
    options.followWindowShape = true;
    options.viewHeight = kViewHeight;
    options.assetRoot = kAssetDir;
    options.seed = seed;
    options.virtualFingers = keyFingers;
    options.fallbackTitle = kViewName;
    gPlatform = std::make_unique<eng::SdlPlatform>(options);
    eng::Director::getInstance()->setCanEnd(false);
    if (!gPlatform->launch(*critterdrive_app_init(nullptr, nullptr))) {
        EM_ASM({ if (Module.critterdriveFailed) Module.critterdriveFailed(UTF8ToString($0)); },
               gPlatform->lastError().c_str());
        return 1;
    }
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, onContextRestored);
    flushIfWritten();
    emscripten_set_main_loop(onFrame, 0, 0);
    return 0;
}
