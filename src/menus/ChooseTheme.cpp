#include "menus/ChooseTheme.h"

#include "app/ScreenScene.h"

eng::Scene* ChooseTheme::createScene() { return makeScreenScene<ChooseTheme>("ChooseTheme"); }
ChooseTheme* ChooseTheme::create() { return eng::createAndInit<ChooseTheme>(); }

void ChooseTheme::addMenuItem() {
    addPanel();
    addAlerts();
}
