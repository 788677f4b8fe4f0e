#include "app/ScreenManager.h"

#include "app/GameState.h"
#include "engine/Engine.h"
#include "engine/store/SettingsStore.h"
#include "menus/ChooseLevel.h"
#include "menus/ChooseTheme.h"
#include "menus/Splash.h"
#include "race/HelloWorld.h"
#include "vehicles/ChooseCar.h"

namespace {
constexpr float kSlideSeconds = 0.5f;

enum class Purge { No, Yes };

// Between screens nothing is moving yet: the settings store folds its log here, off the frames.
void foldStoreLog() { eng::UserDefault::getInstance()->store().checkpoint(); }

// The shared shape of the forward moves: no scene yet → show at once; otherwise purge (when
// asked), build, slide in.
template <class Transition, class Build>
void slideTo(Build build, Purge purge) {
    auto* director = eng::Director::getInstance();
    if (!director->getRunningScene()) {
        ScreenManager::goToScene(build());
        return;
    }
    foldStoreLog();
    if (purge == Purge::Yes) director->getTextureCache()->removeUnusedTextures();
    director->replaceScene(Transition::create(kSlideSeconds, build()));
}
}  // namespace

void ScreenManager::onSplash() { slideTo<eng::TransitionMoveInR>(&Splash::createScene, Purge::Yes); }

void ScreenManager::onSplashSimple() { goToScene(Splash::createScene()); }

void ScreenManager::onChooseTheme() { slideTo<eng::TransitionMoveInB>(&ChooseTheme::createScene, Purge::No); }

void ScreenManager::onChooseCar() { slideTo<eng::TransitionMoveInB>(&ChooseCar::createScene, Purge::Yes); }

void ScreenManager::onLevelSelect() { slideTo<eng::TransitionMoveInB>(&ChooseLevel::createScene, Purge::Yes); }

void ScreenManager::onRace() {
    endFlagStaus = false;
    slideTo<eng::TransitionMoveInB>(&HelloWorld::createScene, Purge::Yes);
}

void ScreenManager::goToScene(eng::Scene* scene) {
    if (!scene) return;
    foldStoreLog();
    auto* director = eng::Director::getInstance();
    director->getTextureCache()->removeUnusedTextures();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
}

void ScreenManager::backTo(eng::Scene* scene) {
    if (!scene) return;
    foldStoreLog();
    eng::Director::getInstance()->replaceScene(eng::TransitionMoveInT::create(kSlideSeconds, scene));
}
