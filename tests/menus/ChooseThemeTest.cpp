// Theme selection: the row of themes, choosing and buying, the level-9 opening, the scroll hint
// and the share note with their counters, and the ways back.

#include <gtest/gtest.h>

#include <algorithm>

#include "MenuTestSupport.h"
#include "app/ScreenManager.h"
#include "core/DesktopActivity.h"
#include "core/GameState.h"
#include "menus/ChooseTheme.h"

using menutest::pictureOf;
using menutest::running;
using testsupport::GameHarness;

namespace {

// The tests play theme selection through a simulated game: each builds its own GameHarness, sets
// the stored values a case depends on, opens the screen, then taps and reads back the screen, the
// stored values and the sounds heard. open() and openBrowsing() hand back the running ChooseTheme,
// which the tap helpers need because they move its row before they aim. Waits are written as
// absolute times on the engine's clock, often in pairs just before and just after a moment, so
// that a change is pinned between them. Sounds and log lines are cleared before the action under
// test, so what is found afterwards belongs to that action.
constexpr const char* kFanfare = "purchase_fanfare.mp3";
// One above the limit, not the limit itself: the hint test expects the hint to play with a count
// of 5 and to be skipped with 6.
constexpr int kPastHint = ChooseTheme::kScrollHintLimit + 1;

double now() { return eng::Director::getInstance()->getTotalTime(); }

// Runs the game to an absolute time rather than for a duration, so rounding to whole frames does
// not add up over several waits. A time already past runs nothing, and the checks that follow then
// see a later moment than the one written.
void until(GameHarness& game, double t) {
    if (t > now()) game.seconds(t - now());
}

// Null when the running scene is not a transition, so a non-null result also proves that the slide
// has begun.
const eng::TransitionScene* slide() {
    return dynamic_cast<const eng::TransitionScene*>(eng::Director::getInstance()->getRunningScene());
}

/// Opens theme selection and lets its slide end; `t0` gets the time the screen was built.
ChooseTheme* open(GameHarness& game, double* t0 = nullptr) {
    // Read before the screen is built: settle() lets time pass, and the hint, note and ads are
    // timed from the building of the screen, not from the end of its slide.
    if (t0) *t0 = now();
    ScreenManager::onChooseTheme();
    game.settle();
    return running<ChooseTheme>();
}

/// Opens theme selection on a visit past the scroll hint, so input is on at once.
ChooseTheme* openBrowsing(GameHarness& game) {
    // Stored before open(), because input is already expected to be on when open() returns.
    stored::IsFirstScroll.set(kPastHint);
    return open(game);
}

/// Scrolls the row so theme `t` lies as near the middle of the screen as the row allows.
void showTheme(ChooseTheme* screen, int t) {
    eng::ui::ScrollView* view = screen->scrollView();
    const float centre = screen->themeButton(t)->getPositionX();
    const float minX = view->getContentSize().width - view->getInnerContainerSize().width;
    // The container's x runs from minX (row's right end showing) to 0 (left end). At 1024 by 768
    // the row is 5083 wide, so minX is -4059: theme 1 at 348 would give 164 and is held at 0,
    // theme 3 at 1544 gives -1032, and theme 8 at 4534 gives -4022. The clamp needs a row at least
    // as wide as the view, or minX would be above 0.
    view->getInnerContainer()->setPositionX(std::clamp(view->getContentSize().width / 2 - centre, minX, 0.0f));
}

/// Taps a point given in `node`'s own coordinates.
void tapIn(GameHarness& game, const eng::Node* node, eng::Vec2 local) {
    const eng::Vec2 world = node->convertToWorldSpace(local);
    const eng::Vec2 unit = game.screenPoint(1, 1);
    // Dividing by the screen point of (1, 1) turns a world position back into the design
    // coordinates that tap() takes. This holds as long as the two differ by a scale on each axis
    // and no offset.
    game.tap(world.x / unit.x, world.y / unit.y);
}

/// Taps theme `t`'s picture away from its padlock (or on the padlock).
void tapTheme(GameHarness& game, ChooseTheme* screen, int t, bool onPadlock = false) {
    // The row is moved directly, not by a swipe, so this also works while the screen ignores
    // input. The tests that expect a tap to do nothing rely on that.
    showTheme(screen, t);
    if (onPadlock)
        menutest::tapNode(game, screen->padlock(t));
    else
        tapIn(game, screen->themeButton(t), eng::Vec2(299, 340));
}

// Theme 1's button stands for all eight. A false result means only that at least one of the four
// is off, so a test that needs a particular one off must ask for it by itself.
bool inputOn(const ChooseTheme* s) {
    return s->menu()->isEnabled() && s->touchListener()->isEnabled() && s->scrollView()->isEnabled() &&
           s->themeButton(1)->isTouchEnabled();
}

}  // namespace

TEST(ChooseTheme, RowHoldsEightThemesWithPadlockAndPriceOnTheLockedOnes) {
    // Indexed by theme number less one. Theme 1 costs nothing and is expected to have neither
    // padlock nor price label.
    const int prices[] = {0, 1000, 1500, 1800, 2000, 2200, 2800, 4500};
    for (auto size : {eng::Size(1024, 768), eng::Size(1136, 640)}) {
        SCOPED_TRACE(size.width);
        GameHarness::Options options;
        options.size = size;
        GameHarness game(options);
        // Opened before the screen is built: theme 5's padlock, price and plaque must still exist,
        // but hidden.
        stored::themeOpen(5).set(true);
        ChooseTheme* screen = openBrowsing(game);
        ASSERT_NE(screen, nullptr);
        // Heights follow the vertical scale, while cards take the smaller of the two so that they
        // keep their shape. At 1136 by 640 the scales are about 1.11 and 0.83, so sm is 0.83; at
        // 1024 by 768 both are 1.
        const float sy = size.height / 768, sm = std::min(size.width / 1024, sy);
        eng::ui::ScrollView* view = screen->scrollView();
        EXPECT_EQ(view->getPosition(), eng::Vec2(0, 115 * sy));
        EXPECT_EQ(view->getContentSize(), eng::Size(size.width, 450 * sy));
        EXPECT_FLOAT_EQ(view->getInnerContainerSize().width, sm * 598 * 8.5f);
        EXPECT_TRUE(view->isBounceEnabled());

        for (int t = 1; t <= 8; ++t) {
            SCOPED_TRACE(t);
            eng::ui::Button* button = screen->themeButton(t);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getParent(), view->getInnerContainer());
            EXPECT_EQ(button->getActionTag(), t);
            EXPECT_FLOAT_EQ(button->getScale(), sm);
            // Cards are 598 wide and stand side by side: theme 1's centre is at 348 and theme 8's
            // at 4534, before scaling. Theme 8 thus ends at 4833, which leaves 250 free before the
            // row's end at 5083.
            EXPECT_FLOAT_EQ(button->getPositionX(), (598.0f * t - 250) * sm);
            EXPECT_FLOAT_EQ(button->getPositionY(), 225 * sy);
            EXPECT_EQ(ChooseTheme::priceOf(t), prices[t - 1]);
            if (t == 1) {
                EXPECT_EQ(screen->padlock(t), nullptr);
                EXPECT_EQ(screen->priceLabel(t), nullptr);
                continue;
            }
            eng::ui::Button* lock = screen->padlock(t);
            eng::Label* price = screen->priceLabel(t);
            ASSERT_NE(lock, nullptr);
            ASSERT_NE(price, nullptr);
            EXPECT_EQ(lock->getParent(), button);
            EXPECT_EQ(lock->getActionTag(), t);
            EXPECT_EQ(lock->getPosition(), eng::Vec2(299, 201));
            EXPECT_EQ(price->getParent(), button);
            EXPECT_EQ(price->getString(), "COST $" + std::to_string(prices[t - 1]));
            EXPECT_EQ(price->getTag(), prices[t - 1]);
            EXPECT_EQ(price->getPosition(), eng::Vec2(180, 62));
            ASSERT_NE(screen->pricePlaque(t), nullptr);
            EXPECT_EQ(screen->pricePlaque(t)->getPosition(), price->getPosition());
            const bool locked = t != 5;
            EXPECT_EQ(lock->isVisible(), locked);
            EXPECT_EQ(price->isVisible(), locked);
            EXPECT_EQ(screen->pricePlaque(t)->isVisible(), locked) << "no empty plaque on an open world";
        }
        // The row's right end shows theme 8 whole.
        view->scrollToRight(0, false);
        // With the row at its right end on the 1024 screen, the container is at -4059, so theme 8
        // reaches from 176 to 774.
        const eng::Node* last = screen->themeButton(8);
        const float right = last->convertToWorldSpace(eng::Vec2(598, 0)).x;
        EXPECT_LE(right, size.width);
        EXPECT_GE(last->convertToWorldSpace(eng::Vec2(0, 0)).x, 0.0f);
    }
}

TEST(ChooseTheme, AnOpenThemeIsChosenAndCarSelectionFollowsHalfASecondLater) {
    struct Case {
        int theme;
        bool onPadlockSpot;  // theme 3 is open, so its hidden padlock must not take the tap
    };
    for (const Case c : {Case{1, false}, Case{3, true}}) {
        SCOPED_TRACE(c.theme);
        GameHarness game;
        stored::themeOpen(3).set(true);
        // More than theme 2's price of 1000, so the later tap on its padlock could pay. An
        // unchanged balance then shows that the tap was ignored, not refused for want of coins.
        addCoins(5000);
        ChooseTheme* screen = openBrowsing(game);
        const float sm = screen->layoutScaleMin();
        showTheme(screen, c.theme);
        game.clearHeard();
        if (c.onPadlockSpot)
            menutest::tapNode(game, screen->themeButton(c.theme));
        else
            tapTheme(game, screen, c.theme);
        const double tapped = now();
        EXPECT_EQ(selectedTheme, c.theme);
        EXPECT_EQ(game.effectsHeard(), std::vector<std::string>{MenuScreen::kClickSound});

        // Leaving: further taps neither choose again nor buy.
        game.clearHeard();
        tapTheme(game, screen, 2, true);
        EXPECT_EQ(selectedTheme, c.theme);
        EXPECT_FALSE(stored::themeOpen(2).get());
        EXPECT_EQ(coinBalance(), 5000);
        EXPECT_TRUE(game.effectsHeard().empty());

        // The chosen card dips to 0.95 of its size and is back at full size before the screen
        // leaves. The checks at 0.45 and 0.55 s hold the start of the slide to half a second after
        // the tap.
        until(game, tapped + 0.2);
        EXPECT_NEAR(screen->themeButton(c.theme)->getScale(), 0.95f * sm, 0.01f);
        until(game, tapped + 0.45);
        EXPECT_EQ(game.scene(), "ChooseTheme");
        EXPECT_NEAR(screen->themeButton(c.theme)->getScale(), sm, 0.01f);
        until(game, tapped + 0.55);
        ASSERT_NE(slide(), nullptr);
        EXPECT_EQ(slide()->getFrom(), eng::TransitionScene::From::Bottom);
        game.settle();
        EXPECT_EQ(game.scene(), "ChooseCar");
        EXPECT_EQ(selectedTheme, c.theme);
    }
}

TEST(ChooseTheme, ALockedThemeIsBoughtWithEnoughCoinsElseTheCoinsAlertShows) {
    struct Case {
        int theme;
        int coins;
        bool onPadlock;
        bool buys;
    };
    // Each theme is tried with exactly its price and with one coin less. Buying and refusal are
    // each tried once on the picture and once on the padlock, so both places must lead to the same
    // result.
    const Case cases[] = {
        {2, 1000, false, true}, {2, 999, true, false}, {8, 4500, true, true}, {8, 4499, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "theme " << c.theme << " with " << c.coins);
        GameHarness game;
        stored::PhoneCoinValue.set(c.coins);
        ChooseTheme* screen = openBrowsing(game);
        game.clearHeard();
        tapTheme(game, screen, c.theme, c.onPadlock);

        // Both purchases spend everything, 1000 - 1000 and 4500 - 4500, and leave 0; the refusals
        // leave 999 and 4499 untouched.
        const int left = c.buys ? c.coins - ChooseTheme::priceOf(c.theme) : c.coins;
        EXPECT_EQ(game.storedInt("PhoneCoinValue"), left);
        EXPECT_EQ(screen->coinLabel()->getString(), std::to_string(left));
        EXPECT_EQ(game.storedBool("CC_Theme" + std::to_string(c.theme)), c.buys);
        EXPECT_EQ(screen->padlock(c.theme)->isVisible(), !c.buys);
        EXPECT_EQ(screen->priceLabel(c.theme)->isVisible(), !c.buys);
        EXPECT_EQ(screen->alerts().isDimShown(), !c.buys);
        // Alert 2 pops the unlocked sprite, alert 1 the other one with the coins picture.
        eng::Sprite* alert = screen->alerts().sprite(c.buys ? 1 : 0);
        EXPECT_EQ(screen->alerts().popping(), 1);
        EXPECT_GT(alert->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(pictureOf(alert), c.buys ? "unlocked_alert.png" : "unsufficient_unlock_alert.png");
        std::vector<std::string> heard{MenuScreen::kClickSound};
        if (c.buys) heard.push_back(kFanfare);
        EXPECT_EQ(game.effectsHeard(), heard);
        // A purchase does not choose the theme.
        EXPECT_EQ(selectedTheme, 0);
        EXPECT_FALSE(screen->isScheduled("Next_Wait"));

        // Taps while the alert runs do nothing at all.
        game.clearHeard();
        // After a purchase the theme is already open, so this tap would choose it if the running
        // alert did not block it.
        tapTheme(game, screen, c.theme, c.onPadlock);
        tapTheme(game, screen, 1);
        EXPECT_TRUE(game.effectsHeard().empty());
        EXPECT_EQ(selectedTheme, 0);

        game.seconds(2.5);
        EXPECT_TRUE(inputOn(screen));
        // Once the alert is over the same tap shows the lasting result: a bought theme is now
        // chosen, while a refused one brings the dimmed alert back and still costs nothing.
        tapTheme(game, screen, c.theme);
        EXPECT_EQ(selectedTheme, c.buys ? c.theme : 0);
        EXPECT_EQ(screen->alerts().isDimShown(), !c.buys);
        EXPECT_EQ(coinBalance(), left);
    }
}

TEST(ChooseTheme, PassingLevelNineOpensTheNextThemeWhileEveryEarlierOneIsPassedToo) {
    struct Case {
        std::vector<int> passed;  // themes whose level 9 is completed
        std::vector<int> opened;  // themes 2..8 open afterwards
    };
    // Opening stops at the first theme not passed. Passing 2 alone opens nothing because 1 is
    // missing, and passing 1 and 3 opens only 2, since 4 would also need 2 passed.
    const Case cases[] = {
        {{1}, {2}},
        {{2}, {}},
        {{1, 2}, {2, 3}},
        {{1, 3}, {2}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, {2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.passed.size() << " passed from theme " << c.passed.front());
        GameHarness game;
        ChooseTheme* screen = openBrowsing(game);
        // Passed while the screen is up: the next tick opens without any coins spent.
        for (int t : c.passed) completeLevel(t, 9);
        game.frames(1);
        for (int t = 2; t <= 8; ++t) {
            const bool open = std::count(c.opened.begin(), c.opened.end(), t) > 0;
            EXPECT_EQ(game.storedBool("CC_Theme" + std::to_string(t)), open) << t;
            EXPECT_EQ(screen->padlock(t)->isVisible(), !open) << t;
        }
        // Theme 8 is the last, so passing its level 9 must not store an opening for a ninth.
        EXPECT_FALSE(game.storedBool("CC_Theme9"));
        EXPECT_EQ(coinBalance(), 0);
    }
}

TEST(ChooseTheme, ScrollHintAndShareNotePlayUntilTheirCountersPassTheLimits) {
    struct Case {
        int scrolls, notes;
        bool hint, note;
    };
    // The middle case has both counters at their limits, where hint and note still play; the last
    // has each one higher, where neither does.
    const Case cases[] = {{0, 0, true, true}, {5, 50, true, true}, {6, 51, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scrolls " << c.scrolls << ", notes " << c.notes);
        GameHarness game;
        installDesktopActivityStandIn(true);
        stored::IsFirstScroll.set(c.scrolls);
        stored::isFirstTimeNote1.set(c.notes);
        // Cleared before opening, so an ads line found later was logged during this visit.
        eng::clearLogLines();
        double t0 = 0;
        ChooseTheme* screen = open(game, &t0);
        ASSERT_NE(screen, nullptr);
        eng::Node* inner = screen->scrollView()->getInnerContainer();
        // The container's x with the row scrolled fully to the right, a negative number, since the
        // row is wider than the view.
        const float rightEnd = screen->scrollView()->getContentSize().width - screen->scrollView()->getInnerContainerSize().width;

        // The note is counted as soon as the screen is built, whereas the hint is counted only
        // about a second in. Neither counter moves once it is past its limit.
        EXPECT_EQ(game.storedInt("isFirstTimeNote1"), c.notes + (c.note ? 1 : 0));
        eng::Sprite* note = screen->shareNote();
        EXPECT_EQ(note != nullptr, c.note);
        if (note) {
            EXPECT_EQ(note->getParent(), screen->facebookButton());
            EXPECT_EQ(pictureOf(note), "share_note.png");
            EXPECT_EQ(note->getPosition(), eng::Vec2(326, 36));
            EXPECT_EQ(note->getLocalZOrder(), 10);
        }
        EXPECT_EQ(inputOn(screen), !c.hint);

        // The note grows to full size in 0.4 s and dips to 0.93 by 0.8 s.
        until(game, t0 + 0.8);
        if (note) {
            EXPECT_NEAR(note->getScale(), 0.93f, 0.01f);
        }
        // Just short of one second the row has reached its right end, but the hint is not yet
        // counted and the ads are not yet loaded. Both follow by 1.01 s, and the ads load even on
        // a visit without the hint.
        until(game, t0 + 0.99);
        EXPECT_EQ(game.storedInt("IsFirstScroll"), c.scrolls);
        EXPECT_FALSE(eng::logContains("java", "ads loaded (desktop)"));
        if (c.hint) {
            EXPECT_NEAR(inner->getPositionX(), rightEnd, 2.0f);
        }
        until(game, t0 + 1.01);
        EXPECT_EQ(game.storedInt("IsFirstScroll"), c.scrolls + (c.hint ? 1 : 0));
        EXPECT_TRUE(eng::logContains("java", "ads loaded (desktop)"));

        // Input returns at about three seconds, when the hint has brought the row back to its
        // start. Without the hint it has been on all along.
        until(game, t0 + 2.95);
        EXPECT_EQ(inputOn(screen), !c.hint);
        until(game, t0 + 3.05);
        EXPECT_TRUE(inputOn(screen));
        EXPECT_NEAR(inner->getPositionX(), 0.0f, 0.01f);
        until(game, t0 + 3.7);
        if (note) {
            EXPECT_FLOAT_EQ(note->getScale(), 1.0f);
            EXPECT_EQ(note->getNumberOfRunningActions(), 0u);
        }
        EXPECT_EQ(game.storedInt("IsFirstScroll"), c.scrolls + (c.hint ? 1 : 0));
    }
}

TEST(ChooseTheme, AShareRewardDuringTheScrollHintKeepsInputOffUntilBothAreOver) {
    GameHarness game;
    double t0 = 0;
    ChooseTheme* screen = open(game, &t0);
    until(game, t0 + 2.0);
    // Starts while the hint still runs, so the two overlap: the hint is over by 3.1 s, but the
    // alert must keep input off beyond that.
    screen->alertShow(3);
    until(game, t0 + 3.1);
    EXPECT_FALSE(screen->isScrollHintOn());
    // Asked one by one, because inputOn() would be false with just one of them off.
    EXPECT_FALSE(screen->scrollView()->isEnabled());
    EXPECT_FALSE(screen->menu()->isEnabled());
    until(game, t0 + 4.5);
    EXPECT_TRUE(inputOn(screen));
}

TEST(ChooseTheme, HomeButtonShowsTheMainMenuAtOnceTheBackKeyThroughASlideNeitherDuringTheHint) {
    for (bool home : {true, false}) {
        SCOPED_TRACE(home ? "home button" : "back key");
        GameHarness game;
        double t0 = 0;
        // Opened without skipping the hint, so the first press falls within it and the second,
        // after 3.1 s, comes with input on.
        ChooseTheme* screen = open(game, &t0);
        auto press = [&] { home ? game.tap(85, 640) : game.back(); };
        game.clearHeard();
        press();
        game.frames(1);
        EXPECT_EQ(game.scene(), "ChooseTheme");
        // During the hint the home button is silent, while the back key still clicks although it
        // leads nowhere.
        EXPECT_EQ(game.effectsHeard(), home ? std::vector<std::string>{} : std::vector<std::string>{MenuScreen::kClickSound});

        until(game, t0 + 3.1);
        ASSERT_TRUE(inputOn(screen));
        game.clearHeard();
        press();
        EXPECT_EQ(game.effectsHeard(), std::vector<std::string>{MenuScreen::kClickSound});
        game.frames(1);
        // The home button swaps the scene within one frame, with no transition; the back key must
        // first show a slide from the top.
        if (home) {
            EXPECT_EQ(game.scene(), "Splash");
        } else {
            ASSERT_NE(slide(), nullptr);
            EXPECT_EQ(slide()->getFrom(), eng::TransitionScene::From::Top);
            EXPECT_FLOAT_EQ(slide()->getDuration(), 0.5f);
            game.settle();
            EXPECT_EQ(game.scene(), "Splash");
        }
    }
}

TEST(ChooseTheme, AWorldsCardCountsItsBestStars) {
    GameHarness game;
    // Stars on two levels that are not neighbours, 3 + 2 = 5, so the count must be a sum over the
    // theme's levels and not one level's result.
    stored::levelStars(1, 1).set(3);
    stored::levelStars(1, 4).set(2);
    ChooseTheme* screen = openBrowsing(game);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->starCount(1), nullptr);
    EXPECT_EQ(screen->starCount(1)->getString(), "5");
    EXPECT_EQ(screen->starCount(1)->getParent(), screen->themeButton(1));
    EXPECT_EQ(screen->starCount(2), nullptr) << "no stars yet, no count";
}

TEST(ChooseTheme, TheSecondCardsPriceShowsWholeAndTheShareNoteCoversNoCard) {
    for (auto size : {eng::Size(1024, 768), eng::Size(1136, 640), eng::Size(800, 600)}) {
        SCOPED_TRACE(size.width);
        GameHarness::Options options;
        options.size = size;
        GameHarness game(options);
        // Skipping the hint leaves the row at its start, the position in which the second card's
        // price has to fit.
        stored::IsFirstScroll.set(kPastHint);
        stored::isFirstTimeNote1.set(0);
        ChooseTheme* screen = open(game);
        ASSERT_NE(screen, nullptr);
        game.seconds(4.0);  // the note has grown to full size
        // A bounding box is given in the parent's coordinates, so the parent converts its corners.
        // Two opposite corners are enough only while nothing above the node is rotated.
        auto worldBox = [](const eng::Node* node) {
            const eng::Rect box = node->getBoundingBox();
            const eng::Node* parent = node->getParent();
            const eng::Vec2 a = parent->convertToWorldSpace(eng::Vec2(box.getMinX(), box.getMinY()));
            const eng::Vec2 b = parent->convertToWorldSpace(eng::Vec2(box.getMaxX(), box.getMaxY()));
            return eng::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
        };
        const eng::Rect price = worldBox(screen->pricePlaque(2));
        EXPECT_GE(price.getMinX(), 0.0f);
        // Only the price has to fit, not the card. At 1024 wide, card 2 reaches from 647 to 1245
        // and runs off the screen, while its plaque is centred at 647 + 180 = 827.
        EXPECT_LE(price.getMaxX(), size.width) << "City's price is not cut off at the screen's edge";
        EXPECT_LE(worldBox(screen->priceLabel(2)).getMaxX(), size.width);
        ASSERT_NE(screen->shareNote(), nullptr);
        const eng::Rect note = worldBox(screen->shareNote());
        EXPECT_LE(note.getMaxX(), size.width);
        for (int t = 1; t <= 2; ++t)
            EXPECT_FALSE(note.intersectsRect(worldBox(screen->themeButton(t)))) << "the note covers card " << t;
    }
}
