// Car selection: stepping through the cars, the shop lines, buying, and the way on to level selection.

#include <gtest/gtest.h>

#include <string>

#include "MenuTestSupport.h"
#include "app/ScreenManager.h"
#include "core/GameState.h"
#include "menus/ChooseCar.h"

using menutest::running;
using menutest::tapNode;
using testsupport::GameHarness;

namespace {

constexpr const char* kFanfare = "purchase_fanfare.mp3";

ChooseCar* openCarScreen(GameHarness& game) {
    ScreenManager::onChooseCar();
    game.settle();
    return running<ChooseCar>();
}

// Fixed design positions of the two arrows and the go picture. If the layout moves them, these
// taps miss and the tests fail with the car unchanged.
void tapNext(GameHarness& game) { game.tap(880, 356); }
void tapPrev(GameHarness& game) { game.tap(145, 356); }
void tapGo(GameHarness& game) { game.tap(930, 58); }
// Looks up the displayed car at the moment of the tap, so it stays right after any number of
// steps.
void tapCar(GameHarness& game, const ChooseCar* screen) { tapNode(game, screen->preview(screen->displayedCar())); }

// Counts from car 1, where the screen opens, so it is right only on a freshly opened screen: car 8
// takes seven taps.
void stepTo(GameHarness& game, int car) {
    for (int i = 1; i < car; ++i) tapNext(game);
}

// Adds 1 for each visible preview. A result of 1 together with the right car being visible rules
// out a previous car left on show.
int visiblePreviews(const ChooseCar* screen) {
    int n = 0;
    for (int car = 1; car <= kCarCount; ++car) n += screen->preview(car)->isVisible();
    return n;
}

}  // namespace

// Walks the whole row forwards and back with car 4 owned and 700 coins, so that owned, affordable
// and too expensive cars all come by.
TEST(ChooseCar, StepsThroughTheEightCarsWithSelectedCarFollowing) {
    GameHarness game;
    setCarOwned(4);
    addCoins(700);
    selectedCar = 6;  // what a previous visit left
    ChooseCar* screen = openCarScreen(game);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(selectedCar, 1);
    // Both arrows start lit; only a press of previous on car 1 or 2 dims previous.
    EXPECT_EQ(screen->prevArrow()->getOpacity(), ChooseCar::kArrowActive);
    EXPECT_EQ(screen->nextArrow()->getOpacity(), ChooseCar::kArrowActive);

    // Checks everything that must change together on a step: the global choice, the preview, the
    // go picture and the shop lines.
    auto expectShowing = [&](int car) {
        SCOPED_TRACE(car);
        EXPECT_EQ(selectedCar, car);
        EXPECT_EQ(screen->displayedCar(), car);
        EXPECT_TRUE(screen->preview(car)->isVisible());
        EXPECT_EQ(visiblePreviews(screen), 1);
        const bool owned = car == 1 || car == 4;
        EXPECT_EQ(screen->levelNextSprite()->isVisible(), owned);
        // The shop lines: only the displayed locked car shows its price and what is missing.
        for (int other = 2; other <= kCarCount; ++other)
            EXPECT_EQ(screen->priceLabel(other)->isVisible(), other == car && !owned) << other;
        if (!owned) {
            const int price = carShop(car)->price;
            EXPECT_EQ(screen->priceLabel(car)->getString(), "COST $" + std::to_string(price));
            // At a price of 500 this is 500 - 700 = -200 and the line stays empty; a price of 1000
            // would give 300 and the text "300 more coins need".
            const int missing = price - 700;  // car 2 is affordable: no missing line
            EXPECT_EQ(screen->statusLabel()->getString(),
                      missing > 0 ? std::to_string(missing) + " more coins need" : std::string());
        } else {
            EXPECT_EQ(screen->statusLabel()->getString(), "");
        }
    };
    expectShowing(1);
    for (int car = 2; car <= kCarCount; ++car) {
        tapNext(game);
        expectShowing(car);
    }
    EXPECT_EQ(screen->prevArrow()->getOpacity(), ChooseCar::kArrowActive);
    EXPECT_EQ(screen->nextArrow()->getOpacity(), ChooseCar::kArrowAtEnd);
    EXPECT_FALSE(screen->lockBadge(4)->isVisible()) << "an owned car has no lock";
    EXPECT_TRUE(screen->lockBadge(8)->isVisible());

    // At the end of the row an arrow only stops the effects and clicks.
    game.clearHeard();
    tapNext(game);
    expectShowing(8);
    // Reads the full call log and not effectsHeard, because the stop has to be seen as well as the
    // click. The stop must come first, or it would cut off the click just started.
    const auto& calls = eng::AudioEngine::getInstance()->calls();
    // Asserted and not merely expected, since the next lines index both entries.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "stopAllEffects");
    EXPECT_EQ(calls[1].file, MenuScreen::kClickSound);

    for (int car = kCarCount - 1; car >= 1; --car) {
        tapPrev(game);
        expectShowing(car);
    }
    // One press beyond the first car: the row does not wrap round to car 8.
    tapPrev(game);
    expectShowing(1);
    EXPECT_EQ(screen->prevArrow()->getOpacity(), ChooseCar::kArrowAtEnd);
    EXPECT_EQ(screen->nextArrow()->getOpacity(), ChooseCar::kArrowActive);
}

TEST(ChooseCar, ArrowsSitInTheMenuBetweenMoreGamesAndFacebook) {
    GameHarness game;
    ChooseCar* screen = openCarScreen(game);
    // Compares pointers in child order, so two swapped buttons fail even if they look alike.
    const std::vector<eng::MenuItemImage*> expected = {screen->soundButton(),    screen->backButton(),
                                                       screen->moreGamesButton(), screen->nextArrow(),
                                                       screen->prevArrow(),       screen->facebookButton(),
                                                       screen->inviteButton(),    screen->menuButton()};
    std::vector<eng::MenuItemImage*> items;
    // Children of another type are skipped, so they may be added to the menu without upsetting
    // this order.
    for (auto* child : screen->menu()->getChildren())
        if (auto* item = dynamic_cast<eng::MenuItemImage*>(child)) items.push_back(item);
    EXPECT_EQ(items, expected);
}

TEST(ChooseCar, GoPictureOfAnOwnedCarLeadsToLevelSelectionWithThatCar) {
    GameHarness game;
    setCarOwned(3);
    ChooseCar* screen = openCarScreen(game);
    // Car 2 is locked and car 3 owned, so one more step turns the go picture from hidden to usable
    // within the same visit.
    tapNext(game);
    ASSERT_FALSE(screen->levelNextSprite()->isVisible());
    tapGo(game);
    game.settle();
    EXPECT_EQ(game.scene(), "ChooseCar") << "a hidden go picture takes no touch";

    tapNext(game);
    game.clearHeard();
    tapGo(game);
    EXPECT_EQ(game.effectsHeard(), std::vector<std::string>{MenuScreen::kClickSound});
    game.settle();
    EXPECT_EQ(game.scene(), "ChooseLevel");
    EXPECT_EQ(selectedCar, 3);

    // Coming back starts on car 1 again.
    game.seconds(menutest::kLoadingOver);
    // Level selection takes input only after its loading overlay, hence the wait before this key.
    game.back();
    game.settle();
    ASSERT_EQ(game.scene(), "ChooseCar");
    // Car 3 is still owned, but the choice does not survive a new visit: set-up puts both the
    // global and the display back to car 1.
    EXPECT_EQ(selectedCar, 1);
    EXPECT_EQ(running<ChooseCar>()->displayedCar(), 1);
}

// Tries both sides of the price and follows what a touch does to the coins, the stored key, the
// sounds, the alert and the shop lines.
TEST(ChooseCar, TouchingALockedCarBuysItWhenTheCoinsCoverThePrice) {
    struct Case {
        int car;
        int coins;
        bool bought;
        // The number in the key is one less than the car's, as car 1 is not sold: car 2 is stored
        // under Car1Purchase and car 8 under Car7Purchase.
        const char* key;
    };
    const Case cases[] = {
        {2, 500, true, "Car1Purchase"},   // exactly the price: 0 left
        {2, 499, false, "Car1Purchase"},  // one coin short
        {8, 3500, true, "Car7Purchase"},
        {8, 2999, false, "Car7Purchase"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.car) + " with " + std::to_string(c.coins));
        GameHarness game;
        addCoins(c.coins);
        ChooseCar* screen = openCarScreen(game);
        stepTo(game, c.car);
        const int price = carShop(c.car)->price;
        if (!c.bought) {
            // With 499 coins for a car at 500 the line reads "1 more coins need"; the wording does
            // not change for a single coin.
            EXPECT_EQ(screen->statusLabel()->getString(), std::to_string(price - c.coins) + " more coins need");
        }
        game.clearHeard();
        tapCar(game, screen);
        const auto heard = game.effectsHeard();
        // Stops the test on an empty list, because front and back below need at least one entry.
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.front(), MenuScreen::kClickSound);
        EXPECT_EQ(game.storedBool(c.key), c.bought);
        // Catches a purchase written under a neighbouring car's key.
        for (int car = 2; car <= kCarCount; ++car) {
            if (car == c.car) continue;
            EXPECT_FALSE(isCarOwned(car)) << car;
        }
        if (c.bought) {
            EXPECT_EQ(game.storedInt("PhoneCoinValue"), c.coins - price);
            EXPECT_EQ(heard.back(), kFanfare) << "a purchase has its own fanfare";
            EXPECT_FALSE(screen->alerts().isDimShown());
            // A purchase does bring up an alert, but one without dimming, so the dim check alone
            // would not tell it from no alert.
            EXPECT_EQ(screen->alerts().popping(), 1);
            EXPECT_TRUE(screen->levelNextSprite()->isVisible());
            // The go picture is checked straight after the touch, while the lock and the shop
            // lines are given one frame to follow.
            game.frames(1);
            EXPECT_FALSE(screen->lockBadge(c.car)->isVisible());
            EXPECT_FALSE(screen->priceLabel(c.car)->isVisible());
            EXPECT_EQ(screen->statusLabel()->getString(), "");
            EXPECT_EQ(selectedCar, c.car);
        } else {
            EXPECT_EQ(game.storedInt("PhoneCoinValue"), c.coins);
            EXPECT_EQ(heard.size(), 1u) << "alert 1 is silent";
            EXPECT_TRUE(screen->alerts().isDimShown());
            EXPECT_FALSE(screen->levelNextSprite()->isVisible());
            game.frames(1);
            EXPECT_TRUE(screen->lockBadge(c.car)->isVisible());
            EXPECT_EQ(screen->statusLabel()->getString(), std::to_string(price - c.coins) + " more coins need");
        }
    }
}

TEST(ChooseCar, TouchingAnOwnedOrTheFirstCarNeitherBuysNorAlerts) {
    GameHarness game;
    setCarOwned(2);
    addCoins(5000);
    // With 5000 coins a mistaken purchase would go through and show up in the balance checked at
    // the end.
    ChooseCar* screen = openCarScreen(game);
    game.clearHeard();
    tapCar(game, screen);
    EXPECT_TRUE(game.effectsHeard().empty()) << "car 1 is not for sale: not even a click";

    tapNext(game);
    // Hidden by hand so that the check below can pass only if the touch itself shows the picture
    // again.
    screen->levelNextSprite()->setVisible(false);
    game.clearHeard();
    tapCar(game, screen);
    EXPECT_EQ(game.effectsHeard(), std::vector<std::string>{MenuScreen::kClickSound});
    EXPECT_TRUE(screen->levelNextSprite()->isVisible());
    EXPECT_EQ(game.storedInt("PhoneCoinValue"), 5000);
    EXPECT_EQ(screen->alerts().popping(), 0);
}

TEST(ChooseCar, CarTouchesWaitForTheNotEnoughCoinsAlertToEnd) {
    GameHarness game;
    ChooseCar* screen = openCarScreen(game);
    tapNext(game);
    tapCar(game, screen);
    ASSERT_TRUE(screen->alerts().isDimShown());
    // Now the coins cover car 2 exactly, so the alert is the one thing left that can stop the
    // purchase.
    addCoins(500);
    tapCar(game, screen);
    game.back();
    EXPECT_FALSE(isCarOwned(2)) << "no purchase while the alert is up";
    EXPECT_EQ(game.storedInt("PhoneCoinValue"), 500);
    game.settle();
    EXPECT_EQ(game.scene(), "ChooseCar") << "nor a back move";

    // A full alert length on top of the time already passed, so the alert is certainly over. The
    // same touch then buys the car and leaves 500 - 500 = 0.
    game.seconds(Alerts::kSeconds);
    ASSERT_FALSE(screen->alerts().isDimShown());
    tapCar(game, screen);
    EXPECT_TRUE(isCarOwned(2));
    EXPECT_EQ(game.storedInt("PhoneCoinValue"), 0);
}
