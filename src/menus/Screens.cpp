// The menu screens as navigable shells: each is a layer in a scene of its own name and takes
// the back key as the step back that its screen makes.

#include "app/GameState.h"
#include "app/ScreenManager.h"
#include "app/ScreenScene.h"
#include "engine/Engine.h"
#include "menus/BackKey.h"
#include "menus/ChooseCar.h"
#include "menus/ChooseLevel.h"
#include "menus/ChooseTheme.h"
#include "menus/Splash.h"

namespace {
constexpr const char* kClickSound = "24_sound_level_unlocked.mp3";

// Takes a scene factory instead of a finished scene, so the previous screen is built only when the
// key is pressed, after the click has started.
void clickAndGoBack(eng::Scene* (*target)()) {
    eng::AudioEngine::getInstance()->playEffect(kClickSound);
    ScreenManager::backTo(target());
}
}  // namespace

eng::Scene* Splash::createScene() { return makeScreenScene<Splash>("Splash"); }
Splash* Splash::create() { return eng::createAndInit<Splash>(); }
// Registers no back key here: the other three screens step back towards Splash, which has no
// earlier screen to build.
bool Splash::init() { return Layer::init(); }

eng::Scene* ChooseTheme::createScene() { return makeScreenScene<ChooseTheme>("ChooseTheme"); }
ChooseTheme* ChooseTheme::create() { return eng::createAndInit<ChooseTheme>(); }
bool ChooseTheme::init() {
    if (!Layer::init()) return false;
    listenForBackKey(this, [] { clickAndGoBack(&Splash::createScene); });
    return true;
}

eng::Scene* ChooseCar::createScene() { return makeScreenScene<ChooseCar>("ChooseCar"); }
ChooseCar* ChooseCar::create() { return eng::createAndInit<ChooseCar>(); }
bool ChooseCar::init() {
    // A failed base init returns before the listener is registered, so no back key is attached to
    // a half-built layer.
    if (!Layer::init()) return false;
    // Set on each init, so stepping back from ChooseLevel, which asks for a new ChooseCar scene,
    // starts again at car 1 whatever was picked before.
    selectedCar = 1;
    listenForBackKey(this, [] { clickAndGoBack(&ChooseTheme::createScene); });
    return true;
}

eng::Scene* ChooseLevel::createScene() { return makeScreenScene<ChooseLevel>("ChooseLevel"); }
ChooseLevel* ChooseLevel::create() { return eng::createAndInit<ChooseLevel>(); }
bool ChooseLevel::init() {
    if (!Layer::init()) return false;
    // Both values are cleared on entering level selection, so nothing left in them carries over to
    // the next level choice.
    endFlagStaus = false;
    _touchOnGrass = 0;
    listenForBackKey(this, [] { clickAndGoBack(&ChooseCar::createScene); });
    return true;
}
