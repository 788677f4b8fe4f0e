#include "menus/ChooseLevel.h"

#include "app/GameState.h"
#include "app/ScreenScene.h"

eng::Scene* ChooseLevel::createScene() { return makeScreenScene<ChooseLevel>("ChooseLevel"); }
ChooseLevel* ChooseLevel::create() { return eng::createAndInit<ChooseLevel>(); }

void ChooseLevel::addMenuItem() {
    addPanel();
    addAlerts();
}

bool ChooseLevel::afterSetUp() {
    endFlagStaus = false;
    _touchOnGrass = 0;
    return true;
}
