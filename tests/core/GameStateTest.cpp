// Progress rules: level and theme opening, car ownership and coin changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

#include "GameHarness.h"
#include "core/GameState.h"
#include "engine/store/SettingsStore.h"

using testsupport::GameHarness;

// Each row completes levels 1 to completedUpTo of theme 4, then asks about one level. Level 1 is
// open with nothing completed, and finishing level 3 opens level 4 but not level 5.
TEST(Progress, LevelOpensWhenThePreviousOneIsCompleted) {
    struct Case { int completedUpTo; int level; bool open; };
    const Case cases[] = {{0, 1, true}, {0, 2, false}, {1, 2, true}, {1, 3, false}, {8, 9, true}, {3, 4, true}, {3, 5, false}};
    for (const auto& c : cases) {
        // Progress carried over from the {8, 9} row would already have level 5 open in the {3, 5}
        // row, so each row gets its own harness.
        GameHarness game;
        for (int level = 1; level <= c.completedUpTo; ++level) completeLevel(4, level);
        EXPECT_EQ(isLevelOpen(4, c.level), c.open) << c.completedUpTo << " → " << c.level;
        EXPECT_FALSE(isLevelOpen(5, 2)) << "other themes are untouched";
    }
}

TEST(Progress, CompletingALevelTwiceStoresTheSameState) {
    GameHarness game;
    completeLevel(2, 3);
    // auto drops any reference, so this is a snapshot that the second completion cannot change.
    const auto once = eng::UserDefault::getInstance()->store().entries();
    completeLevel(2, 3);
    EXPECT_EQ(eng::UserDefault::getInstance()->store().entries(), once);
    EXPECT_TRUE(game.storedBool("THEME2_Level3"));
}

TEST(Progress, ThemesOpenInOneRefreshWhileLastLevelsAreCompleted) {
    struct Case { std::vector<int> finishedThemes; std::vector<int> open; };
    const Case cases[] = {
        {{}, {1}},
        {{1}, {1, 2}},
        {{1, 2}, {1, 2, 3}},
        {{2}, {1}},             // a gap stops the chain at theme 1
        {{1, 3}, {1, 2}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        GameHarness game;
        const int balance = coinBalance();
        // Level 9 is completed without levels 1 to 8, so the last level alone decides. With themes
        // 1 and 2 finished, the single applyThemeOpening call below must open 2 and go on to 3;
        // with 1 and 3 finished it opens 2 and stops, because theme 2 is unfinished.
        for (int theme : c.finishedThemes) completeLevel(theme, 9);
        applyThemeOpening();
        for (int theme = 1; theme <= 8; ++theme) {
            const bool expected = std::find(c.open.begin(), c.open.end(), theme) != c.open.end();
            EXPECT_EQ(stored::themeOpen(theme).get(), expected) << "theme " << theme;
        }
        EXPECT_EQ(coinBalance(), balance) << "opening a theme this way costs nothing";
        EXPECT_FALSE(eng::UserDefault::getInstance()->store().has("CC_Theme9"));
    }
}

// Keys count cars from 0 while the functions count from 1: car 8 is stored as Car7Purchase, a
// Bool, and car 1 as Car0Purchase, an Int.
TEST(Progress, CarKeysKeepTheirTypes) {
    GameHarness game;
    setCarOwned(8);
    setCarOwned(1);
    EXPECT_TRUE(isCarOwned(8));
    EXPECT_FALSE(isCarOwned(7));
    // The type checks run when a key turns up in the loop; without these flags a missing key would
    // pass unnoticed.
    bool sawCar0 = false, sawCar7 = false;
    for (const auto& entry : eng::UserDefault::getInstance()->store().entries()) {
        if (entry.key == "Car0Purchase") {
            sawCar0 = true;
            EXPECT_EQ(entry.type, eng::SettingsStore::Type::Int);
            EXPECT_EQ(entry.value, 1);
        }
        if (entry.key == "Car7Purchase") {
            sawCar7 = true;
            EXPECT_EQ(entry.type, eng::SettingsStore::Type::Bool);
        }
        EXPECT_NE(entry.key, "Car8Purchase");
    }
    EXPECT_TRUE(sawCar0);
    EXPECT_TRUE(sawCar7);
}

TEST(Progress, CoinChangesAreStoredAtOnceAndHeldBetweenZeroAndTheLargestInt) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case { int balance; int delta; int expected; };
    // The limits apply to the sum, not to the old balance: -4 + 6 gives 2, where raising -4 to 0
    // first would give 6. kMax - 2 + 6 does not fit in an int, so the limit must take effect
    // without overflowing.
    const Case cases[] = {
        {0, 6, 6},                 // a race coin
        {100, -100, 0},            // spending it all
        {kMax - 6, 6, kMax},       // exactly full
        {kMax - 2, 6, kMax},       // a coin on a nearly full purse
        {kMax - 10, 30, kMax},     // a share or an invitation
        {kMax, kMax, kMax},
        {5, -6, 0},                // never into debt
        {kMax, kMin, 0},
        {0, kMin, 0},
        {-40, 6, 0},               // a balance stored negative comes back to 0 or more
        {-4, 6, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balance << " + " << c.delta);
        GameHarness game;
        stored::PhoneCoinValue.set(c.balance);
        EXPECT_EQ(addCoins(c.delta), c.expected);
        EXPECT_EQ(game.storedInt("PhoneCoinValue"), c.expected);
        // Opening a second store on the same folder reads what was saved, so a write still waiting
        // in memory would show up here as the old balance.
        EXPECT_EQ(eng::SettingsStore::open(game.dataDir())->getInt("PhoneCoinValue"), c.expected) << "on disk at once";
    }
}

TEST(Progress, EveryKeyNameIsListedOnceWithItsType) {
    const auto keys = stored::allKeys();
    // The two 72s match 8 themes of 9 levels, one key for completion and one for stars; the total
    // is 174.
    EXPECT_EQ(keys.size(), 15u + 7u + 8u + 72u + 72u);
    std::set<std::string> names;
    for (const auto& k : keys) EXPECT_TRUE(names.insert(k.key).second) << k.key;
    EXPECT_TRUE(names.count("THEME8_Level9"));
    EXPECT_TRUE(names.count("Seq_Obstacle_Theme2"));
    EXPECT_TRUE(names.count("WindowFullscreen"));
    EXPECT_TRUE(names.count("THEME8_Level9_Stars"));
}
