// Races driven the way a child would: car 1 held forward to the flag of level 1, and every car
// held forward on screens of many sizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "RaceTestSupport.h"
#include "race/Display.h"
#include "race/RaceProbe.h"

using namespace racetest;
using testsupport::GameHarness;

TEST(RaceDrive, HoldingForwardWithCarOneReachesTheFlagOfLevelOne) {
    GameHarness game;
    HelloWorld* race = startRace(game, 1, 1, 1);
    ASSERT_NE(race, nullptr);
    const int balanceBefore = game.storedInt("PhoneCoinValue");
    const float flagX = eng::toMetres(probeRunningRace().flagX);

    game.down(0, kForwardX, kPedalY);
    int frames = 0;
    float furthest = 0;
    constexpr int kLimit = 60 * 180;
    for (; frames < kLimit && levelClear == 0; ++frames) {
        holdPedal(game, kForwardX, 1);
        furthest = std::max(furthest, probeRunningRace().carX);
    }
    const RaceProbe atFlag = probeRunningRace();
    std::printf("[ figures ] car 1, level 1: %s after %.2f s of game time; furthest %.1f m of %.1f m; "
                "%d coins picked, %d obstacle sprites, speed %.1f m/s\n",
                levelClear ? "flag reached" : "flag NOT reached", frames / 60.0, furthest, flagX, atFlag.picked,
                atFlag.obstacles, atFlag.speed);
    ASSERT_EQ(levelClear, 1) << "furthest " << furthest << " m of " << flagX << " m";
    EXPECT_FALSE(endFlagStaus);

    // The panel comes 0.4 s after the flag; meanwhile the loop has stopped and the world stands still.
    const b2Vec2 frozen = race->getCar()->getBody()->GetPosition();
    int panelFrame = 0;
    for (; panelFrame < 60 && race->getCompletePanel() == nullptr; ++panelFrame) holdPedal(game, kForwardX, 1);
    game.up(0);
    EXPECT_NEAR(panelFrame / 60.0, 0.4, 1.5 / 60);
    ASSERT_NE(race->getCompletePanel(), nullptr);
    game.seconds(2.0);
    EXPECT_EQ(race->getCar()->getBody()->GetPosition(), frozen);

    EXPECT_TRUE(game.storedBool("THEME1_Level1"));
    const RaceProbe after = probeRunningRace();
    EXPECT_EQ(after.coins, 6 * after.picked);
    EXPECT_EQ(game.storedInt("PhoneCoinValue") - balanceBefore, after.coins);
    std::string shown;
    for (const eng::Node* child : race->getCompletePanel()->getChildren())
        if (auto* label = dynamic_cast<const eng::Label*>(child)) shown = label->getString();
    EXPECT_EQ(shown, std::to_string(after.coins));
    EXPECT_EQ(race->getDisplay()->coinLabel()->getString(), std::to_string(after.coins)) << "the HUD's counter";
    const auto heard = game.effectsHeard();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "20_sound_surprise_box.mp3"), heard.end());
}

// On a screen larger than the design the world is the design world drawn bigger: measured in the
// car's own size, a car drives as far and jumps as high there as on the design screen.
TEST(RaceDrive, ACarDrivesAndJumpsTheSameForItsSizeOnLargerScreens) {
    struct Figures { float scale, driven, rise; };
    std::vector<Figures> seen;
    for (const eng::Size size : {eng::Size(1024, 768), eng::Size(1536, 1152), eng::Size(2048, 1536)}) {
        GameHarness::Options options;
        options.size = size;
        GameHarness game(options);
        HelloWorld* race = startRace(game, 1, 7, 1);
        ASSERT_NE(race, nullptr);
        const float scale = race->getScaleMin();
        game.seconds(3.0);
        const b2Body* chassis = race->getCar()->getBody();
        const float restY = chassis->GetPosition().y;
        game.tap(110, 250);
        float top = restY;
        for (int i = 0; i < 90; ++i) {
            game.frames(1);
            top = std::max(top, chassis->GetPosition().y);
        }
        game.seconds(1.0);
        const float startX = chassis->GetPosition().x;
        game.down(0, kForwardX, kPedalY);
        game.seconds(3.0);
        game.up(0);
        seen.push_back({scale, (chassis->GetPosition().x - startX) / scale, (top - restY) / scale});
    }
    for (const Figures& f : seen) {
        SCOPED_TRACE(f.scale);
        EXPECT_NEAR(f.driven, seen[0].driven, 0.1f * seen[0].driven);
        EXPECT_NEAR(f.rise, seen[0].rise, 0.1f * seen[0].rise);
    }
}

// Small phone screens shrink the car and course with scaleMin; held forward for 10 s every car
// still covers a good stretch of road, as on the design screen.
TEST(RaceDrive, EveryCarDrivesOnPhoneAndDesignScreens) {
    const eng::Size sizes[] = {{480, 320}, {800, 480}, {854, 480}, {960, 540}, {1024, 768}};
    for (const eng::Size& size : sizes) {
        for (int car = 1; car <= 8; ++car) {
            SCOPED_TRACE(testing::Message() << "car " << car << " on " << size.width << "x" << size.height);
            GameHarness::Options options;
            options.size = size;
            GameHarness game(options);
            ASSERT_NE(startRace(game, 1, car, 1), nullptr);
            const float startX = probeRunningRace().carX;
            game.down(0, kForwardX, kPedalY);
            game.seconds(10.0);
            const float driven = probeRunningRace().carX - startX;
            std::printf("[ figures ] car %d on %gx%g: %.1f m in 10 s\n", car, size.width, size.height, driven);
            EXPECT_GT(driven, 40.0f);
        }
    }
}
