// The main menu and its exit dialog, played through the harness.

#include <gtest/gtest.h>

#include <algorithm>

#include "GateSupport.h"
#include "MenuTestSupport.h"
#include "core/DesktopActivity.h"
#include "core/GameState.h"
#include "menus/ExitDialog.h"
#include "menus/Splash.h"

using menutest::designPos;
using menutest::pictureOf;
using menutest::running;
using testsupport::GameHarness;

namespace {

// Overrides just the screen size; the other harness options keep their defaults.
GameHarness::Options sized(float w, float h) {
    GameHarness::Options options;
    options.size = eng::Size(w, h);
    return options;
}

// Runs the game past the loading overlay, because a tap on the menu before then is ignored.
// Callers that use the result check it for null first or go on to drive the menu through it.
Splash* readyMenu(GameHarness& game) {
    game.seconds(menutest::kLoadingOver);
    return running<Splash>();
}

// Looks through the menu's direct children and gives the dialog back when there is exactly one.
// None and two or more both yield null, so a caller's null check also catches a dialog that was
// opened twice.
RingAlert* dialogOn(Splash* menu) {
    RingAlert* found = nullptr;
    int count = 0;
    for (auto* child : menu->getChildren())
        if (auto* dialog = dynamic_cast<RingAlert*>(child)) {
            found = dialog;
            ++count;
        }
    return count == 1 ? found : nullptr;
}

// Adds up the comparison results as 0 or 1. Tests use this where the number matters, since
// dialogOn cannot tell no dialog from several.
int dialogCount(Splash* menu) {
    int count = 0;
    for (auto* child : menu->getChildren()) count += dynamic_cast<RingAlert*>(child) != nullptr;
    return count;
}

}  // namespace

// Positions are compared in the 1024x768 design space and scales in real ones. The backgrounds
// stretch with each axis or stay at scale 1, while the buttons and the title take the smaller axis
// factor and so keep their proportions.
TEST(MainMenu, LaysOutForTheScreenAndPulsesPlayAroundItsOwnScale) {
    struct Case {
        float w, h;
        const char* background;
        bool backgroundAtOwnSize;
        // Where PLAY sits in design units; the same numbers are passed to the tap further down.
        eng::Vec2 play;
        // Resting scale and the low point of the pulse, both before the screen factor is applied,
        // then the design height shared by the sound and more-games buttons.
        float playScale, playPulse, buttonY;
    };
    const Case cases[] = {
        {1024, 768, "main_bg.png", false, {528, 93}, 1.0f, 0.9f, 80},
        {1136, 640, "main_bg_iPhone5.png", true, {512, 80}, 0.88f, 0.78f, 65},
        {2048, 1536, "main_bg.png", false, {528, 93}, 1.0f, 0.9f, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        GameHarness game(sized(c.w, c.h));
        Splash* menu = readyMenu(game);
        ASSERT_NE(menu, nullptr);
        // At 1136x640 sx is about 1.109 and sy 0.833, so smin is 0.833: PLAY rests at 0.88 * 0.833
        // = 0.733 and shrinks to 0.78 * 0.833 = 0.65. At 2048x1536 all three are 2, giving 2.0 and
        // 1.8.
        const float sx = c.w / 1024, sy = c.h / 768, smin = std::min(sx, sy);
        EXPECT_EQ(pictureOf(menu->background()), c.background);
        EXPECT_FLOAT_EQ(menu->background()->getScaleX(), c.backgroundAtOwnSize ? 1.0f : sx);
        EXPECT_FLOAT_EQ(menu->background()->getScaleY(), c.backgroundAtOwnSize ? 1.0f : sy);
        EXPECT_EQ(menu->background()->getPosition(), eng::Vec2(c.w / 2, c.h / 2));

        EXPECT_EQ(designPos(menu, menu->playButton()), c.play);
        EXPECT_FLOAT_EQ(menu->playButton()->getScale(), c.playScale * smin);
        EXPECT_FLOAT_EQ(designPos(menu, menu->soundButton()).y, c.buttonY);
        EXPECT_FLOAT_EQ(designPos(menu, menu->moreGamesButton()).y, c.buttonY);
        EXPECT_FLOAT_EQ(designPos(menu, menu->soundButton()).x, 927);
        EXPECT_FLOAT_EQ(designPos(menu, menu->moreGamesButton()).x, 97);
        EXPECT_EQ(pictureOf(menu->soundButton()), "sound.png");
        // The title has dropped to its place and finished bouncing under the overlay.
        EXPECT_NEAR(designPos(menu, menu->title()).y, 620, 1e-3);
        EXPECT_FLOAT_EQ(menu->title()->getScale(), smin);

        // The pulse takes 0.2 s down and 0.2 s back. Both samples fall inside the half second PLAY
        // waits before leaving, so the menu and its button still exist when they are read.
        game.tap(c.play.x, c.play.y);
        game.seconds(0.2);
        EXPECT_NEAR(menu->playButton()->getScale(), c.playPulse * smin, 1e-4);
        game.seconds(0.2);
        EXPECT_FLOAT_EQ(menu->playButton()->getScale(), c.playScale * smin);
    }
}

// Does not go through readyMenu, because the drop is over long before the loading overlay is; the
// title has to be looked at straight after launch.
TEST(MainMenu, TheTitleDropsFromAboveTheScreen) {
    GameHarness game;
    Splash* menu = running<Splash>();
    ASSERT_NE(menu, nullptr);
    EXPECT_GT(menu->title()->getPositionY(), 768);
    // One frame short of half a second, that is 29 frames at 60 a second, already brings the title
    // exactly to its place. The bounce follows, and 0.2 s into it the scale is down to 0.95.
    game.seconds(0.5 - 1.0 / 60);
    EXPECT_EQ(designPos(menu, menu->title()), eng::Vec2(512, 620));
    game.seconds(0.2);
    EXPECT_NEAR(menu->title()->getScale(), 0.95f, 1e-4);
}

TEST(MainMenu, PlayLeadsToThemeSelectionHalfASecondLater) {
    GameHarness game;
    readyMenu(game);
    // Forgets what was played up to here, so the list compared after the tap holds the click and
    // nothing else.
    game.clearHeard();
    game.tap(528, 93);
    EXPECT_EQ(game.effectsHeard(), std::vector<std::string>{MenuScreen::kClickSound});
    // Brackets the half-second wait: at 0.45 s the menu still runs, at 0.55 s the scene change has
    // begun. settle then lets the change finish before the new scene is named.
    game.seconds(0.45);
    EXPECT_EQ(game.scene(), "Splash");
    game.seconds(0.1);
    EXPECT_EQ(game.scene(), "transition");
    game.settle();
    EXPECT_EQ(game.scene(), "ChooseTheme");
}

TEST(MainMenu, PlayDuringTheLoadingOverlayDoesNothing) {
    GameHarness game;
    // Input comes on at 4.3 s, after the overlay has been hidden at 4.0 s, so this tap hits a menu
    // that is visible but still off. Not even the click may sound, and the second that follows
    // outlasts PLAY's half-second wait.
    game.seconds(4.2);
    game.clearHeard();
    game.tap(528, 93);
    game.seconds(1.0);
    EXPECT_EQ(game.scene(), "Splash");
    EXPECT_TRUE(game.effectsHeard().empty());
}

TEST(MainMenu, SoundButtonSwitchesTheStoredSwitchTheMusicAndItsPicture) {
    GameHarness game;
    Splash* menu = readyMenu(game);
    auto* audio = eng::AudioEngine::getInstance();
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());

    game.tap(927, 80);
    EXPECT_FALSE(game.storedBool("isSound"));
    // Muting pauses the music instead of stopping it and sets the effects volume to 0. The
    // selected image has to change along with the normal one, or the old picture would show while
    // the button is held.
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.0f);
    EXPECT_EQ(pictureOf(menu->soundButton()), "mute.png");
    EXPECT_EQ(pictureOf(menu->soundButton()->getSelectedImage()), "mute.png");

    // Cleared so that the count below covers the second tap alone. Switching back on starts the
    // track again with a single looping playMusic call.
    audio->clearCalls();
    game.tap(927, 80);
    EXPECT_TRUE(game.storedBool("isSound"));
    EXPECT_FALSE(audio->isBackgroundMusicPaused());
    EXPECT_EQ(audio->getBackgroundMusicFile(), "21_loop_music.mp3");
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
    EXPECT_EQ(pictureOf(menu->soundButton()), "sound.png");
    ASSERT_EQ(menutest::audioCalls("playMusic"), 1);
    for (const auto& call : audio->calls())
        if (call.op == "playMusic") {
            EXPECT_TRUE(call.loop);
        }
}

TEST(MainMenu, MoreGamesOpensTheMakersPageBehindTheGateWithoutAPulse) {
    GameHarness game;
    installDesktopActivityStandIn(true);
    Splash* menu = readyMenu(game);
    game.clearHeard();
    game.tap(97, 80);
    EXPECT_EQ(game.effectsHeard(), std::vector<std::string>{MenuScreen::kClickSound});
    // PLAY would be at its smallest 0.2 s after a tap, so a scale of 1 at this moment shows that
    // this button has no pulse.
    game.seconds(0.2);
    EXPECT_FLOAT_EQ(menu->moreGamesButton()->getScale(), 1.0f);
    // The page may be asked for only once the gate has been answered, hence the same log is
    // searched before and after the answer.
    EXPECT_FALSE(eng::logContains("java", "more apps:"));
    ASSERT_TRUE(testsupport::answerGate(game.platform()));
    EXPECT_TRUE(eng::logContains("java", std::string("more apps: ") + CRITTERDRIVE_MORE_APPS_URL));
}

TEST(ExitDialog, BackKeyOpensOneDialogThatPausesTheGameOnceItHasPoppedUp) {
    GameHarness game;
    Splash* menu = readyMenu(game);
    game.back();
    EXPECT_EQ(AlertIndex, 1);
    RingAlert* dialog = dialogOn(menu);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 55);
    EXPECT_EQ(pictureOf(dialog->dimLayer()), "black_screen.png");
    EXPECT_EQ(dialog->dimLayer()->getOpacity(), 145);
    EXPECT_EQ(pictureOf(dialog->dialog()), "Alert_Exit_Android.png");
    // The menu and the touch listener go off as soon as the dialog opens, well before the game
    // pauses.
    EXPECT_FALSE(menu->menu()->isEnabled());
    EXPECT_FALSE(menu->touchListener()->isEnabled());

    // The dialog grows to 1.1 in the first 0.2 s and settles at 1.0 in the next. The pause has to
    // wait for that, since a paused game would freeze the dialog halfway.
    game.seconds(0.2);
    EXPECT_NEAR(dialog->dialog()->getScale(), 1.1f, 1e-4);
    EXPECT_FALSE(eng::Director::getInstance()->isPaused());
    game.seconds(0.2);
    EXPECT_FLOAT_EQ(dialog->dialog()->getScale(), 1.0f);
    EXPECT_TRUE(eng::Director::getInstance()->isPaused());
    // A cloud moves on every tick, so one that stands still for half a second shows that the pause
    // really holds the menu.
    const float cloudX = menu->cloud(0)->getPositionX();
    game.seconds(0.5);
    EXPECT_EQ(menu->cloud(0)->getPositionX(), cloudX);

    game.clearHeard();
    // The key is still heard while the game is paused: it clicks but adds no second dialog.
    game.back();
    EXPECT_EQ(game.effectsHeard(), std::vector<std::string>{MenuScreen::kClickSound});
    EXPECT_EQ(dialogCount(menu), 1);
}

TEST(ExitDialog, WhereTheGameCannotEndItselfTheBackKeyOpensNoDialog) {
    // A web page cannot close its tab: an exit there would leave a dead page.
    GameHarness game;
    Splash* menu = readyMenu(game);
    eng::Director::getInstance()->setCanEnd(false);
    game.back();
    // The results are kept in locals so that the director, which is shared by all tests, can end
    // again before anything is checked.
    const bool opened = dialogCount(menu) != 0;
    const bool menuOn = menu->menu()->isEnabled();
    eng::Director::getInstance()->setCanEnd(true);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(menuOn);
    game.tap(528, 93);
    game.seconds(0.6);
    game.settle();
    EXPECT_EQ(game.scene(), "ChooseTheme") << "the menu plays on";
}

TEST(ExitDialog, NotNowClosesItAndTheNextTickGivesTheMenuBack) {
    // Pressed while it pops up (the pause never comes) and once it waits with the game paused.
    for (double after : {0.1, 1.0}) {
        SCOPED_TRACE(after);
        GameHarness game;
        Splash* menu = readyMenu(game);
        game.back();
        game.seconds(after);
        RingAlert* dialog = dialogOn(menu);
        ASSERT_NE(dialog, nullptr);
        game.clearHeard();
        menutest::tapNode(game, dialog->notNowButton());
        // Closing happens in two steps. The tap removes the dialog, lifts the pause and leaves
        // RingIndex at 20 with the menu still off; the next tick resets it to 0 and turns the menu
        // and touches on.
        EXPECT_EQ(RingIndex, 20);
        EXPECT_EQ(dialogCount(menu), 0);
        EXPECT_FALSE(eng::Director::getInstance()->isPaused());
        EXPECT_EQ(game.effectsHeard(), std::vector<std::string>{MenuScreen::kClickSound});
        EXPECT_FALSE(menu->menu()->isEnabled());

        const float cloudX = menu->cloud(0)->getPositionX();
        game.frames(1);
        EXPECT_EQ(RingIndex, 0);
        EXPECT_TRUE(menu->menu()->isEnabled());
        EXPECT_TRUE(menu->touchListener()->isEnabled());
        // Long enough for the pause of a dialog closed at 0.1 s to have come at 0.4 s, had it
        // outlived the dialog.
        game.seconds(1.0);
        EXPECT_FALSE(eng::Director::getInstance()->isPaused());
        EXPECT_LT(menu->cloud(0)->getPositionX(), cloudX);

        game.back();
        EXPECT_EQ(dialogCount(menu), 1);
    }
}

TEST(ExitDialog, ExitEndsTheGame) {
    GameHarness game;
    Splash* menu = readyMenu(game);
    game.back();
    // By now the pop-up is over and the game paused, so the exit button has to work in a paused
    // game.
    game.seconds(1.0);
    RingAlert* dialog = dialogOn(menu);
    ASSERT_NE(dialog, nullptr);
    game.clearHeard();
    menutest::tapNode(game, dialog->exitButton());
    EXPECT_TRUE(eng::Director::getInstance()->hasEnded());
    EXPECT_EQ(game.effectsHeard(), std::vector<std::string>{MenuScreen::kClickSound});
}

TEST(ExitDialog, TheBackKeyIsIgnoredOnceTheMenuIsLeaving) {
    GameHarness game;
    Splash* menu = readyMenu(game);
    game.tap(528, 93);
    // No frame runs between the tap and the key, so the menu must count as leaving from the tap
    // itself and not from the start of the scene change.
    game.back();
    EXPECT_EQ(dialogCount(menu), 0);
    game.seconds(0.5);
    game.settle();
    EXPECT_EQ(game.scene(), "ChooseTheme");
}

TEST(ExitDialog, NoDialogCanStrandASceneChange) {
    // Each way of opening the dialog on a menu that is already leaving, or of leaving while it
    // waits with the game paused: a quiet second later the slide is over, the game runs and, once
    // the screen reached takes input, the back key leads on from it.
    struct Case {
        const char* name;
        // Plain function pointers are enough here because the lambdas capture nothing.
        void (*leave)(GameHarness&);
        const char* reached;
        const char* afterBack;
    };
    const Case cases[] = {
        {"back key the frame PLAY's wait ends",
         [](GameHarness& g) {
             g.tap(528, 93);
             // 30 frames are the half second PLAY waits, so the key arrives in the very frame the
             // scene change is due.
             g.frames(30);
             g.back();
         },
         "ChooseTheme", "Splash"},
        {"back key in the frame a race is asked for",
         [](GameHarness& g) {
             g.race(1, 1, 1);
             g.back();
         },
         "HelloWorld", "ChooseLevel"},
        {"a race asked for while the dialog waits",
         [](GameHarness& g) {
             g.back();
             g.seconds(1.0);
             // A failed ASSERT returns from this lambda only; the test body carries on with its
             // own checks.
             ASSERT_TRUE(eng::Director::getInstance()->isPaused());
             g.race(1, 1, 1);
         },
         "HelloWorld", "ChooseLevel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        readyMenu(game);
        c.leave(game);
        game.seconds(1.0);
        EXPECT_EQ(game.scene(), c.reached);
        EXPECT_FALSE(eng::Director::getInstance()->isPaused());
        // The race and theme selection differ in when they take input; waiting out a full loading
        // time covers both.
        game.seconds(menutest::kLoadingOver);
        game.back();
        game.seconds(1.0);
        EXPECT_EQ(game.scene(), c.afterBack);
    }
}
