#include "menus/ChooseCar.h"

#include "app/GameState.h"
#include "app/ScreenScene.h"

eng::Scene* ChooseCar::createScene() { return makeScreenScene<ChooseCar>("ChooseCar"); }
ChooseCar* ChooseCar::create() { return eng::createAndInit<ChooseCar>(); }

void ChooseCar::addMenuItem() {
    addPanel();
    addAlerts();
}

bool ChooseCar::afterSetUp() {
    selectedCar = 1;
    return true;
}
