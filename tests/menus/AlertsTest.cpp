// The unlock and notice alerts of the selection screens.

#include <gtest/gtest.h>

#include <algorithm>

#include "MenuTestSupport.h"
#include "app/ScreenManager.h"
#include "core/GameState.h"
#include "menus/ChooseTheme.h"

using menutest::pictureOf;
using menutest::running;
using testsupport::GameHarness;

namespace {

// Expected with the rows that pay out 30 coins; the fanfare below belongs to the unlocked alert of
// theme selection, which pays nothing.
constexpr const char* kMoney = "26_sound_money_earned.mp3";
constexpr const char* kFanfare = "purchase_fanfare.mp3";

// A selection screen with its input on (level selection past its loading overlay).
MenuScreen* openScreen(GameHarness& game, void (*move)()) {
    // Past theme selection's demonstration scroll, which holds input off for its first 3 s on the first six visits.
    stored::IsFirstScroll.set(ChooseTheme::kScrollHintLimit + 1);
    // The move asks for the new scene and settling lets it take over, so the lookup at the end
    // finds the requested screen and not the one before it.
    move();
    game.settle();
    // Of the three screens opened here, level selection alone starts under a loading overlay.
    // Without this wait its input would still be off and the inputOn checks would fail for the
    // wrong reason.
    if (move == &ScreenManager::onLevelSelect) game.seconds(menutest::kLoadingOver);
    return running<MenuScreen>();
}

// These two are not opposites. Each wants the menu and the touch listener to agree, so with one on
// and the other off both return false, and a half-done switch fails whichever check is made.
bool inputOff(const MenuScreen* s) { return !s->menu()->isEnabled() && !s->touchListener()->isEnabled(); }
bool inputOn(const MenuScreen* s) { return s->menu()->isEnabled() && s->touchListener()->isEnabled(); }

}  // namespace

TEST(Alerts, EachIndexPlaysItsRowAndHidesItselfWithInputOffMeanwhile) {
    struct Case {
        void (*screen)();
        int index;
        int slot;  // -1: nothing happens
        const char* picture;
        bool dim;
        int coins;
        const char* sound;  // null: silent
    };
    const auto theme = &ScreenManager::onChooseTheme;
    const auto car = &ScreenManager::onChooseCar;
    const auto level = &ScreenManager::onLevelSelect;
    // An index has meaning only together with its screen: 2 is the unlocked alert on theme
    // selection but the coin note on level selection, and the note itself sits in slot 0 or slot 1
    // depending on the screen.
    const Case cases[] = {
        {theme, 1, 0, "unsufficient_unlock_alert.png", true, 0, nullptr},
        {theme, 2, 1, "unlocked_alert.png", false, 0, kFanfare},
        {theme, 3, 0, "Alert_Shared_Note.png", false, 30, kMoney},
        {car, 1, 0, "unsufficient_unlock_alert.png", true, 0, nullptr},
        {car, 3, 0, "Alert_Shared_Note.png", false, 30, kMoney},
        {level, 1, 0, "level_locked_alert.png", true, 0, nullptr},
        {level, 2, 1, "Alert_Shared_Note.png", false, 30, kMoney},
        {theme, 0, -1, nullptr, false, 0, nullptr},
        {car, 4, -1, nullptr, false, 0, nullptr},
        {level, 3, -1, nullptr, false, 0, nullptr},
        {level, 0, -1, nullptr, false, 0, nullptr},
    };
    for (const auto& c : cases) {
        GameHarness game;
        MenuScreen* screen = openScreen(game, c.screen);
        SCOPED_TRACE(testing::Message() << game.scene() << " index " << c.index);
        // Stored after the screen was built, so the label check further down also proves that the
        // label follows the balance: 100 on a plain row, 130 on a row with 30 coins.
        stored::PhoneCoinValue.set(100);
        game.clearHeard();
        screen->alertShow(c.index);
        // The coins, the dimming and the sound must be there straight after the call, before
        // another frame runs.
        EXPECT_EQ(coinBalance(), 100 + c.coins);
        EXPECT_EQ(screen->alerts().isDimShown(), c.dim);
        EXPECT_EQ(game.effectsHeard(), c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
        // An index without a row must leave both sprites at scale 0 and input on. There is no
        // timeline to follow, so the row ends here.
        if (c.slot < 0) {
            EXPECT_TRUE(inputOn(screen));
            for (int slot = 0; slot < 2; ++slot) EXPECT_EQ(screen->alerts().sprite(slot)->getScale(), 0.0f);
            continue;
        }
        eng::Sprite* alert = screen->alerts().sprite(c.slot);
        EXPECT_EQ(pictureOf(alert), c.picture);
        EXPECT_EQ(alert->getLocalZOrder(), 100);
        EXPECT_TRUE(inputOff(screen));

        game.seconds(1.0);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_FLOAT_EQ(alert->getScale(), screen->layoutScaleMean());
        EXPECT_EQ(screen->coinLabel()->getString(), std::to_string(100 + c.coins));
        EXPECT_TRUE(inputOff(screen));
        // This reaches 2.35 s, where the dimming of a dimmed row must still be up; the 0.1 s after
        // it reaches 2.45 s, where all must be gone.
        game.seconds(1.35);
        EXPECT_EQ(screen->alerts().isDimShown(), c.dim);
        game.seconds(0.1);
        EXPECT_FALSE(alert->isVisible());
        EXPECT_EQ(alert->getScale(), 0.0f);
        EXPECT_FALSE(screen->alerts().isDimShown());
        EXPECT_TRUE(inputOn(screen));
    }
}

TEST(Alerts, OverlayLiesOverTheMenuAndUnderTheAlerts) {
    GameHarness game;
    MenuScreen* screen = openScreen(game, &ScreenManager::onChooseTheme);
    eng::Sprite* dim = screen->alerts().dimOverlay();
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(pictureOf(dim), "black_screen.png");
    EXPECT_EQ(dim->getOpacity(), 200);
    EXPECT_FALSE(dim->isVisible());
    const auto& children = screen->getChildren();
    // Gives a node's place in the child list; the comparisons below read a smaller index as lying
    // further down.
    const auto pos = [&](const eng::Node* n) { return std::find(children.begin(), children.end(), n) - children.begin(); };
    EXPECT_LT(pos(screen->menu()), pos(dim));
    EXPECT_LT(pos(dim), pos(screen->alerts().sprite(0)));
    EXPECT_LT(pos(dim), pos(screen->alerts().sprite(1)));
}

TEST(Alerts, TheSharedSpriteTakesEachIndexsPictureInTurn) {
    GameHarness game;
    MenuScreen* screen = openScreen(game, &ScreenManager::onChooseCar);
    screen->alertShow(3);
    EXPECT_EQ(pictureOf(screen->alerts().sprite(0)), "Alert_Shared_Note.png");
    // Longer than an alert runs, so the second index meets a sprite at rest. The overlapping test
    // covers a restart in mid-run.
    game.seconds(2.5);
    screen->alertShow(1);
    EXPECT_EQ(pictureOf(screen->alerts().sprite(0)), "unsufficient_unlock_alert.png");
}

TEST(Alerts, OverlappingAlertsKeepInputOffUntilTheLastHasGone) {
    struct Case {
        int first, second;
        int secondSlot;
    };
    // Another sprite, and the same sprite restarted by a second index.
    for (const Case c : {Case{2, 1, 0}, Case{1, 3, 0}}) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        GameHarness game;
        MenuScreen* screen = openScreen(game, &ScreenManager::onChooseTheme);
        screen->alertShow(c.first);
        game.seconds(1.0);
        screen->alertShow(c.second);
        // Now 2.5 s after the first alert and 1.5 s after the second: the first has used up its
        // time, yet its end must not give input back while the second still shows.
        game.seconds(1.5);
        EXPECT_TRUE(inputOff(screen));
        EXPECT_TRUE(screen->alerts().sprite(c.secondSlot)->isVisible());
        game.seconds(1.0);
        EXPECT_FALSE(screen->alerts().sprite(c.secondSlot)->isVisible());
        // In the restarted case this also shows that the interrupted run is not left in the count,
        // which would keep input off for good.
        EXPECT_EQ(screen->alerts().popping(), 0);
        EXPECT_TRUE(inputOn(screen));
    }
}

TEST(Alerts, KeysAndButtonsDoNothingWhileAnAlertRuns) {
    for (auto move : {&ScreenManager::onChooseCar, &ScreenManager::onLevelSelect}) {
        GameHarness game;
        MenuScreen* screen = openScreen(game, move);
        const std::string name = game.scene();
        SCOPED_TRACE(name);
        screen->alertShow(1);
        game.clearHeard();
        game.back();
        game.tap(85, 640);
        game.tap(89, 49);
        game.frames(2);
        EXPECT_EQ(game.scene(), name);
        EXPECT_FALSE(screen->isMenuOpen());
        // The three inputs together may cause one click and nothing else: no change of scene and
        // no open menu.
        EXPECT_EQ(game.effectsHeard(), std::vector<std::string>{MenuScreen::kClickSound});
        game.seconds(2.5);
        // The same key works once the alert is over, so it was the alert that held it back before.
        game.back();
        game.settle();
        EXPECT_NE(game.scene(), name);
    }
}
