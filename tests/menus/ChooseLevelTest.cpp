// Level selection: the tiles from the stored progress, starting a race, the locked alert and the hint note.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "app/ScreenManager.h"
#include "core/GameState.h"
#include "menus/ChooseLevel.h"
#include "race/HelloWorld.h"

using menutest::designPos;
using menutest::pictureOf;
using menutest::running;
using menutest::tapNode;
using testsupport::GameHarness;

namespace {

constexpr const char* kLocked = "level_locked.png";
constexpr const char* kOpen = "level_unlocked.png";
constexpr const char* kPassed = "level_passed.png";

// Level selection of `theme` with its loading overlay over, so it takes touches.
ChooseLevel* openLevels(GameHarness& game, int theme) {
    // Set before the move, because the tiles are built from the progress of the theme chosen at
    // that time.
    selectedTheme = theme;
    ScreenManager::onLevelSelect();
    game.settle();
    game.seconds(menutest::kLoadingOver);
    return running<ChooseLevel>();
}

// Tile pictures of levels 1..9 as letters: L locked, O open, P passed.
std::string tileLetters(const ChooseLevel* screen) {
    // Turns the tiles into one string, so a failure shows the whole grid at once. A picture that
    // is none of the three becomes '?' and cannot match an expected string.
    std::string letters;
    for (int level = 1; level <= ChooseLevel::kLevelCount; ++level) {
        const std::string picture = pictureOf(screen->tile(level));
        letters += picture == kPassed ? 'P' : picture == kOpen ? 'O' : picture == kLocked ? 'L' : '?';
    }
    return letters;
}

}  // namespace

TEST(ChooseLevel, TilesShowThePassedOpenAndLockedLevelsOfTheChosenTheme) {
    struct Case {
        const char* name;
        int theme;
        std::vector<int> passedInTheme1;
        const char* tiles;
    };
    // A level is passed by its own record, and otherwise open if it is level 1 or the level before
    // it is passed. With 1 and 3 passed, 2 is open through 1, 4 is open through 3, and 5 is locked
    // because 4 is not passed: POPOLLLLL.
    const Case cases[] = {
        {"nothing passed", 1, {}, "OLLLLLLLL"},
        {"1 to 3 passed", 1, {1, 2, 3}, "PPPOLLLLL"},
        {"1 and 3 passed", 1, {1, 3}, "POPOLLLLL"},
        {"all passed: no tenth tile", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "PPPPPPPPP"},
        {"another theme's progress", 2, {1, 2, 3}, "OLLLLLLLL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        // Progress goes to theme 1 even in the row that opens theme 2, which must then look
        // untouched.
        for (int level : c.passedInTheme1) completeLevel(1, level);
        ChooseLevel* screen = openLevels(game, c.theme);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(tileLetters(screen), c.tiles);
    }

    GameHarness game;
    ChooseLevel* screen = openLevels(game, 1);
    const float xs[] = {382, 512, 642};
    const float ys[] = {460, 350, 242};
    for (int level = 1; level <= ChooseLevel::kLevelCount; ++level) {
        // The grid fills row by row from the top left. Level 5 gives 4 % 3 = 1 and 4 / 3 = 1, so
        // it belongs at (512, 350).
        const eng::Vec2 place(xs[(level - 1) % 3], ys[(level - 1) / 3]);
        EXPECT_EQ(designPos(screen, screen->tile(level)), place) << level;
        EXPECT_EQ(designPos(screen, screen->levelLabel(level)), place) << level;
        EXPECT_EQ(screen->levelLabel(level)->getString(), std::to_string(level));
    }
}

TEST(ChooseLevel, AnOpenOrPassedLevelStartsItsRace) {
    struct Case {
        const char* name;
        std::vector<int> passed;
        int level;
    };
    const Case cases[] = {
        {"level 1 on a new theme", {}, 1},
        {"the next level after 1 to 3", {1, 2, 3}, 4},
        {"a passed level again", {1, 2, 3}, 2},
        {"passed although its predecessor was not", {1, 3}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        for (int level : c.passed) completeLevel(2, level);
        ChooseLevel* screen = openLevels(game, 2);
        // Set after the screen is open, as car selection was skipped here; the race has to pick up
        // this car from the global, which its log line confirms.
        selectedCar = 5;
        _touchOnGrass = JumpLock::Locked;  // a race left in the middle of a jump
        game.clearHeard();
        tapNode(game, screen->tile(c.level));
        EXPECT_EQ(game.effectsHeard(), std::vector<std::string>{MenuScreen::kClickSound});
        // The level number and the jump lock are checked before the scene changes, since the race
        // relies on both being ready when it is built.
        EXPECT_EQ(LevelNumber, c.level);
        EXPECT_EQ(_touchOnGrass, JumpLock::Open);
        game.settle();
        ASSERT_EQ(game.scene(), "HelloWorld");
        EXPECT_TRUE(eng::logContains("race", "SELECTED CAR=5 ... LevelNumber=" + std::to_string(c.level)));
        // Lets the race run for a second, so that one which starts and leaves again at once is
        // caught too.
        game.seconds(1);
        EXPECT_EQ(game.scene(), "HelloWorld");
        auto* race = running<HelloWorld>();
        ASSERT_NE(race, nullptr);
        EXPECT_NE(race->getCar(), nullptr);
        EXPECT_TRUE(endFlagStaus) << "the course placed its flag";
    }
}

TEST(ChooseLevel, ALockedLevelShowsItsAlertAndStartsNothing) {
    GameHarness game;
    completeLevel(1, 1);
    ChooseLevel* screen = openLevels(game, 1);
    // A value that belongs to neither tile touched below, so any write to the level number shows.
    LevelNumber = 7;

    game.clearHeard();
    // Halfway between the tile centres: (382 + 512) / 2 = 447 and (460 + 350) / 2 = 405. A touch
    // that hits no tile gives no click.
    game.tap(447, 405);  // between tiles 1, 2, 4 and 5
    EXPECT_TRUE(game.effectsHeard().empty());

    // With level 1 passed, level 2 is open and level 3 is the first locked one.
    tapNode(game, screen->tile(3));
    EXPECT_EQ(game.effectsHeard(), std::vector<std::string>{MenuScreen::kClickSound});
    EXPECT_TRUE(screen->alerts().isDimShown());
    EXPECT_EQ(pictureOf(screen->alerts().sprite(0)), "level_locked_alert.png");

    // While the alert is up an open tile does nothing either.
    game.clearHeard();
    tapNode(game, screen->tile(2));
    game.settle();
    EXPECT_TRUE(game.effectsHeard().empty());
    EXPECT_EQ(game.scene(), "ChooseLevel");
    EXPECT_EQ(LevelNumber, 7);

    game.seconds(Alerts::kSeconds);
    // The tile that was dead during the alert works afterwards, so the level was open all along.
    tapNode(game, screen->tile(2));
    EXPECT_EQ(LevelNumber, 2);
}

TEST(ChooseLevel, HintNotePopsUpWithItsSoundOnTheFirst101Visits) {
    struct Case {
        int countBefore;
        bool shown;
        int countAfter;
    };
    // Counts 0 to 100 show the note and add one, which makes 101 visits. At 101 the note stays
    // away and the count stands still, so it cannot grow without end.
    for (const Case& c : {Case{0, true, 1}, Case{100, true, 101}, Case{101, false, 101}}) {
        SCOPED_TRACE(c.countBefore);
        GameHarness game;
        stored::isFirstTimeNote2.set(c.countBefore);
        selectedTheme = 1;
        game.clearHeard();
        ScreenManager::onLevelSelect();
        game.settle();
        auto* screen = running<ChooseLevel>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(game.storedInt("isFirstTimeNote2"), c.countAfter);
        // Searches the list for the note's sound instead of comparing it whole, so other effects
        // heard on the way in do not matter.
        auto heardNote = [&] {
            for (const auto& file : game.effectsHeard())
                if (file == ChooseLevel::kNoteSound) return true;
            return false;
        };
        // On a visit without the hint the note is not created at all, so callers must expect null
        // here.
        ASSERT_EQ(screen->note() != nullptr, c.shown);
        if (c.shown) {
            EXPECT_EQ(screen->note()->getParent(), screen->stagePanel());
            EXPECT_EQ(screen->note()->getPosition(), eng::Vec2(665, 196));
            EXPECT_FLOAT_EQ(screen->note()->getScale(), 0.0f);
            EXPECT_FALSE(heardNote()) << "the note and its sound wait for the loading overlay";
        }
        // The delay plus a second for the pop-up to grow to full size.
        game.seconds(ChooseLevel::kNoteDelay + 1.0);
        EXPECT_EQ(heardNote(), c.shown);
        if (c.shown) {
            EXPECT_FLOAT_EQ(screen->note()->getScale(), 1.0f);
        }
        EXPECT_EQ(game.storedInt("isFirstTimeNote2"), c.countAfter) << "counted once a visit";
    }
}

// Leaves both globals set and expects set-up to clear them. An isCBInterShow still at 1 would
// count as an interstitial already shown on this visit and hold back the next.
TEST(ChooseLevel, SetUpClearsTheStateARaceAndTheLastVisitLeft) {
    GameHarness game;
    endFlagStaus = true;
    isCBInterShow = 1;
    selectedTheme = 1;
    ScreenManager::onLevelSelect();
    game.settle();
    EXPECT_FALSE(endFlagStaus);
    EXPECT_EQ(isCBInterShow, 0);
}

TEST(ChooseLevel, APassedTileShowsItsBestStarsEarnedOrStillToEarn) {
    GameHarness game;
    // Level 1 has a star record, level 2 is passed without one, level 3 has one without being
    // passed, and level 4 has nothing.
    completeLevel(6, 1);
    stored::levelStars(6, 1).set(2);
    completeLevel(6, 2);  // passed before stars were counted
    stored::levelStars(6, 3).set(3);  // a stray key on a level never passed shows nothing
    ChooseLevel* screen = openLevels(game, 6);
    ASSERT_NE(screen, nullptr);
    // Writes '*' for a full star and '.' for any other sprite on the tile, in child order. An
    // empty string means no star sprites, which differs from the "..." of a passed level with none
    // earned.
    auto starsOf = [](const eng::Sprite* tile) {
        std::string out;
        for (const eng::Node* child : tile->getChildren())
            if (auto* s = dynamic_cast<const eng::Sprite*>(child)) out += pictureOf(s) == "star_full.png" ? '*' : '.';
        return out;
    };
    EXPECT_EQ(starsOf(screen->tile(1)), "**.");
    EXPECT_EQ(starsOf(screen->tile(2)), "...");
    EXPECT_EQ(starsOf(screen->tile(3)), "");
    EXPECT_EQ(starsOf(screen->tile(4)), "");
}
