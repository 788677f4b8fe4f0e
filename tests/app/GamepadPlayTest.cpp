// A child with only a gamepad: the highlight walks every menu to a race, the triggers and A
// drive and jump, and B leaves the race, all through the engine's pad input on the headless backend.

#include <gtest/gtest.h>

#include <algorithm>

#include "GameHarness.h"
#include "app/ScreenManager.h"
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

eng::Node* focused() { return eng::Director::getInstance()->getFocusRing()->focused(); }

/// The highlighted widget's centre in design points, or (-1, -1) when nothing is highlighted.
eng::Vec2 focusedAt() {
    const eng::Node* node = focused();
    if (!node) return eng::Vec2(-1, -1);
    const eng::Rect box = eng::FocusRing::screenBox(node);
    return eng::Vec2(box.getMidX(), box.getMidY());
}

HelloWorld* runningRace() {
    for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren())
        if (auto* race = dynamic_cast<HelloWorld*>(child)) return race;
    return nullptr;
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
    EXPECT_EQ(eng::FocusRing::screenBox(eng::Director::getInstance()->getFocusRing()->focused()).getMidX(), 382.0f)
        << "of nine equal tiles only level 1 is open: the highlight starts there";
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

// What a child with a pad meets on the menus: nothing highlighted under the loading cover or a
// dialog's dim, no locked level, no jump from GO down to the panel, and at the flag a panel that
// waits for a fresh press and starts on Next.
TEST(GamepadPlay, TheHighlightKeepsOffCoversLockedLevelsAndThePanelUntilAFreshPress) {
    GameHarness game;
    game.seconds(1.0);
    press(game, PadButton::Down);
    EXPECT_FALSE(outlined()) << "the loading cover is over the menu";
    EXPECT_EQ(focused(), nullptr);
    game.seconds(4.0);
    press(game, PadButton::Down);
    EXPECT_TRUE(outlined()) << "the cover is gone";
    EXPECT_EQ(focusedAt(), eng::Vec2(528, 93)) << "PLAY";

    ScreenManager::onChooseCar();
    game.seconds(1.0);
    game.settle();
    ASSERT_EQ(game.scene(), "ChooseCar");
    game.seconds(5.0);
    press(game, PadButton::Right);
    for (int i = 0; i < 6 && focusedAt().x < 900; ++i) press(game, PadButton::Right);
    ASSERT_NEAR(focusedAt().x, 930, 1) << "GO";
    press(game, PadButton::Down);
    EXPECT_NEAR(focusedAt().x, 930, 1) << "nothing lies below GO: the panel's Invite is far to the side";

    ScreenManager::onLevelSelect();
    game.seconds(1.0);
    game.settle();
    ASSERT_EQ(game.scene(), "ChooseLevel");
    game.seconds(5.0);
    eng::Director::getInstance()->getFocusRing()->rest();
    press(game, PadButton::Down);
    EXPECT_EQ(focusedAt(), eng::Vec2(382, 460)) << "the first press highlights open level 1, never a locked one";
    for (PadButton walk : {PadButton::Right, PadButton::Right}) {
        press(game, walk);
        EXPECT_EQ(focusedAt(), eng::Vec2(382, 460)) << "no locked level is reached";
    }

    game.tap(512, 460);  // level 2 is locked: "Level locked!" under a dim
    game.frames(5);
    EXPECT_FALSE(outlined()) << "no highlight over the dialog";
    press(game, PadButton::A);
    game.seconds(0.6);
    EXPECT_EQ(game.scene(), "ChooseLevel") << "A presses nothing under the dim";

    game.seconds(3.0);
    press(game, PadButton::A);
    game.seconds(2.0);
    game.settle();
    ASSERT_EQ(game.scene(), "HelloWorld");
    HelloWorld* race = runningRace();
    ASSERT_NE(race, nullptr);
    levelClear = 1;
    race->alertOnCompleteLevel();
    game.seconds(1.5);
    EXPECT_FALSE(outlined()) << "the panel waits for a fresh press";
    press(game, PadButton::A);  // a child still pressing A to jump
    game.seconds(1.0);
    EXPECT_EQ(game.scene(), "HelloWorld") << "the first press only shows the highlight";
    EXPECT_EQ(runningRace(), race) << "no restart";
    EXPECT_TRUE(outlined());
    const eng::Node* menu = nullptr;
    for (const eng::Node* child : race->getCompletePanel()->getChildren())
        if (dynamic_cast<const eng::Menu*>(child)) menu = child;
    ASSERT_NE(menu, nullptr);
    const eng::Node* next = menu->getChildren()[2];  // home, restart, next
    EXPECT_EQ(focused(), next) << "the highlight starts on Next";
}
