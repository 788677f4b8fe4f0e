#include "race/HelloWorld.h"

#include "race/RaceProbe.h"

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

RaceProbe probeRunningRace() {
    RaceProbe probe;
    auto* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || scene->getName() != "HelloWorld") return probe;
    for (auto* child : scene->getChildren())
        if (dynamic_cast<HelloWorld*>(child)) probe.active = true;
    return probe;
}
