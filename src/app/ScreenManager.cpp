/*
 * Gives the navigation module a recipe for each screen and turns the named moves into requests by
 * screen id. A recipe holds the builder, the side the screen enters from and whether unused
 * textures are purged first. Registration runs while this file's globals are initialised.
 */
#include "app/ScreenManager.h"

#include "core/GameState.h"
#include "core/Navigation.h"
#include "menus/ChooseCar.h"
#include "menus/ChooseLevel.h"
#include "menus/ChooseTheme.h"
#include "menus/Splash.h"
#include "race/HelloWorld.h"

namespace {
// A race always starts with its flag not yet placed.
eng::Scene* buildRace() {
    // Cleared before the scene is built, so that nothing left over from the previous race is seen
    // during construction.
    endFlagStaus = false;
    return HelloWorld::createScene();
}

// Screens may ask for one another before anyone has called into this file.
const bool registeredAtStart = (ScreenManager::registerScreens(), true);
}  // namespace

void ScreenManager::registerScreens() {
    using nav::From;
    using nav::Screen;
    nav::registerScreen(Screen::Splash, {&Splash::createScene, From::Right, true});
    nav::registerScreen(Screen::ChooseTheme, {&ChooseTheme::createScene, From::Bottom, false});
    nav::registerScreen(Screen::ChooseCar, {&ChooseCar::createScene, From::Bottom, true});
    nav::registerScreen(Screen::ChooseLevel, {&ChooseLevel::createScene, From::Bottom, true});
    // Registered through the wrapper, so a race requested by id from another screen also starts
    // with the flag cleared.
    nav::registerScreen(Screen::Race, {&buildRace, From::Bottom, true});
}

void ScreenManager::onSplash() { nav::go(nav::Screen::Splash); }

void ScreenManager::onSplashSimple() { nav::go(nav::Screen::Splash, nav::Arrival::Plain); }

void ScreenManager::onChooseTheme() { nav::go(nav::Screen::ChooseTheme); }

void ScreenManager::onChooseCar() { nav::go(nav::Screen::ChooseCar); }

void ScreenManager::onLevelSelect() { nav::go(nav::Screen::ChooseLevel); }

void ScreenManager::onRace() { nav::go(nav::Screen::Race); }

// Takes a scene that is already built, so no registered recipe applies.
void ScreenManager::goToScene(eng::Scene* scene) { nav::show(scene); }

void ScreenManager::backTo(eng::Scene* scene) { nav::showBack(scene); }
