// The Chartboost interstitial of the main menu and level selection, played through the game with
// the local kit: one request a visit after the screen's delay, none once one was shown, the main
// menu's cache after a close, and never a display over the next screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MenuTestSupport.h"
#include "app/ScreenManager.h"
#include "core/GameState.h"
#include "kit/LocalPluginKit.h"
#include "menus/Adverts.h"

using menutest::running;
using testsupport::GameHarness;

namespace {

double now() { return eng::Director::getInstance()->getTotalTime(); }

int linesEqualTo(const std::string& text) {
    const auto& lines = eng::logLines();
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const eng::LogLine& l) { return l.tag == "menus" && l.text == text; }));
}

class AdvertsTest : public ::testing::Test {
protected:
    kit::LocalChartboostService& cb() {
        return dynamic_cast<kit::LocalPluginKit&>(kit::PluginKit::instance()).localChartboost();
    }
    void until(double t) {
        if (t > now()) game.seconds(t - now());
    }
    /// Opens level selection and returns the time of its set-up.
    double openLevelSelection() {
        const double t0 = now();
        ScreenManager::onLevelSelect();
        game.settle();
        return t0;
    }

    struct FreshKit {
        FreshKit() { kit::PluginKit::setInstance(nullptr); }
        ~FreshKit() { kit::PluginKit::setInstance(nullptr); }
    } fresh;
    GameHarness game;
};

TEST_F(AdvertsTest, TheMainMenuShowsOneInterstitialAVisitAndCachesTheNextAfterItCloses) {
    // Launch built the main menu at time 0: its set-up cached one.
    EXPECT_EQ(cb().cacheRequests(), 1);
    EXPECT_EQ(linesEqualTo("Caching......................................................."), 9);
    until(2.95);
    EXPECT_EQ(cb().displays(), 0);
    EXPECT_EQ(linesEqualTo("CLICK 11"), 0);
    until(3.1);
    EXPECT_EQ(linesEqualTo("CLICK 11"), 1);
    EXPECT_EQ(linesEqualTo("Should display: Default"), 1);
    EXPECT_EQ(linesEqualTo("on display: Default"), 1);
    EXPECT_EQ(cb().displays(), 1);
    EXPECT_EQ(isCBInterShow, 1);
    EXPECT_EQ(linesEqualTo("on dismiss: Default"), 1);
    EXPECT_EQ(linesEqualTo("on close: Default"), 1);
    EXPECT_EQ(cb().cacheRequests(), 2);
    until(12.0);
    EXPECT_EQ(linesEqualTo("CLICK 11"), 1);
    EXPECT_EQ(cb().displays(), 1);

    // A new visit of the main menu starts again: asked for 3 s after it is shown.
    ScreenManager::onChooseTheme();
    game.settle();
    const double back = now();
    ScreenManager::onSplash();
    game.settle();
    EXPECT_EQ(isCBInterShow, 0);
    until(back + 3.1);
    EXPECT_EQ(linesEqualTo("CLICK 11"), 2);
    EXPECT_EQ(cb().displays(), 2);
}

TEST_F(AdvertsTest, LevelSelectionAsksAfterTwoSecondsAndDoesNotCacheAgainOnClose) {
    const double t0 = openLevelSelection();
    const int caches = cb().cacheRequests();
    eng::clearLogLines();
    until(t0 + 1.95);
    EXPECT_EQ(cb().displays(), 0);
    until(t0 + 2.1);
    EXPECT_EQ(cb().displays(), 1);
    EXPECT_EQ(isCBInterShow, 1);
    EXPECT_EQ(linesEqualTo("on dismiss: Default"), 1);
    EXPECT_EQ(linesEqualTo("on close: Default"), 0);
    EXPECT_EQ(cb().cacheRequests(), caches);
    until(t0 + 8.0);
    EXPECT_EQ(cb().displays(), 1);
}

TEST(Adverts, NoShowWhenOneWasShownThisVisitOrNoneIsCached) {
    struct Case {
        const char* name;
        bool shownAlready;
        unsigned loadError;
    };
    const Case cases[] = {{"shown already", true, 0}, {"nothing cached", false, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::PluginKit::setInstance(nullptr);
        auto& cb = dynamic_cast<kit::LocalPluginKit&>(kit::PluginKit::instance()).localChartboost();
        cb.setLoadError(c.loadError);
        GameHarness::Options options;
        options.launch = false;
        GameHarness game(options);
        game.launch();
        isCBInterShow = c.shownAlready;
        game.seconds(3.5);
        EXPECT_EQ(linesEqualTo("CLICK 11"), c.shownAlready ? 0 : 1);
        EXPECT_EQ(cb.showRequests(), 0);
        EXPECT_EQ(cb.displays(), 0);
        EXPECT_EQ(eng::logContains("menus", "on failed to load: Default ,error number: 3"), c.loadError != 0);
    }
    kit::PluginKit::setInstance(nullptr);
}

TEST_F(AdvertsTest, ADisplayCancelsTheScreensPendingRequest) {
    openLevelSelection();
    auto* screen = running<MenuScreen>();
    ASSERT_NE(screen, nullptr);
    auto* link = adverts::AdvertLink::find(screen);
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(screen->isScheduled("onLoadChartBoostInterstitial"));
    link->onChartboostDisplay("Default");
    EXPECT_EQ(isCBInterShow, 1);
    EXPECT_FALSE(screen->isScheduled("onLoadChartBoostInterstitial"));
}

TEST_F(AdvertsTest, AnInterstitialIsNeverDisplayedOverTheNextScreen) {
    // Leave the main menu in the very frame of its request, before the kit answers the show.
    while (linesEqualTo("CLICK 11") == 0 && now() < 4.0) game.frames(1);
    ASSERT_EQ(cb().showRequests(), 1);
    ScreenManager::onChooseTheme();
    game.settle();
    game.frames(3);
    EXPECT_EQ(cb().displays(), 0);
    EXPECT_EQ(isCBInterShow, 0);
    EXPECT_TRUE(cb().hasInterstitial(adverts::kLocation));
    EXPECT_EQ(cb().getListener(), nullptr);
}

}  // namespace
