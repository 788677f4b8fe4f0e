// Stars at the flag: the share of coins they need, the best kept per level, and progress from
// before stars were counted.

#include <gtest/gtest.h>

#include "GameHarness.h"
#include "core/GameState.h"
#include "core/Stars.h"
#include "engine/store/SettingsStore.h"

using testsupport::GameHarness;

TEST(Stars, ShareOfTheLevelsCoinsGivesOneToThree) {
    struct Case { int picked; int total; int stars; };
    const Case cases[] = {
        {0, 13, 1},  {5, 13, 1},   {6, 13, 2},   {9, 13, 2},  {10, 13, 3}, {13, 13, 3},
        {39, 100, 1}, {40, 100, 2}, {74, 100, 2}, {75, 100, 3},
        {20, 13, 3},   // more than the level's own (a coin at the flag) is all of them
        {-1, 13, 1},
        {0, 0, 3},     // a level without coins cannot be missed
    };
    for (const auto& c : cases) EXPECT_EQ(starsForCoins(c.picked, c.total), c.stars) << c.picked << " of " << c.total;
}

TEST(Stars, TheBestIsKeptPerLevel) {
    GameHarness game;
    EXPECT_EQ(keepStars(3, 2, 2), 2);
    EXPECT_EQ(keepStars(3, 2, 1), 2) << "a poorer finish never lowers it";
    EXPECT_EQ(game.storedInt("THEME3_Level2_Stars"), 2);
    EXPECT_EQ(keepStars(3, 2, 3), 3);
    EXPECT_EQ(bestStars(3, 2), 3);
    EXPECT_EQ(bestStars(3, 3), 0) << "the next level is its own";
    EXPECT_EQ(bestStars(4, 2), 0) << "so is the same level of another world";
    keepStars(3, 5, 1);
    EXPECT_EQ(worldStars(3), 4);
    EXPECT_EQ(worldStars(4), 0);
}

TEST(Stars, ProgressFromBeforeStarsReadsAsNone) {
    GameHarness game;
    for (int level = 1; level <= 9; ++level) completeLevel(2, level);
    const auto before = eng::UserDefault::getInstance()->store().entries();
    for (int level = 1; level <= 9; ++level) EXPECT_EQ(bestStars(2, level), 0) << level;
    EXPECT_EQ(worldStars(2), 0);
    EXPECT_TRUE(isLevelOpen(2, 9)) << "completed levels stay open";
    EXPECT_EQ(eng::UserDefault::getInstance()->store().entries(), before) << "reading stores nothing";
    keepStars(2, 4, 2);
    EXPECT_TRUE(game.storedBool("THEME2_Level4")) << "the completion key is untouched";
}
