// Scene navigation: which transition, which purge and which reset go with each move.

#include <gtest/gtest.h>

#include <functional>

#include "GameHarness.h"
#include "app/ScreenManager.h"
#include "core/GameState.h"
#include "menus/ChooseTheme.h"
#include "menus/MenuScreen.h"
#include "race/RaceProbe.h"

using testsupport::GameHarness;

namespace {
// Makes the moves between screens and checks the scene reached, the side it slides in from and
// whether the texture cache was purged. During a slide the running scene is the transition itself,
// and the target takes its place once the slide ends, so tests look at the transition after one
// frame and at the target after settling. The purge count only matters as a difference, so it is
// read just before each move. Theme, car and level are globals that a race reads, so they are set
// before the move.
unsigned purges() { return eng::Director::getInstance()->getTextureCache()->purgeCount(); }

// Null when no slide is on, either because it has ended or because the scene was shown at once.
const eng::TransitionScene* runningTransition() {
    return dynamic_cast<const eng::TransitionScene*>(eng::Director::getInstance()->getRunningScene());
}
}  // namespace

TEST(Navigation, EveryMoveSlidesInTheRightSceneWithItsPurgeRule) {
    using From = eng::TransitionScene::From;
    struct Case {
        const char* name;
        std::function<void()> move;
        const char* target;
        bool slides;
        From from;
        bool purges;
    };
    // onSplashSimple is the one move here without a slide, so its From value is not compared.
    // onChooseTheme is the one that must leave the textures alone.
    const Case cases[] = {
        {"onSplash", &ScreenManager::onSplash, "Splash", true, From::Right, true},
        {"onSplashSimple", &ScreenManager::onSplashSimple, "Splash", false, From::Right, true},
        {"onChooseTheme", &ScreenManager::onChooseTheme, "ChooseTheme", true, From::Bottom, false},
        {"onChooseCar", &ScreenManager::onChooseCar, "ChooseCar", true, From::Bottom, true},
        {"onLevelSelect", &ScreenManager::onLevelSelect, "ChooseLevel", true, From::Bottom, true},
        {"onRace", &ScreenManager::onRace, "HelloWorld", true, From::Bottom, true},
    };
    for (const auto& c : cases) {
        GameHarness game;
        selectedTheme = 1;
        selectedCar = 1;
        LevelNumber = 1;
        const unsigned before = purges();
        c.move();
        game.frames(1);
        EXPECT_EQ(purges() > before, c.purges) << c.name;
        if (c.slides) {
            ASSERT_NE(runningTransition(), nullptr) << c.name;
            EXPECT_EQ(game.scene(), "transition") << c.name;
            EXPECT_EQ(runningTransition()->getFrom(), c.from) << c.name;
            EXPECT_FLOAT_EQ(runningTransition()->getDuration(), 0.5f) << c.name;
            EXPECT_EQ(runningTransition()->getIncoming()->getName(), c.target) << c.name;
            // Half a second covers the slide's duration, and the extra frame lets the finished
            // transition hand over to its target.
            game.seconds(0.5);
            game.frames(1);
        }
        EXPECT_EQ(game.scene(), c.target) << c.name;
    }
}

// With no scene running there is nothing to slide away from, so the theme screen must be there
// without a single frame. The purge is expected here although the same move does not purge in the
// table above.
TEST(Navigation, FirstMoveOfTheProcessShowsAtOnceAndStillPurges) {
    GameHarness::Options options;
    options.launch = false;
    GameHarness game(options);
    // The launch is switched off, so the test gives the director its view itself.
    eng::Director::getInstance()->setOpenGLView(eng::GLView::create("test"));
    const unsigned before = purges();
    ScreenManager::onChooseTheme();
    EXPECT_EQ(game.scene(), "ChooseTheme");
    EXPECT_GT(purges(), before);
}

TEST(Navigation, EnteringARaceClearsTheLastRacesFlagSoTheNewCoursePlacesItsOwn) {
    GameHarness game;
    // Leaves the global as an earlier race would. It is true again at the end, so it proves
    // nothing alone; hasFlag shows that the new course really placed a flag.
    endFlagStaus = true;
    selectedTheme = 1;
    selectedCar = 1;
    LevelNumber = 1;
    ScreenManager::onRace();
    game.settle();
    const RaceProbe race = probeRunningRace();
    ASSERT_TRUE(race.active);
    EXPECT_TRUE(race.hasFlag);
    EXPECT_TRUE(endFlagStaus);
}

TEST(Navigation, BackKeysStepBackFromTheTopWithoutAPurge) {
    // Level selection takes no input until its loading overlay has ended.
    constexpr double kLoading = MenuScreen::kLoadingSeconds + MenuScreen::kLoadingInputDelay;
    // inputAfter is the extra time to wait, once the slide has settled, before the screen accepts
    // the back key.
    struct Case { std::function<void()> forward; const char* from; const char* to; double inputAfter; };
    const Case cases[] = {
        {&ScreenManager::onChooseTheme, "ChooseTheme", "Splash", 0},
        {&ScreenManager::onChooseCar, "ChooseCar", "ChooseTheme", 0},
        {&ScreenManager::onLevelSelect, "ChooseLevel", "ChooseCar", kLoading},
        {&ScreenManager::onRace, "HelloWorld", "ChooseLevel", 0},
    };
    for (const auto& c : cases) {
        GameHarness game;
        // Past theme selection's demonstration scroll, which holds input off for its first 3 s on the first six visits.
        stored::IsFirstScroll.set(ChooseTheme::kScrollHintLimit + 1);
        selectedTheme = 1;
        selectedCar = 1;
        LevelNumber = 1;
        c.forward();
        game.settle();
        game.seconds(c.inputAfter);
        ASSERT_EQ(game.scene(), c.from);
        // Read after the forward move, which may purge, so that only the step back is measured.
        const unsigned before = purges();
        game.clearHeard();
        game.back();
        game.frames(1);
        ASSERT_NE(runningTransition(), nullptr) << c.from;
        // Steps back come from the top, the opposite of the forward moves, which come from the
        // bottom.
        EXPECT_EQ(runningTransition()->getFrom(), eng::TransitionScene::From::Top) << c.from;
        game.settle();
        EXPECT_EQ(game.scene(), c.to) << c.from;
        EXPECT_EQ(purges(), before) << c.from;
        const auto heard = game.effectsHeard();
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.front(), "24_sound_level_unlocked.mp3");
    }
}

// Had the key been taken, the game would have ended on Splash, where back leads from theme
// selection.
TEST(Navigation, KeysPressedDuringASlideAreIgnored) {
    GameHarness game;
    ScreenManager::onChooseTheme();
    game.frames(1);
    ASSERT_EQ(game.scene(), "transition");
    game.back();
    game.settle();
    EXPECT_EQ(game.scene(), "ChooseTheme");
}

TEST(Navigation, RestartingARaceBuildsAFreshScene) {
    GameHarness game;
    selectedTheme = 1;
    selectedCar = 1;
    LevelNumber = 1;
    ScreenManager::onRace();
    game.settle();
    auto* first = eng::Director::getInstance()->getRunningScene();
    ScreenManager::onRace();
    game.settle();
    // The old pointer is only compared, never followed, because the scene it names may be gone by
    // now.
    EXPECT_NE(eng::Director::getInstance()->getRunningScene(), first);
    EXPECT_EQ(game.scene(), "HelloWorld");
}
