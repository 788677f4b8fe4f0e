// Help without words in the race: the forward pedal's pulse in a player's first races, the hand
// that bounces on JUMP when the car is held up, the little driver's mode, and a race with the
// helping hand switched off, which has none of them.

#include <gtest/gtest.h>

#include <algorithm>

#include "RaceTestSupport.h"
#include "race/Controls.h"
#include "race/HelpingHand.h"

using namespace racetest;
using testsupport::GameHarness;

namespace {

/// A static box across the road just ahead of the car, taller than any car climbs.
void wallAhead(HelloWorld* race) {
    const b2Vec2 at = race->getCar()->getBody()->GetPosition();
    b2BodyDef def;
    def.position.Set(at.x + 4.0f, at.y);
    b2Body* wall = race->getWorld()->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 20.0f);
    wall->CreateFixture(&box, 0.0f);
}

}  // namespace

TEST(RaceHints, TheForwardPedalPulsesInTheFirstThreeRacesUntilItIsPressed) {
    struct Case {
        int racesBefore;
        bool pulses;
    };
    for (const Case c : {Case{0, true}, Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.racesBefore);
        GameHarness game;
        if (c.racesBefore) stored::RacesStarted.set(c.racesBefore);
        HelloWorld* race = startRace(game, 1, 1, 1);
        ASSERT_NE(race, nullptr);
        EXPECT_EQ(game.storedInt("RacesStarted"), c.racesBefore + 1);
        Controls* controls = race->getControls();
        EXPECT_EQ(controls->isPedalHintShown(), c.pulses);
        float largest = 0;
        for (int i = 0; i < 30; ++i) {
            game.frames(1);
            largest = std::max(largest, controls->forwardButton->getScale());
        }
        EXPECT_EQ(largest > controls->scaleMin * 1.05f, c.pulses);
        game.down(0, kForwardX, kPedalY);
        game.frames(1);
        EXPECT_FALSE(controls->isPedalHintShown()) << "pressed once, the pulse is over";
        EXPECT_FLOAT_EQ(controls->forwardButton->getScale(), controls->scaleMin);
    }
}

TEST(RaceHints, AHandBouncesOnJumpAfterASecondAndAHalfHeldUpAndGoesWithTheJump) {
    GameHarness game;
    HelloWorld* race = startRace(game, 1, 1, 1);
    ASSERT_NE(race, nullptr);
    wallAhead(race);
    Controls* controls = race->getControls();
    game.down(0, kForwardX, kPedalY);
    holdPedal(game, kForwardX, 60 * 2);  // up against the wall and stopped
    const auto handShown = [&] { return controls->jumpHintHand() && controls->jumpHintHand()->isVisible(); };
    EXPECT_FALSE(handShown());
    int frames = 0;
    while (!handShown() && frames++ < 60 * 4) holdPedal(game, kForwardX, 1);
    ASSERT_TRUE(handShown());
    EXPECT_EQ(race->getHelpingHand()->counts().jumpHints, 1);
    const float y0 = controls->jumpHintHand()->getPositionY();
    holdPedal(game, kForwardX, 18);
    EXPECT_LT(controls->jumpHintHand()->getPositionY(), y0) << "it bounces";
    EXPECT_NEAR(controls->jumpHintHand()->getPositionX(), controls->jumpButton->getPositionX(), 1.0f);
    game.down(1, drivingbuttons::kJumpX, drivingbuttons::kJumpY);
    game.frames(2);
    game.up(1);
    game.move(0, kForwardX, kPedalY);
    game.frames(1);
    EXPECT_FALSE(handShown()) << "the jump taken, the hand goes";
}

TEST(RaceHints, TheLittleDriverDrivesOnItsOwnAndTheLeftHalfOfTheScreenJumps) {
    GameHarness game;
    stored::LittleDriver.set(true);
    HelloWorld* race = startRace(game, 1, 1, 1);
    ASSERT_NE(race, nullptr);
    Controls* controls = race->getControls();
    EXPECT_TRUE(controls->isAccelerating());
    EXPECT_FALSE(controls->backButton->isVisible());
    EXPECT_FALSE(controls->backButtonOn->isVisible());
    EXPECT_FALSE(controls->isPedalHintShown()) << "nothing to press";
    const float x0 = race->getCar()->getBody()->GetPosition().x;
    game.seconds(3.0);
    EXPECT_GT(race->getCar()->getBody()->GetPosition().x, x0 + 5.0f) << "no finger on any pedal";

    game.clearHeard();
    game.tap(400, 600);  // the upper left: far from the jump button, still the left half
    EXPECT_EQ(heard(game, "jumping_teon.mp3"), 1);
    EXPECT_TRUE(controls->isAccelerating()) << "the finger lifted, the car drives on";
    game.seconds(2.5);
    game.clearHeard();
    game.tap(kBackX, kPedalY);  // where the back pedal would be
    game.frames(1);
    EXPECT_FALSE(controls->isReversing());
    EXPECT_TRUE(controls->isAccelerating());
    EXPECT_EQ(heard(game, "jumping_teon.mp3"), 0) << "the right half does not jump";
}

TEST(RaceHints, WithTheHelpingHandOffThereIsNoHelpNoHintAndNothingCounted) {
    GameHarness game;
    stored::HelpingHandOff.set(true);
    HelloWorld* race = startRace(game, 1, 1, 1);
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->getHelpingHand(), nullptr);
    EXPECT_FALSE(race->getControls()->isPedalHintShown());
    wallAhead(race);
    game.down(0, kForwardX, kPedalY);
    holdPedal(game, kForwardX, 60 * 6);
    EXPECT_EQ(race->getControls()->jumpHintHand(), nullptr);
    EXPECT_EQ(game.storedInt("RacesStarted"), 0);
}
