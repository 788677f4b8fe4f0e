// A race played with a gamepad to its end: the pad drives onto the flag, and once the race stops
// listening to the pad the finish panel's buttons are walked with the highlight and pressed with A.

#include <gtest/gtest.h>

#include "RaceTestSupport.h"
#include "core/GameState.h"
#include "course/TerrainLayer.h"
#include "engine/Engine.h"
#include "race/HelloWorld.h"

using eng::PadButton;
using namespace racetest;
using testsupport::GameHarness;

namespace {

eng::EventDispatcher* dispatcher() { return eng::Director::getInstance()->getEventDispatcher(); }

void press(GameHarness& game, PadButton button) {
    dispatcher()->handlePadPressed(button);
    game.frames(1);
    dispatcher()->handlePadReleased(button);
    game.frames(1);
}

}  // namespace

TEST(RacePad, TheFinishPanelIsWalkedWithTheHighlightAndAPressesNext) {
    GameHarness game;
    HelloWorld* race = startRace(game, 1, 1, 1);
    ASSERT_NE(race, nullptr);
    const eng::Sprite* flag = race->getCourse()->getEngFalgSprite();
    ASSERT_NE(flag, nullptr);
    shiftCar(race, eng::toMetres(flag->getPositionX()) - 4.0f - race->getCar()->getBody()->GetPosition().x, 1.0f);
    dispatcher()->handlePadPressed(PadButton::RightTrigger);
    for (int i = 0; i < 600 && levelClear == 0; ++i) game.frames(1);
    dispatcher()->handlePadReleased(PadButton::RightTrigger);
    ASSERT_EQ(levelClear, 1);
    game.seconds(1.5);
    ASSERT_NE(race->getCompletePanel(), nullptr);

    eng::FocusRing* ring = eng::Director::getInstance()->getFocusRing();
    const auto panelItems = [&] {
        std::vector<eng::Node*> items;
        for (eng::Node* child : race->getCompletePanel()->getChildren())
            if (dynamic_cast<eng::Menu*>(child)) items = child->getChildren();
        return items;
    }();
    ASSERT_EQ(panelItems.size(), 3u);  // home, restart, next
    EXPECT_EQ(eng::FocusRing::reachable(), panelItems) << "only the panel's buttons, once the race stops driving";

    press(game, PadButton::Left);  // shows the highlight
    for (int i = 0; i < 3; ++i) press(game, PadButton::Right);
    EXPECT_EQ(ring->focused(), panelItems[2]);
    press(game, PadButton::A);
    arrive(game);
    EXPECT_EQ(LevelNumber, 2) << "next";
    EXPECT_NE(runningRace(), nullptr);
}
