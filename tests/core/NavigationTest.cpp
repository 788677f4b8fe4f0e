// Navigation by screen id, on its own: a registered builder is shown as each arrival says; an id
// with nothing registered leaves the running scene and says why.

#include <gtest/gtest.h>

#include "EngineScope.h"
#include "app/ScreenManager.h"
#include "core/Navigation.h"
#include "engine/Engine.h"

namespace {

eng::Scene* namedScene(const char* name) {
    auto* scene = eng::Scene::create();
    scene->setName(name);
    return scene;
}
eng::Scene* buildFirst() { return namedScene("First"); }
eng::Scene* buildSecond() { return namedScene("Second"); }

// Each test borrows two ids and gives the game's own entries back afterwards.
class Navigation : public testing::Test {
protected:
    void TearDown() override { ScreenManager::registerScreens(); }
    testsupport::EngineScope engine;
};

std::string runningName() {
    const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    return scene ? scene->getName() : std::string();
}

}  // namespace

TEST_F(Navigation, EachArrivalShowsTheRegisteredBuilderItsOwnWay) {
    nav::registerScreen(nav::Screen::Splash, {&buildFirst, nav::From::Right, true});
    nav::registerScreen(nav::Screen::Race, {&buildSecond, nav::From::Bottom, false});
    auto* director = eng::Director::getInstance();

    nav::go(nav::Screen::Splash);  // nothing runs yet: shown at once
    engine.frames(1);
    EXPECT_EQ(runningName(), "First");
    EXPECT_FALSE(director->isInTransition());

    nav::go(nav::Screen::Race);  // forward: its slide
    engine.frames(1);
    EXPECT_TRUE(director->isInTransition());
    engine.frames(60);
    EXPECT_EQ(runningName(), "Second");

    nav::go(nav::Screen::Splash, nav::Arrival::Back);
    engine.frames(1);
    EXPECT_TRUE(director->isInTransition());
    engine.frames(60);
    EXPECT_EQ(runningName(), "First");

    nav::go(nav::Screen::Race, nav::Arrival::Plain);  // at once, no slide
    engine.frames(1);
    EXPECT_FALSE(director->isInTransition());
    EXPECT_EQ(runningName(), "Second");
}

TEST_F(Navigation, AnIdWithNothingRegisteredStaysWhereItIsAndLogsWhy) {
    nav::registerScreen(nav::Screen::Splash, {&buildFirst, nav::From::Right, true});
    nav::registerScreen(nav::Screen::ChooseCar, {});
    EXPECT_FALSE(nav::isRegistered(nav::Screen::ChooseCar));
    nav::go(nav::Screen::Splash);
    engine.frames(1);
    eng::setLogRecording(true);
    eng::clearLogLines();
    for (auto arrival : {nav::Arrival::Forward, nav::Arrival::Plain, nav::Arrival::Back}) {
        nav::go(nav::Screen::ChooseCar, arrival);
        engine.frames(1);
        EXPECT_EQ(runningName(), "First");
        EXPECT_FALSE(eng::Director::getInstance()->isInTransition());
    }
    EXPECT_TRUE(eng::logContains("nav", "no screen registered"));
    eng::setLogRecording(false);
}
