// Eager taps: a child taps the same spot again and again, about three times a second. On every
// menu screen the first press that makes a choice commits it; presses during the wait before the
// next screen change nothing, and the next screen follows as it would after one press.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "MenuTestSupport.h"
#include "app/ScreenManager.h"
#include "core/GameState.h"
#include "menus/ChooseCar.h"
#include "menus/ChooseLevel.h"
#include "menus/ChooseTheme.h"

using menutest::running;
using menutest::tapNode;
using testsupport::GameHarness;

namespace {

constexpr double kTapEvery = 0.3;
/// From the first press to the next screen's slide: the screen's wait, and a frame to spare.
constexpr double kLeavesWithin = MenuScreen::kNextWaitSeconds + 3.0 / 60;

double now() { return eng::Director::getInstance()->getTotalTime(); }

/// Brings theme `t` to the middle of the row and taps its picture away from the padlock's place.
void tapTheme(GameHarness& game, int t) {
    ChooseTheme* screen = running<ChooseTheme>();
    eng::ui::ScrollView* view = screen->scrollView();
    const float centre = screen->themeButton(t)->getPositionX();
    const float minX = view->getContentSize().width - view->getInnerContainerSize().width;
    view->getInnerContainer()->setPositionX(std::clamp(view->getContentSize().width / 2 - centre, minX, 0.0f));
    const eng::Vec2 world = screen->themeButton(t)->convertToWorldSpace(eng::Vec2(299, 340));
    const eng::Vec2 unit = game.screenPoint(1, 1);
    game.tap(world.x / unit.x, world.y / unit.y);
}

struct Case {
    const char* name;
    /// Brings the screen up with input on; returns its scene name.
    std::function<std::string(GameHarness&)> open;
    /// The n-th press (0 first): the first makes the choice, the later ones alternate with another.
    std::function<void(GameHarness&, int)> press;
    const char* next;
    /// The choice the screen must have kept (what the first press chose).
    std::function<int()> chosen;
    int expected;
};

TEST(EagerTaps, TheFirstChoiceCountsAndTheScreenLeavesAsAfterOnePress) {
    const Case cases[] = {
        {"main menu",
         [](GameHarness& game) {
             game.seconds(menutest::kLoadingOver);
             return std::string("Splash");
         },
         [](GameHarness& game, int) { game.tap(528, 93); }, "ChooseTheme", [] { return 0; }, 0},
        {"theme selection",
         [](GameHarness& game) {
             stored::themeOpen(2).set(true);
             stored::IsFirstScroll.set(ChooseTheme::kScrollHintLimit + 1);
             ScreenManager::onChooseTheme();
             game.settle();
             return std::string("ChooseTheme");
         },
         [](GameHarness& game, int n) { tapTheme(game, n % 2 == 0 ? 1 : 2); },
         "ChooseCar", [] { return selectedTheme; }, 1},
        {"car selection",
         [](GameHarness& game) {
             ScreenManager::onChooseCar();
             game.settle();
             ChooseCar* screen = running<ChooseCar>();
             tapNode(game, screen->preview(screen->displayedCar()));
             return std::string("ChooseCar");
         },
         [](GameHarness& game, int) { game.tap(930, 58); }, "ChooseLevel", [] { return selectedCar; }, 1},
        {"level selection",
         [](GameHarness& game) {
             selectedTheme = 1;
             stored::levelCompleted(1, 1).set(true);
             ScreenManager::onLevelSelect();
             game.settle();
             game.seconds(menutest::kLoadingOver);
             return std::string("ChooseLevel");
         },
         [](GameHarness& game, int n) { tapNode(game, running<ChooseLevel>()->tile(n % 2 == 0 ? 1 : 2)); }, "HelloWorld",
         [] { return LevelNumber; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        selectedCar = 1;
        const std::string here = c.open(game);
        ASSERT_EQ(game.scene(), here);
        const double first = now();
        double left = -1;
        for (int n = 0; now() - first < 3.0; ++n) {
            if (game.scene() != here) {
                left = now();
                break;
            }
            c.press(game, n);
            const double next = first + (n + 1) * kTapEvery;
            while (now() < next && game.scene() == here) game.frames(1);
        }
        ASSERT_GE(left, 0) << "still on the screen after 3 s of tapping";
        EXPECT_LE(left - first, kLeavesWithin);
        game.settle();
        EXPECT_EQ(game.scene(), c.next);
        EXPECT_EQ(c.chosen(), c.expected) << "the first choice is the one kept";
    }
}

}  // namespace
