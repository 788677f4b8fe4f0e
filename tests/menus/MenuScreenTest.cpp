// What the menu screens share: clouds, coin label, panel, sound switch, back moves, loading
// overlay and the interstitial request point.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "MenuTestSupport.h"
#include "core/GrownUpsGate.h"
#include "app/ScreenManager.h"
#include "core/DesktopActivity.h"
#include "core/GameState.h"
#include "menus/ChooseCar.h"
#include "menus/ChooseLevel.h"
#include "menus/ChooseTheme.h"
#include "menus/ExitDialog.h"
#include "menus/Splash.h"

using menutest::designPos;
using menutest::pictureOf;
using menutest::running;
using testsupport::GameHarness;

namespace {

// Null while an ordinary scene runs, so it also tells whether a change slides or cuts.
const eng::TransitionScene* slide() {
    return dynamic_cast<const eng::TransitionScene*>(eng::Director::getInstance()->getRunningScene());
}

// Calls one of the ScreenManager moves and waits until the scene change is over. The time this
// takes counts towards the new screen's own delays, which is why timed tests read the clock before
// calling it.
MenuScreen* goTo(GameHarness& game, void (*move)()) {
    // Past theme selection's demonstration scroll, which holds input off for its first 3 s on the first six visits.
    stored::IsFirstScroll.set(ChooseTheme::kScrollHintLimit + 1);
    move();
    game.settle();
    return running<MenuScreen>();
}

double now() { return eng::Director::getInstance()->getTotalTime(); }

/// Advances to `t` seconds of total game time (nothing when already past it).
void until(GameHarness& game, double t) {
    // Waiting for absolute marks takes in the time goTo has already spent. A mark that has passed
    // must not turn into a negative wait.
    if (t > now()) game.seconds(t - now());
}

// Searches the whole log for the start of the line, so it stays true once a page was opened, until
// the log is cleared.
bool moreAppsOpened() { return eng::logContains("java", "more apps: "); }

}  // namespace

TEST(MenuScreen, CloudsDriftHalfAPointATickAndWrapBehindTheirPredecessor) {
    for (auto size : {eng::Size(1024, 768), eng::Size(1136, 640)}) {
        SCOPED_TRACE(size.width);
        GameHarness::Options options;
        options.size = size;
        GameHarness game(options);
        MenuScreen* screen = goTo(game, &ScreenManager::onChooseTheme);
        ASSERT_NE(screen, nullptr);
        const float w = size.width, sy = size.height / 768;
        const float heights[4] = {650, 590, 650, 600};
        // The screen has ticked once per frame since it was built.
        const float moved = screen->cloud(0)->getPositionX() - w / 2;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(pictureOf(screen->cloud(i)), "cloud" + std::to_string(i + 1) + ".png");
            EXPECT_FLOAT_EQ(screen->cloud(i)->getPositionX(), w / 2 * (i + 1) + moved);
            EXPECT_FLOAT_EQ(screen->cloud(i)->getPositionY(), heights[i] * sy);
        }
        // Ten ticks at half a point make 5 points. The step is the same on both screen sizes; it
        // is not scaled.
        const float before = screen->cloud(2)->getPositionX();
        game.frames(10);
        EXPECT_FLOAT_EQ(screen->cloud(2)->getPositionX(), before - 5.0f);

        // Puts the cloud a quarter point short of the left limit. The next half-point step takes
        // it to -w / 2 - 0.25, past the limit, and it must reappear w / 2 behind cloud 3.
        screen->cloud(0)->setPositionX(-w / 2 + 0.25f);
        game.frames(1);
        EXPECT_FLOAT_EQ(screen->cloud(0)->getPositionX(), screen->cloud(3)->getPositionX() + w / 2);

        // Long enough for every cloud to wrap at least once: the chain stays W / 2 apart.
        game.frames(int(4 * w));
        float xs[4];
        for (int i = 0; i < 4; ++i) {
            xs[i] = screen->cloud(i)->getPositionX();
            EXPECT_FLOAT_EQ(screen->cloud(i)->getPositionY(), heights[i] * sy);
        }
        // Wrapping changes which cloud is leftmost, so the positions are sorted before neighbours
        // are compared. The small tolerance takes up the rounding of thousands of half-point
        // steps.
        std::sort(std::begin(xs), std::end(xs));
        for (int i = 1; i < 4; ++i) EXPECT_NEAR(xs[i] - xs[i - 1], w / 2, 0.01f);
        EXPECT_GT(xs[0], -w / 2);
    }
}

TEST(MenuScreen, CoinLabelFollowsTheStoredBalanceEveryTick) {
    GameHarness game;
    MenuScreen* screen = goTo(game, &ScreenManager::onChooseCar);
    ASSERT_NE(screen->coinLabel(), nullptr);
    EXPECT_EQ(screen->coinLabel()->getString(), "0");
    EXPECT_EQ(designPos(screen, screen->coinLabel()), eng::Vec2(873, 631));
    EXPECT_EQ(pictureOf(screen->coinBox()), "coin_collect_box.png");
    // The label is brought up to date by the tick and not by addCoins, so a frame has to run
    // before it is read.
    addCoins(1234);
    game.frames(1);
    EXPECT_EQ(screen->coinLabel()->getString(), "1234");
    addCoins(-1234);
    game.frames(1);
    EXPECT_EQ(screen->coinLabel()->getString(), "0");
}

TEST(MenuScreen, MenuButtonOpensAndClosesThePanelWithAHalfSecondLock) {
    GameHarness game;
    installDesktopActivityStandIn(true);
    MenuScreen* screen = goTo(game, &ScreenManager::onChooseTheme);
    // Position in design units, rounded to hundredths, so that the float remainders of a finished
    // motion do not spoil an exact comparison.
    auto at = [&](const eng::Node* n) {
        const eng::Vec2 p = designPos(screen, n);
        return eng::Vec2(std::round(p.x * 100) / 100, std::round(p.y * 100) / 100);
    };
    ASSERT_EQ(at(screen->moreGamesButton()), eng::Vec2(89, 49));

    // The more-games button lies under the menu button: the tap opens the panel.
    game.clearHeard();
    game.tap(89, 49);
    EXPECT_TRUE(screen->isMenuOpen());
    EXPECT_FALSE(moreAppsOpened());
    EXPECT_EQ(game.effectsHeard(), std::vector<std::string>{MenuScreen::kClickSound});
    // While the panel moves, back and sound are off but more-games stays on. It is kept from
    // taking this tap only by the menu button lying over it.
    EXPECT_FALSE(screen->backButton()->isEnabled());
    EXPECT_FALSE(screen->soundButton()->isEnabled());
    EXPECT_TRUE(screen->moreGamesButton()->isEnabled());

    // A quick second press lands on the locked menu button and does nothing.
    game.clearHeard();
    game.tap(89, 49);
    EXPECT_TRUE(screen->isMenuOpen());
    EXPECT_FALSE(moreAppsOpened());
    EXPECT_TRUE(game.effectsHeard().empty());

    // Actions started by a tap's handler step from the frame after it; the second tap took one.
    game.seconds(0.2 - 1.0 / 60);
    // The panel slides right in steps of 90 units, 0.2 s each. After the first step sound is at 89
    // + 90 = 179; after the second more-games is at 89 + 180 = 269.
    EXPECT_EQ(at(screen->soundButton()), eng::Vec2(179, 49));
    game.seconds(0.2);
    EXPECT_EQ(at(screen->moreGamesButton()), eng::Vec2(269, 49));
    // The motion is over after 0.4 s but the lock lasts half a second, so the panel is still
    // locked here and free after the 0.1 s below.
    EXPECT_TRUE(screen->isPanelLocked());
    // The more-games button takes a press during the motion where nothing covers it: the gate
    // comes up, and the back key puts it away without leaving the screen.
    game.tap(269, 49);
    EXPECT_NE(GrownUpsGate::shown(), nullptr);
    game.back();
    EXPECT_EQ(GrownUpsGate::shown(), nullptr);
    EXPECT_FALSE(moreAppsOpened());
    EXPECT_EQ(game.scene(), "ChooseTheme");
    game.seconds(0.1);
    EXPECT_FALSE(screen->isPanelLocked());
    EXPECT_TRUE(screen->backButton()->isEnabled());
    EXPECT_TRUE(screen->soundButton()->isEnabled());

    // Closing runs the steps backwards. More-games comes from 269 to 179 first, while sound waits
    // there, and then both go on to 89 under the menu button.
    game.tap(89, 49);
    EXPECT_FALSE(screen->isMenuOpen());
    game.seconds(0.2);
    EXPECT_EQ(at(screen->soundButton()), eng::Vec2(179, 49));
    EXPECT_EQ(at(screen->moreGamesButton()), eng::Vec2(179, 49));
    game.seconds(0.2);
    EXPECT_EQ(at(screen->soundButton()), eng::Vec2(89, 49));
    EXPECT_EQ(at(screen->moreGamesButton()), eng::Vec2(89, 49));
}

TEST(MenuScreen, PanelHoldsItsButtonsInOrderUnderTheMenuButton) {
    GameHarness game;
    // Car selection adds its arrows to this menu (ChooseCarTest).
    MenuScreen* screen = goTo(game, &ScreenManager::onChooseTheme);
    // The order matters where buttons overlap: the menu button comes last, and it is the one that
    // takes a tap at the place it shares with more-games.
    const std::vector<eng::MenuItemImage*> expected = {screen->soundButton(), screen->backButton(),
                                                       screen->moreGamesButton(), screen->facebookButton(),
                                                       screen->inviteButton(), screen->menuButton()};
    std::vector<eng::MenuItemImage*> items;
    for (auto* child : screen->menu()->getChildren())
        if (auto* item = dynamic_cast<eng::MenuItemImage*>(child)) items.push_back(item);
    // Compares the complete list, so an extra image button fails the test as surely as a missing
    // or misplaced one.
    EXPECT_EQ(items, expected);
    EXPECT_EQ(screen->menu()->getLocalZOrder(), 11);
    EXPECT_EQ(pictureOf(screen->facebookButton()), "BT_Login.png");
    EXPECT_EQ(pictureOf(screen->inviteButton()), "BT_Invite.png");
    EXPECT_EQ(designPos(screen, screen->backButton()), eng::Vec2(85, 640));
    EXPECT_EQ(designPos(screen, screen->facebookButton()), eng::Vec2(462, 49));
    EXPECT_EQ(designPos(screen, screen->inviteButton()), eng::Vec2(562, 49));
}

TEST(MenuScreen, SoundCheckingFollowsTheStoredSwitchWithoutRestartingPlayingMusic) {
    auto* audio = eng::AudioEngine::getInstance();
    struct Case {
        const char* name;
        // The stored switch and whether music plays when the screen opens; the fields after them
        // are what the screen must make of the two.
        bool sound;
        bool musicPlaying;
        int musicStarts;
        bool paused;
        float effects;
        const char* picture;
    };
    const Case cases[] = {
        {"muted", false, true, 0, true, 0.0f, "mute.png"},
        {"on, music playing", true, true, 0, false, 1.0f, "sound.png"},
        {"on, no music", true, false, 1, false, 1.0f, "sound.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        // Set after launch, when the main menu has already started the music. The screen opened
        // below is thus the first to meet the changed switch.
        stored::isSound.set(c.sound);
        if (!c.musicPlaying) audio->stopBackgroundMusic();
        // Drops the calls from launch and from stopping the music, so that the starts counted
        // below come from the screen change alone.
        audio->clearCalls();
        MenuScreen* screen = goTo(game, &ScreenManager::onChooseTheme);
        EXPECT_EQ(menutest::audioCalls("playMusic", "21_loop_music.mp3"), c.musicStarts);
        for (const auto& call : audio->calls())
            if (call.op == "playMusic") {
            EXPECT_TRUE(call.loop);
        }
        EXPECT_EQ(audio->isBackgroundMusicPaused(), c.paused);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.effects);
        EXPECT_EQ(pictureOf(screen->soundButton()), c.picture);
    }
}

TEST(MenuScreen, SwitchingSoundOnFromAMutedStartPlaysTheMusicThatTheNextScreenKeeps) {
    GameHarness game;
    stored::isSound.set(false);
    MenuScreen* screen = goTo(game, &ScreenManager::onChooseTheme);
    game.tap(89, 49);
    // Outlasts the half-second lock, after which the sound button is on and has reached 179.
    game.seconds(0.6);
    auto* audio = eng::AudioEngine::getInstance();
    audio->clearCalls();
    game.tap(179, 49);
    EXPECT_TRUE(game.storedBool("isSound"));
    EXPECT_EQ(pictureOf(screen->soundButton()), "sound.png");
    EXPECT_EQ(menutest::audioCalls("playMusic", "21_loop_music.mp3"), 1);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);

    audio->clearCalls();
    // The next screen makes its own sound check when it opens. It must find the music playing and
    // leave it alone, or the track would start over at each change of screen.
    goTo(game, &ScreenManager::onChooseCar);
    EXPECT_EQ(menutest::audioCalls("playMusic"), 0);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST(MenuScreen, BackButtonStopsEffectsClicksAndStepsBack) {
    struct Case {
        void (*forward)();
        // How long to wait before the tap. Level selection opens under a loading overlay and takes
        // no input until that is over; the other two take it at once.
        double inputAfter;
        bool slides;
        const char* to;
    };
    const Case cases[] = {
        {&ScreenManager::onChooseTheme, 0, false, "Splash"},
        {&ScreenManager::onChooseCar, 0, true, "ChooseTheme"},
        {&ScreenManager::onLevelSelect, menutest::kLoadingOver, true, "ChooseCar"},
    };
    for (const auto& c : cases) {
        GameHarness game;
        goTo(game, c.forward);
        game.seconds(c.inputAfter);
        SCOPED_TRACE(game.scene());
        game.clearHeard();
        game.tap(85, 640);
        const auto& calls = eng::AudioEngine::getInstance()->calls();
        ASSERT_GE(calls.size(), 2u);
        // Effects are stopped before the click is played. In the opposite order the click would be
        // cut off together with the rest.
        EXPECT_EQ(calls[0].op, "stopAllEffects");
        EXPECT_EQ(calls[1].file, MenuScreen::kClickSound);
        // The change takes hold in the frame after the tap. Stepping back to the main menu
        // replaces the scene directly, while the other two slide in from the top for half a
        // second.
        game.frames(1);
        if (c.slides) {
            ASSERT_NE(slide(), nullptr);
            EXPECT_EQ(slide()->getFrom(), eng::TransitionScene::From::Top);
            EXPECT_FLOAT_EQ(slide()->getDuration(), 0.5f);
        } else {
            EXPECT_EQ(slide(), nullptr);
        }
        game.settle();
        EXPECT_EQ(game.scene(), c.to);
    }
}

TEST(MenuScreen, AnyKeyStepsBackFromASelectionScreen) {
    GameHarness game;
    goTo(game, &ScreenManager::onChooseCar);
    // Space stands for a key that is not the back key; the screen acts on the release. No wait is
    // needed, since car selection has no overlay.
    game.platform().keyRelease(eng::KeyCode::Space);
    game.settle();
    EXPECT_EQ(game.scene(), "ChooseTheme");
}

TEST(MenuScreen, LoadingOverlayKeepsInputOffFor4Point3Seconds) {
    // The back key probes input: the main menu opens its exit dialog, level selection steps back.
    struct Case {
        // Null means the main menu, which is already running after launch and needs no move.
        void (*forward)();
        int z;
        std::function<bool()> backKeyActed;
    };
    const Case cases[] = {
        {nullptr, 0,
         [] {
             auto* menu = running<Splash>();
             for (auto* child : menu->getChildren())
                 if (dynamic_cast<RingAlert*>(child)) return true;
             return false;
         }},
        {&ScreenManager::onLevelSelect, 150, [] { return eng::Director::getInstance()->isInTransition(); }},
    };
    for (const auto& c : cases) {
        GameHarness game;
        // Read before goTo, so the overlay's times count from when the screen is asked for and
        // include the slide that brings it in.
        const double t0 = c.forward ? now() : 0.0;  // the main menu was built at launch
        if (c.forward) goTo(game, c.forward);
        MenuScreen* screen = running<MenuScreen>();
        SCOPED_TRACE(game.scene());
        eng::Sprite* overlay = screen->loadingOverlay();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getLocalZOrder(), c.z);
        EXPECT_EQ(screen->getChildren().back(), overlay);
        EXPECT_EQ(overlay->getPosition(), eng::Vec2(512, 384));
        EXPECT_FALSE(screen->isInputOn());
        EXPECT_FALSE(screen->touchListener()->isEnabled());

        // The three pages cycle, 0.4 s each.
        std::vector<std::string> pages;
        // The samples lie 0.4 s apart, one page length, and away from the moments of change. Each
        // must therefore show the next page, and the third shows the wrap from page 3 to page 1.
        for (double t : {0.7, 1.1, 1.5, 1.9}) {
            until(game, t0 + t);
            pages.push_back(pictureOf(overlay));
        }
        EXPECT_EQ(pages, (std::vector<std::string>{"loading_page2.png", "loading_page3.png", "loading_page1.png",
                                                   "loading_page2.png"}));

        // Hidden after 4.0 s, input on 0.3 s later; a key before that only clicks.
        until(game, t0 + 3.95);
        EXPECT_TRUE(overlay->isVisible());
        until(game, t0 + 4.05);
        EXPECT_FALSE(overlay->isVisible());
        // Hiding the overlay must also drop its pages from the texture cache, where they would
        // otherwise go on taking memory.
        for (const char* page : MenuScreen::kLoadingPages)
            EXPECT_EQ(eng::TextureCache::getInstance()->getTextureForKey(page), nullptr) << page << " still loaded";
        until(game, t0 + 4.25);
        // The overlay is gone but input is still off: the key is heard and clicks, yet opens no
        // dialog and leaves no screen.
        game.clearHeard();
        game.back();
        game.frames(1);
        EXPECT_FALSE(c.backKeyActed());
        EXPECT_EQ(game.effectsHeard(), std::vector<std::string>{MenuScreen::kClickSound});
        // Just past 4.3 s. The same key that did nothing at 4.25 s must now have its effect, which
        // shows that the earlier press failed because of the time and not the key.
        until(game, t0 + 4.32);
        EXPECT_TRUE(screen->isInputOn());
        EXPECT_TRUE(screen->touchListener()->isEnabled());
        game.back();
        game.frames(1);
        EXPECT_TRUE(c.backKeyActed());
    }
}

TEST(MenuScreen, ScreensWithoutAnOverlayTakeInputAtOnce) {
    for (auto move : {&ScreenManager::onChooseTheme, &ScreenManager::onChooseCar}) {
        GameHarness game;
        MenuScreen* screen = goTo(game, move);
        EXPECT_EQ(screen->loadingOverlay(), nullptr);
        // goTo waits for the scene change to end, so input is required as soon as the screen
        // stands still.
        EXPECT_TRUE(screen->isInputOn());
        EXPECT_TRUE(screen->menu()->isEnabled());
    }
}

TEST(MenuScreen, InterstitialRequestComesOnceAfterTheScreensDelayUnlessOneWasShown) {
    struct Case {
        void (*forward)();
        double delay;
    };
    // The main menu asks 3 s after launch, level selection 2 s after the move to it.
    const Case cases[] = {{nullptr, 3.0}, {&ScreenManager::onLevelSelect, 2.0}};
    for (const auto& c : cases) {
        for (bool shown : {false, true}) {
            GameHarness game;
            const double t0 = c.forward ? now() : 0.0;
            if (c.forward) goTo(game, c.forward);
            SCOPED_TRACE(testing::Message() << game.scene() << (shown ? " shown" : ""));
            EXPECT_EQ(isCBInterShow, 0);
            // Removes earlier lines, so a request found below was made after this point.
            eng::clearLogLines();
            // Set before the delay has run out, because the flag decides whether the request is
            // made when the time comes.
            isCBInterShow = shown;
            // Looks 0.05 s before and after the due time. With the flag set, the line must be
            // missing both times.
            until(game, t0 + c.delay - 0.05);
            EXPECT_FALSE(eng::logContains("menus", "CLICK 11"));
            until(game, t0 + c.delay + 0.05);
            EXPECT_EQ(eng::logContains("menus", "CLICK 11"), !shown);
        }
    }
}

TEST(MenuScreen, SelectionScreensShowTheBannerAndTheMainMenuHidesIt) {
    GameHarness game;
    installDesktopActivityStandIn(true);
    goTo(game, &ScreenManager::onChooseTheme);
    EXPECT_TRUE(desktopBannerShown());
    // Starts from a shown banner, so hiding it has to be the main menu's own doing.
    goTo(game, &ScreenManager::onSplashSimple);
    EXPECT_FALSE(desktopBannerShown());
}
