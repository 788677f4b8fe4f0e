// A child with only a gamepad: the highlight walks every menu to a race, the triggers and A
// drive and jump, and B leaves the race, all through the engine's pad input on the headless backend.

#include <gtest/gtest.h>

#include <algorithm>

#include "GameHarness.h"
#include "core/GameState.h"
#include "race/Controls.h"
#include "race/HelloWorld.h"
#include "race/RaceProbe.h"

using eng::PadButton;
using testsupport::GameHarness;

namespace {

eng::EventDispatcher* dispatcher() { return eng::Director::getInstance()->getEventDispatcher(); }

void press(GameHarness& game, PadButton button) {
    dispatcher()->handlePadPressed(button);
    game.frames(2);
    dispatcher()->handlePadReleased(button);
    game.frames(2);
}

/// Presses A on what is highlighted and waits for the next screen to settle.
void choose(GameHarness& game, double seconds = 1.5) {
    press(game, PadButton::A);
    game.seconds(seconds);
    game.settle();
}

bool outlined() {
    const auto& commands = eng::Director::getInstance()->getRenderQueue().commands();
    return std::any_of(commands.begin(), commands.end(), [](const eng::RenderCommand& c) {
        const auto* q = std::get_if<eng::QuadCommand>(&c);
        return q && !q->texture && q->color == eng::FocusRing::kOutlineColor;
    });
}

Controls* raceControls() {
    for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren())
        if (auto* race = dynamic_cast<HelloWorld*>(child))
            for (eng::Node* part : race->getChildren())
                if (auto* controls = dynamic_cast<Controls*>(part)) return controls;
    return nullptr;
}

}  // namespace

TEST(GamepadPlay, TheHighlightWalksTheMenusIntoARaceThatDrivesWithThePadAndBLeaves) {
    GameHarness game;
    game.seconds(6.0);
    ASSERT_EQ(game.scene(), "Splash");
    EXPECT_FALSE(outlined());
    press(game, PadButton::Down);  // the first press only shows where the highlight is
    EXPECT_TRUE(outlined());
    choose(game);  // PLAY, the biggest button
    ASSERT_EQ(game.scene(), "ChooseTheme");
    game.seconds(3.5);  // the first visit's demonstration scroll holds the buttons
    EXPECT_TRUE(outlined()) << "the next screen is highlighted as soon as its buttons take presses";
    choose(game);  // the open jungle
    ASSERT_EQ(game.scene(), "ChooseCar");
    choose(game);  // GO with car 1
    ASSERT_EQ(game.scene(), "ChooseLevel");
    game.seconds(3.0);
    ASSERT_TRUE(eng::Director::getInstance()->getFocusRing()->focused());
    EXPECT_EQ(eng::FocusRing::screenBox(eng::Director::getInstance()->getFocusRing()->focused()).getMidX(), 512.0f)
        << "nine equal tiles: the highlight starts on the middle one";
    press(game, PadButton::Up);
    press(game, PadButton::Left);  // level 1, top left
    choose(game, 2.0);
    ASSERT_EQ(game.scene(), "HelloWorld");
    EXPECT_EQ(LevelNumber, 1);
    EXPECT_FALSE(outlined()) << "the race drives with the pad; no highlight";

    Controls* controls = raceControls();
    ASSERT_NE(controls, nullptr);
    game.seconds(2.5);  // the jump lock opens
    const float startX = probeRunningRace().carX;
    dispatcher()->handlePadPressed(PadButton::RightTrigger);
    dispatcher()->handlePadPressed(PadButton::Right);  // both hold the same pedal
    EXPECT_TRUE(controls->isAccelerating());
    dispatcher()->handlePadReleased(PadButton::RightTrigger);
    EXPECT_TRUE(controls->isAccelerating()) << "the D-pad still holds it";
    game.seconds(2.0);
    EXPECT_GT(probeRunningRace().carX, startX + 2.0f);
    dispatcher()->handlePadReleased(PadButton::Right);
    EXPECT_FALSE(controls->isAccelerating());

    dispatcher()->handlePadPressed(PadButton::LeftTrigger);
    EXPECT_TRUE(controls->isReversing());
    dispatcher()->handlePadReleased(PadButton::LeftTrigger);
    EXPECT_FALSE(controls->isReversing());

    game.clearHeard();
    dispatcher()->handlePadPressed(PadButton::A);
    EXPECT_TRUE(controls->isJump());
    dispatcher()->handlePadReleased(PadButton::A);
    const auto heard = game.effectsHeard();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "jumping_teon.mp3"), heard.end());

    press(game, PadButton::B);
    game.seconds(1.0);
    game.settle();
    EXPECT_EQ(game.scene(), "ChooseLevel");
}
