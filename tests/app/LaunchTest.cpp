// Start-up, first-run defaults, background and foreground.

#include <gtest/gtest.h>

#include "GameHarness.h"
#include "core/GameState.h"
#include "engine/store/SettingsStore.h"
#include "kit/LocalPluginKit.h"

using testsupport::GameHarness;

// Starts the app through GameHarness and checks what a launch leaves behind: stored defaults, open
// levels, view settings, the plugin kit, the log and the music. The launch happens in the harness
// constructor, so options such as the screen size or data folder must be filled in before it. A
// later run is played by a second harness on the first one's folder. The lifecycle tests then send
// a running game to the background and bring it back.
TEST(Launch, FirstRunStoresDefaultsAndShowsTheMainMenuAtOnce) {
    GameHarness game;
    EXPECT_EQ(game.scene(), "Splash");
    EXPECT_TRUE(game.storedBool("isSound"));
    EXPECT_TRUE(game.storedBool("isFirstTime"));
    EXPECT_EQ(game.storedInt("Car0Purchase"), 1);
    EXPECT_TRUE(game.storedBool("CC_Theme1"));
    EXPECT_TRUE(eng::logContains("main", "critterdrive_app_init"));

    auto* director = eng::Director::getInstance();
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getName(), "Car Game");
    const auto attrs = eng::GLView::getGLContextAttrs();
    // Only the sum of the colour bits is checked, not how they are split among the channels.
    EXPECT_EQ(attrs.redBits + attrs.greenBits + attrs.blueBits + attrs.alphaBits, 32);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
}

TEST(Launch, FreshInstallShowsOnlyTheFirstOfEverything) {
    GameHarness game;
    EXPECT_EQ(coinBalance(), 0);
    EXPECT_TRUE(isCarOwned(1));
    for (int car = 2; car <= 8; ++car) EXPECT_FALSE(isCarOwned(car)) << car;
    for (int theme = 2; theme <= 8; ++theme) EXPECT_FALSE(stored::themeOpen(theme).get()) << theme;
    for (int theme = 1; theme <= 8; ++theme) {
        // Level 1 counts as open even in themes 2 to 8, which are themselves still closed:
        // isLevelOpen does not answer for the theme.
        EXPECT_TRUE(isLevelOpen(theme, 1));
        for (int level = 2; level <= 9; ++level) EXPECT_FALSE(isLevelOpen(theme, level)) << theme << "/" << level;
    }
}

// The sound switch is the player's choice and must survive a launch, while car 1 and theme 1 are
// written back each time, even after being stored as 0 and false.
TEST(Launch, LaterRunKeepsSoundSwitchedOffAndRewritesTheFixedKeys) {
    const std::string dir = testsupport::makeTempDir("critterdrive-launch");
    {
        GameHarness::Options options;
        options.dataDir = dir;
        // The block ends the first harness before the second one opens the same folder.
        GameHarness first(options);
        stored::isSound.set(false);
        stored::Car0Purchase.set(0);
        stored::themeOpen(1).set(false);
    }
    {
        GameHarness::Options options;
        options.dataDir = dir;
        GameHarness second(options);
        EXPECT_FALSE(second.storedBool("isSound"));
        EXPECT_EQ(second.storedInt("Car0Purchase"), 1);
        EXPECT_TRUE(second.storedBool("CC_Theme1"));
    }
    // The folder goes only after both harnesses are destroyed, since they use it as their data
    // folder.
    testsupport::removeTree(dir);
}

TEST(Launch, KitStartsWithItsSettingsAndItsSecretsStayOutOfTheLog) {
    GameHarness game;
    auto* kit = dynamic_cast<kit::LocalPluginKit*>(&kit::PluginKit::instance());
    ASSERT_NE(kit, nullptr);
    EXPECT_TRUE(kit->isInitialised());
    EXPECT_EQ(kit->storeName(), "all");
    EXPECT_TRUE(kit->flag());
    EXPECT_TRUE(kit->localFacebook().isInitialised());
    EXPECT_TRUE(kit->localChartboost().isInitialised());
    // The settings are built again here only to learn the two values to search for; no captured
    // log line may contain either.
    const auto settings = kit::buildKitSettings();
    for (const auto& line : eng::logLines()) {
        EXPECT_EQ(line.text.find(settings.appToken), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(settings.appKey), std::string::npos) << line.text;
    }
}

TEST(Launch, RecognisesTheOneSpecialScreenSize) {
    struct Case { float w, h; int expected; };
    // Both orientations of 1136 by 640 give 5, and one extra pixel of height is enough to give 0.
    const Case cases[] = {{1136, 640, 5}, {640, 1136, 5}, {1920, 1080, 0}, {1024, 768, 0}, {1136, 641, 0}};
    for (const auto& c : cases) {
        GameHarness::Options options;
        options.size = eng::Size(c.w, c.h);
        GameHarness game(options);
        EXPECT_EQ(indicateDevice, c.expected) << c.w << "x" << c.h;
    }
}

TEST(Lifecycle, BackgroundStopsTheFrameLoopAndPausesMusic) {
    GameHarness game;
    auto* audio = eng::AudioEngine::getInstance();
    audio->playBackgroundMusic("21_loop_music.mp3", true);
    game.background();
    const double before = eng::Director::getInstance()->getTotalTime();
    // These frames are asked for while the game is in the background, so the director's clock must
    // not move at all.
    game.frames(30);
    EXPECT_DOUBLE_EQ(eng::Director::getInstance()->getTotalTime(), before);
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    game.foreground();
    game.frames(1);
    EXPECT_GT(eng::Director::getInstance()->getTotalTime(), before);
}

TEST(Lifecycle, ForegroundRestartsMusicAsTheSoundSwitchSays) {
    enum class Music { Stopped, Paused };
    struct Case { bool sound; Music music; const char* expectedOp; bool playing, paused; };
    // With sound on, stopped music starts afresh and paused music resumes. With sound off,
    // pauseMusic is called in both cases: stopped music stays stopped, and a paused track still
    // counts as playing as well as paused.
    const Case cases[] = {
        {true, Music::Stopped, "playMusic", true, false},
        {true, Music::Paused, "resumeMusic", true, false},
        {false, Music::Stopped, "pauseMusic", false, false},
        {false, Music::Paused, "pauseMusic", true, true},
    };
    for (const auto& c : cases) {
        GameHarness game;
        stored::isSound.set(c.sound);
        auto* audio = eng::AudioEngine::getInstance();
        // Stopping first gives each row a known start, whatever the launch was playing.
        audio->stopBackgroundMusic();
        if (c.music == Music::Paused) {
            audio->playBackgroundMusic("21_loop_music.mp3", true);
            audio->pauseBackgroundMusic();
        }
        game.background();
        // Going to the background makes audio calls too, so they are cleared to leave the
        // foreground's first call at the front.
        audio->clearCalls();
        game.foreground();
        ASSERT_FALSE(audio->calls().empty());
        const auto& call = audio->calls().front();
        EXPECT_EQ(call.op, c.expectedOp) << c.sound;
        // Only a fresh start has to name the track and loop it.
        if (call.op == "playMusic") {
            EXPECT_EQ(call.file, "21_loop_music.mp3");
            EXPECT_TRUE(call.loop);
            EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
        }
        EXPECT_EQ(audio->isBackgroundMusicPlaying(), c.playing);
        EXPECT_EQ(audio->isBackgroundMusicPaused(), c.paused);
    }
}
