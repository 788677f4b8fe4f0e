#include "race/HelloWorld.h"

#include "app/ScreenManager.h"
#include "app/ScreenScene.h"
#include "engine/Engine.h"
#include "menus/BackKey.h"
#include "menus/ChooseLevel.h"

eng::Scene* HelloWorld::createScene() { return makeScreenScene<HelloWorld>("HelloWorld"); }

HelloWorld* HelloWorld::create() { return eng::createAndInit<HelloWorld>(); }

bool HelloWorld::init() {
    if (!Layer::init()) return false;
    listenForBackKey(this, [] {
        eng::AudioEngine::getInstance()->playEffect("24_sound_level_unlocked.mp3");
        ScreenManager::backTo(ChooseLevel::createScene());
    });
    return true;
}
