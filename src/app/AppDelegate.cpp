/*
 * Takes the application from launch to its first screen and through background and foreground.
 * Launch sets up the kit, the view and the stored defaults before it asks for the main menu. The
 * stored sound switch, seeded on the first launch, later decides whether music returns with the
 * foreground.
 */
#include "app/AppDelegate.h"

#include <memory>

#include "app/ScreenManager.h"
#include "core/GameState.h"
#include "core/SoundSwitch.h"
#include "engine/Engine.h"
#include "engine/store/SettingsStore.h"
#include "kit/PluginKit.h"

// The object is made on the first call and kept in a static, so later calls return the same
// pointer and the caller must not delete it.
AppDelegate* critterdrive_app_init(void* /*env*/, void* /*activity*/) {
    eng::log("main", "%s", __func__);
    static std::unique_ptr<AppDelegate> app;
    if (!app) app = std::make_unique<AppDelegate>();
    return app.get();
}

void AppDelegate::initGLContextAttrs() {
    eng::GLView::setGLContextAttrs(eng::GLContextAttrs{8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto& kit = kit::PluginKit::instance();
    kit.init(kit::buildKitSettings());
    kit.facebook().init();
    kit.chartboost().init();

    auto* director = eng::Director::getInstance();
    if (!director->getOpenGLView()) director->setOpenGLView(eng::GLView::create(kViewName));
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);

    const eng::Size size = director->getVisibleSize();
    if ((size.width == 1136.0f && size.height == 640.0f) || (size.width == 640.0f && size.height == 1136.0f))
        indicateDevice = 5;

    // The flag turns true once the defaults are seeded, so false marks a first launch; a later
    // choice to mute survives the next start.
    if (!stored::isFirstTime.get()) {
        stored::isSound.set(true);
        stored::isFirstTime.set(true);
    }
    // Written on every launch, so this car and theme 1 are open whatever was stored before.
    stored::Car0Purchase.set(1);
    stored::themeOpen(1).set(true);

    ScreenManager::onSplash();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    eng::AudioEngine::getInstance()->pauseBackgroundMusic();
    // The player may never come back: the log goes into the file while nothing is drawn.
    eng::UserDefault::getInstance()->store().checkpoint(eng::SettingsStore::Fold::Always);
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    auto* audio = eng::AudioEngine::getInstance();
    // With sound off the music is paused again; with it on, music not reported as playing gives
    // way to the looped menu track.
    if (!stored::isSound.get()) {
        audio->pauseBackgroundMusic();
    } else if (!audio->isBackgroundMusicPlaying()) {
        audio->playBackgroundMusic(soundswitch::kMenuMusic, true);
        audio->setEffectsVolume(1.0f);
    } else {
        audio->resumeBackgroundMusic();
    }
}
