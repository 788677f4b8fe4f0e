// The race HUD: its layout, the coin counter, the fold-out menu and its lock, the sound switch,
// the more-games page, the lock after the flag and the way back to level selection.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineScope.h"
#include "GameHarness.h"
#include "GateSupport.h"
#include "core/DesktopActivity.h"
#include "core/GameState.h"
#include "core/GrownUpsGate.h"
#include "race/Display.h"
#include "race/HelloWorld.h"

namespace {

// Drives the race HUD with simulated taps and clock time, then checks button positions, enabled
// flags, scene changes and the log of audio calls. The Hud fixture puts one HUD in a running scene
// and takes positions in 1024 x 768 design units, scaled to the real screen. The test of the sound
// check at creation and the test of the back button build their own set-up instead. The audio log
// gathers calls from the whole run, so tests clear it just before the step they measure. The sound
// and more-games buttons reach their own places only after the panel has been opened, which also
// locks some buttons for half a second.
constexpr const char* kClick = "24_sound_level_unlocked.mp3";

/// A HUD alone in a running scene.
class Hud {
public:
    // The stored switches are set before Display::create(), because the sound switch is read while
    // the HUD is being built. Clearing the audio log comes last, so the calls made at creation do
    // not count in clicks() or ops().
    explicit Hud(eng::Size size = eng::Size(1024, 768), bool sound = true, bool linksSocialOff = false)
        : scope(size) {
        stored::isSound.set(sound);
        stored::LinksSocialOff.set(linksSocialOff);
        display = Display::create();
        scope.runNode(display);
        audio()->clearCalls();
    }
    static eng::AudioEngine* audio() { return eng::AudioEngine::getInstance(); }
    // Scales each axis on its own, so positions stretch with the screen. On 1136 x 640 the design
    // point (185, 650) becomes about (205.2, 541.7).
    eng::Vec2 at(float x, float y) const { return eng::Vec2(x * display->getContentSize().width / 1024.0f,
                                                            y * display->getContentSize().height / 768.0f); }
    void tap(float x, float y) { scope.platform().tap(at(x, y)); }
    void seconds(double s) { scope.platform().advance(s); }
    // Counts the click effect since the last clearCalls(). An unchanged count after a tap shows
    // that no button took the press.
    int clicks() const {
        const auto& calls = audio()->calls();
        return int(std::count_if(calls.begin(), calls.end(),
                                 [](const eng::AudioCall& c) { return c.op == "playEffect" && c.file == kClick; }));
    }
    // Keeps the order of the calls, so a test can check the sequence as well as which calls were
    // made.
    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (const auto& c : audio()->calls()) out.push_back(c.op);
        return out;
    }

    // Declared before display and built in the initialiser list, so the engine is up before the
    // constructor body stores the switches and creates the HUD.
    testsupport::EngineScope scope;
    Display* display = nullptr;
};

std::string picture(const eng::MenuItemImage* item) { return item->getNormalImage()->getTexture()->getName(); }

// The tolerance absorbs float rounding, since the HUD may work out the same scaled position in
// another order of operations.
void expectNear(const eng::Vec2& actual, const eng::Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

}  // namespace

TEST(Display, LaysOutTheCounterAndTheButtonsAgainstTheDesignScreen) {
    // The second size has unequal axis scales: sx is about 1.109 and sy about 0.833, so scaleMin
    // is 0.833. It tells apart values that follow the width, the height or the smaller of the two,
    // which the other two sizes cannot do.
    for (eng::Size size : {eng::Size(1024, 768), eng::Size(1136, 640), eng::Size(2048, 1536)}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        Hud hud(size);
        const Display* d = hud.display;
        const float sx = size.width / 1024, sy = size.height / 768, scaleMin = std::min(sx, sy);

        ASSERT_GE(d->getChildren().size(), 3u);
        EXPECT_EQ(d->getChildren()[0], d->coinBox());
        EXPECT_EQ(d->getChildren()[1], d->coinLabel());
        EXPECT_EQ(d->coinBox()->getTexture()->getName(), "coin_collect_box.png");
        expectNear(d->coinBox()->getPosition(), hud.at(894, 637));
        EXPECT_FLOAT_EQ(d->coinBox()->getScale(), scaleMin);
        expectNear(d->coinLabel()->getPosition(), hud.at(873, 631));
        EXPECT_EQ(d->coinLabel()->getString(), "0");
        EXPECT_EQ(d->coinLabel()->getFontFile(), "fonts/consolab.ttf");
        // The label grows through its font size, by the width factor, and its node scale stays at
        // 1. The box beside it uses scaleMin instead.
        EXPECT_FLOAT_EQ(d->coinLabel()->getFontSize(), 24 * sx);
        EXPECT_EQ(d->coinLabel()->getTextColor(), eng::Color4B::BLACK);
        EXPECT_FLOAT_EQ(d->coinLabel()->getScale(), 1.0f);

        EXPECT_EQ(d->buttonMenu()->getLocalZOrder(), 11);
        EXPECT_EQ(d->buttonMenu()->getPosition(), eng::Vec2(0, 0));
        // While the panel is folded, the sound, more-games and menu buttons share one spot. The
        // menu button is the last child, and the tests below expect it to answer a tap there.
        const std::vector<eng::Node*> order{d->soundButton(), d->backButton(), d->moreGamesButton(), d->menuButton()};
        EXPECT_EQ(d->buttonMenu()->getChildren(), order);
        struct Button { const eng::MenuItemImage* item; const char* picture; float x; };
        for (const Button& b : {Button{d->backButton(), "back.png", 85}, Button{d->menuButton(), "manu.png", 185},
                                Button{d->soundButton(), "sound.png", 185}, Button{d->moreGamesButton(), "more.png", 185}}) {
            EXPECT_EQ(picture(b.item), b.picture);
            EXPECT_EQ(b.item->getSelectedImage()->getTexture()->getName(), b.picture);
            expectNear(b.item->getPosition(), hud.at(b.x, 650));
            EXPECT_FLOAT_EQ(b.item->getScale(), scaleMin);
        }
        EXPECT_FALSE(d->isPanelOpen());
    }
}

TEST(Display, TheCoinLabelShowsTheRaceCount) {
    Hud hud;
    EXPECT_EQ(hud.display->coinLabel()->getString(), "0");
    // Going from 18 back to 0 shows that setMoney() replaces the number instead of adding to it.
    for (int coins : {6, 12, 18, 0, 1234}) {
        hud.display->setMoney(coins);
        EXPECT_EQ(hud.display->coinLabel()->getString(), std::to_string(coins));
    }
}

TEST(Display, TheMenuButtonSlidesThePanelOutAndBackAndIgnoresPressesForHalfASecond) {
    Hud hud;
    Display* d = hud.display;
    hud.tap(185, 650);
    // The panel counts as open from the press itself, before the slide has finished.
    EXPECT_TRUE(d->isPanelOpen());
    EXPECT_EQ(hud.clicks(), 1);
    for (auto* item : {d->backButton(), d->soundButton(), d->menuButton()}) EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(d->moreGamesButton()->isEnabled());

    hud.tap(185, 650);  // a quick second press: the menu button is locked, and lands on nothing else
    EXPECT_TRUE(d->isPanelOpen());
    EXPECT_EQ(hud.clicks(), 1);
    // The single running action is the button's own slide. A pulse started by the second tap would
    // make it two.
    EXPECT_EQ(d->moreGamesButton()->getNumberOfRunningActions(), 1u) << "no more-games pulse";

    // One frame is taken off because it has already passed since the first press.
    hud.seconds(0.2 - 1.0 / 60);  // 0.2 s after the first press
    expectNear(d->soundButton()->getPosition(), hud.at(275, 650));
    EXPECT_LT(d->moreGamesButton()->getPositionX(), hud.at(365, 650).x);
    hud.seconds(0.2);
    expectNear(d->moreGamesButton()->getPosition(), hud.at(365, 650));
    // Both slides are over after 0.4 s, but the lock lasts until 0.5 s, so the menu button is
    // still off here.
    EXPECT_FALSE(d->menuButton()->isEnabled());
    hud.seconds(0.1);
    for (auto* item : {d->backButton(), d->soundButton(), d->menuButton()}) EXPECT_TRUE(item->isEnabled());

    hud.tap(185, 650);
    EXPECT_FALSE(d->isPanelOpen());
    EXPECT_EQ(hud.clicks(), 2);
    hud.seconds(0.2);
    expectNear(d->soundButton()->getPosition(), hud.at(275, 650));  // waits 0.2 s first
    expectNear(d->moreGamesButton()->getPosition(), hud.at(275, 650));
    hud.seconds(0.2);
    expectNear(d->soundButton()->getPosition(), hud.at(185, 650));
    expectNear(d->moreGamesButton()->getPosition(), hud.at(185, 650));
    hud.seconds(0.1);
    EXPECT_TRUE(d->menuButton()->isEnabled());
}

TEST(Display, TheSoundButtonFlipsTheStoredSwitchThePictureAndTheSound) {
    Hud hud;
    Display* d = hud.display;
    // The sound button has to slide out to x = 275 and be unlocked before it can be tapped there.
    hud.tap(185, 650);
    hud.seconds(0.5);
    Hud::audio()->clearCalls();

    hud.tap(275, 650);
    EXPECT_FALSE(stored::isSound.get());
    EXPECT_EQ(picture(d->soundButton()), "mute.png");
    EXPECT_EQ(d->soundButton()->getSelectedImage()->getTexture()->getName(), "mute.png");
    // The click is requested before the effects volume drops to 0. In the other direction it is
    // also the first call, made while the volume is still 0.
    EXPECT_EQ(hud.ops(), (std::vector<std::string>{"playEffect", "pauseMusic", "effectsVolume"}));
    EXPECT_FLOAT_EQ(Hud::audio()->getEffectsVolume(), 0.0f);

    Hud::audio()->clearCalls();
    hud.tap(275, 650);
    EXPECT_TRUE(stored::isSound.get());
    EXPECT_EQ(picture(d->soundButton()), "sound.png");
    ASSERT_EQ(hud.ops(), (std::vector<std::string>{"playEffect", "playMusic", "effectsVolume"}));
    EXPECT_EQ(Hud::audio()->calls()[1].file, "21_loop_music.mp3");
    EXPECT_TRUE(Hud::audio()->calls()[1].loop) << "switching on in the race starts the music looping";
    EXPECT_FLOAT_EQ(Hud::audio()->getEffectsVolume(), 1.0f);
}

TEST(Display, TheSoundCheckAtCreationFollowsTheStoredSwitch) {
    struct Case { bool sound; bool musicPlaying; std::vector<std::string> ops; const char* picture; };
    const Case cases[] = {
        {false, true, {"pauseMusic", "effectsVolume"}, "mute.png"},
        {true, false, {"playMusic", "effectsVolume"}, "sound.png"},
        {true, true, {}, "sound.png"},
    };
    for (const auto& c : cases) {
        // The Hud fixture would clear the calls made at creation, which are what this test
        // measures, so the steps are written out here.
        testsupport::EngineScope scope;
        stored::isSound.set(c.sound);
        auto* audio = eng::AudioEngine::getInstance();
        if (c.musicPlaying) audio->playBackgroundMusic("21_loop_music.mp3", true);
        // Drops the test's own playBackgroundMusic() call. With sound on and music already playing
        // the HUD must then add no call, so the track is not started again.
        audio->clearCalls();
        auto* d = Display::create();
        scope.runNode(d);
        std::vector<std::string> ops;
        for (const auto& call : audio->calls()) ops.push_back(call.op);
        EXPECT_EQ(ops, c.ops) << c.sound << c.musicPlaying;
        if (c.sound && !c.musicPlaying) {
            ASSERT_FALSE(audio->calls().empty());
            EXPECT_TRUE(audio->calls()[0].loop);
        }
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.sound ? 1.0f : 0.0f);
        EXPECT_EQ(picture(d->soundButton()), c.picture);
    }
}

TEST(Display, MoreGamesPulsesTheButtonAndOpensTheMakersPageBehindTheGate) {
    Hud hud;
    installDesktopActivityStandIn(true);
    Display* d = hud.display;
    const float scaleMin = 1.0f;  // on the 1024 x 768 design screen
    hud.tap(185, 650);
    hud.seconds(0.5);
    Hud::audio()->clearCalls();
    eng::clearLogLines();

    hud.tap(365, 650);
    EXPECT_EQ(hud.clicks(), 1);
    hud.seconds(0.2);
    // The pulse shrinks the button to 95 percent in 0.2 s and needs another 0.2 s to return. The
    // gate is looked for after that.
    EXPECT_FLOAT_EQ(d->moreGamesButton()->getScale(), 0.95f * scaleMin);
    hud.seconds(0.2);
    EXPECT_FLOAT_EQ(d->moreGamesButton()->getScale(), scaleMin);
    // Nothing leaves the race until a grown-up answers; the HUD is off meanwhile.
    EXPECT_FALSE(eng::logContains("java", "more apps:"));
    ASSERT_NE(GrownUpsGate::shown(), nullptr);
    EXPECT_FALSE(d->buttonMenu()->isEnabled());
    ASSERT_TRUE(testsupport::answerGate(hud.scope.platform()));
    EXPECT_TRUE(eng::logContains("java", std::string("more apps: ") + CRITTERDRIVE_MORE_APPS_URL));
    EXPECT_EQ(GrownUpsGate::shown(), nullptr);
    EXPECT_TRUE(d->buttonMenu()->isEnabled());
    EXPECT_TRUE(d->moreGamesButton()->isEnabled());
}

TEST(Display, WithLinksAndSocialOffTheMoreGamesButtonIsHiddenAndDeaf) {
    Hud hud(eng::Size(1024, 768), true, true);
    installDesktopActivityStandIn(true);
    EXPECT_FALSE(hud.display->moreGamesButton()->isVisible());
    hud.tap(185, 650);
    hud.seconds(0.5);
    eng::clearLogLines();
    hud.tap(365, 650);
    // Calls the handler directly as well, so the switch is checked there too and not just through
    // the hidden button.
    hud.display->onMoreGame(hud.display->moreGamesButton());
    hud.seconds(0.1);
    EXPECT_EQ(GrownUpsGate::shown(), nullptr);
    EXPECT_FALSE(eng::logContains("java", "more apps:"));
}

TEST(Display, OnceTheLevelIsClearTheButtonsStopReactingWithinASecond) {
    Hud hud;
    const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // The HUD is not told about the flag. It has to notice this global by itself, and the test
    // gives it one second.
    levelClear = 1;
    hud.seconds(1.0);
    EXPECT_FALSE(hud.display->buttonMenu()->isEnabled());
    hud.tap(185, 650);
    hud.tap(85, 650);
    // Longer than the half-second lock and the half-second scene slide, so a reaction to either
    // tap would have shown by now.
    hud.seconds(0.6);
    EXPECT_FALSE(hud.display->isPanelOpen());
    EXPECT_EQ(hud.clicks(), 0);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), scene) << "the back button did not leave";
}

TEST(Display, TheBackButtonLeavesTheRaceForLevelSelectionKeepingTheCoins) {
    testsupport::GameHarness game;
    game.race(1, 1, 1);
    game.frames(1);  // the slide starts on the next frame
    game.settle();
    ASSERT_EQ(game.scene(), "HelloWorld");
    // The race is a child of the running scene, so it is found by its type among the children.
    HelloWorld* race = nullptr;
    for (auto* child : eng::Director::getInstance()->getRunningScene()->getChildren())
        if (auto* r = dynamic_cast<HelloWorld*>(child)) race = r;
    ASSERT_NE(race, nullptr);
    ASSERT_NE(race->getDisplay(), nullptr);
    EXPECT_EQ(race->getDisplay()->coinLabel()->getString(), "0");
    const int balance = coinBalance();
    // Clears the calls from starting the race, so the stopAllEffects found below comes from the
    // back button.
    eng::AudioEngine::getInstance()->clearCalls();

    game.tap(85, 650);
    game.frames(1);
    EXPECT_EQ(game.scene(), "transition");
    auto* slide = dynamic_cast<eng::TransitionScene*>(eng::Director::getInstance()->getRunningScene());
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->getFrom(), eng::TransitionScene::From::Top);
    EXPECT_FLOAT_EQ(slide->getDuration(), 0.5f);
    EXPECT_EQ(slide->getIncoming()->getName(), "ChooseLevel");
    const auto& calls = eng::AudioEngine::getInstance()->calls();
    // The click has to follow stopAllEffects directly. Played before it, the click would be cut
    // off with the other effects.
    const auto stop = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.op == "stopAllEffects"; });
    ASSERT_NE(stop, calls.end());
    ASSERT_NE(stop + 1, calls.end());
    EXPECT_EQ(stop[1].op, "playEffect");
    EXPECT_EQ(stop[1].file, kClick);
    game.settle();
    EXPECT_EQ(game.scene(), "ChooseLevel");
    EXPECT_EQ(coinBalance(), balance);
}
