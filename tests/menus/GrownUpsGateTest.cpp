// The grown-ups' gate in front of everything that leaves the game, played as a child and as a
// grown-up would: the board and its keys, its waits, a long random hammering that never gets
// through, each outside path blocked, then working after the gate, then hidden by the parents'
// corner; the corner's switches; and the desktop's social service, which has no network.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "GateSupport.h"
#include "MenuTestSupport.h"
#include "app/ScreenManager.h"
#include "core/DesktopActivity.h"
#include "core/GameState.h"
#include "core/GrownUpsGate.h"
#include "kit/DesktopPluginKit.h"
#include "kit/LocalPluginKit.h"
#include "menus/ChooseTheme.h"
#include "menus/ParentsCorner.h"
#include "menus/Social.h"
#include "menus/Splash.h"

using menutest::pictureOf;
using menutest::running;
using testsupport::answerGate;
using testsupport::GameHarness;

namespace {

constexpr float kParentsX = 962, kParentsY = 716;

Splash* readyMenu(GameHarness& game) {
    game.seconds(menutest::kLoadingOver);
    return running<Splash>();
}

/// A fresh local kit for each test, and none left logged in for the next.
struct FreshKit {
    FreshKit() { kit::PluginKit::setInstance(nullptr); }
    ~FreshKit() { kit::PluginKit::setInstance(nullptr); }
};

kit::LocalFacebookService& localFacebook() {
    return dynamic_cast<kit::LocalPluginKit&>(kit::PluginKit::instance()).localFacebook();
}

}  // namespace

TEST(GrownUpsGate, AsksForAFourDigitNumberInWords) {
    const std::pair<int, const char*> cases[] = {
        {1000, "one thousand"},
        {1001, "one thousand and one"},
        {4012, "four thousand and twelve"},
        {5080, "five thousand and eighty"},
        {2100, "two thousand, one hundred"},
        {7345, "seven thousand, three hundred and forty-five"},
        {9919, "nine thousand, nine hundred and nineteen"},
        {6070, "six thousand and seventy"},
    };
    for (const auto& [number, words] : cases) EXPECT_EQ(GrownUpsGate::inWords(number), words) << number;
}

TEST(GrownUpsGate, TheRightNumberTypedOnTheKeysLetsAGrownUpIntoTheCorner) {
    GameHarness game;
    const int passesBefore = GrownUpsGate::passes();  // counted over the whole process
    Splash* menu = readyMenu(game);
    game.tap(kParentsX, kParentsY);
    GrownUpsGate* gate = GrownUpsGate::shown();
    ASSERT_NE(gate, nullptr);
    EXPECT_GE(gate->answer(), 1000);
    EXPECT_LE(gate->answer(), 9999);
    EXPECT_EQ(gate->questionLabel()->getString(), GrownUpsGate::inWords(gate->answer()));
    // The keys are large: at least 88 points a side on the design screen.
    for (int digit = 0; digit <= 9; ++digit) {
        const eng::Rect box = eng::FocusRing::screenBox(gate->key(digit));
        EXPECT_GE(box.size.width, 88.0f) << digit;
        EXPECT_GE(box.size.height, 88.0f) << digit;
    }
    // Asleep for its first second: a press then types nothing.
    EXPECT_FALSE(gate->keysAwake());
    testsupport::tapNode(game.platform(), gate->key(gate->answer() / 1000));
    EXPECT_EQ(gate->typed(), "");
    // The screen under the board hears nothing, neither the play button nor the back key's dialog.
    game.tap(528, 93);
    game.seconds(1.0);
    EXPECT_EQ(game.scene(), "Splash");
    EXPECT_TRUE(gate->keysAwake());

    // A slip rubbed out, then the number.
    const std::string answer = std::to_string(gate->answer());
    testsupport::tapNode(game.platform(), gate->key((answer[0] - '0' + 1) % 10));
    EXPECT_EQ(gate->typed().size(), 1u);
    testsupport::tapNode(game.platform(), gate->eraseKey());
    EXPECT_EQ(gate->typed(), "");
    for (char d : answer) testsupport::tapNode(game.platform(), gate->key(d - '0'));
    game.frames(1);
    EXPECT_EQ(GrownUpsGate::shown(), nullptr);
    EXPECT_EQ(GrownUpsGate::passes() - passesBefore, 1);
    ASSERT_NE(ParentsCorner::shown(), nullptr);
    EXPECT_FALSE(menu->menu()->isEnabled());
    game.back();
    EXPECT_EQ(ParentsCorner::shown(), nullptr);
    EXPECT_TRUE(menu->menu()->isEnabled());
    EXPECT_EQ(game.scene(), "Splash");
    EXPECT_EQ(AlertIndex, 0);  // the back key closed the corner and opened no exit dialog
}

TEST(GrownUpsGate, AWrongNumberTheBackKeyOrTheCloseKeyShutsItAndTheNextAsksAnew) {
    GameHarness game;
    const int passesBefore = GrownUpsGate::passes();  // counted over the whole process
    Splash* menu = readyMenu(game);
    struct Case {
        const char* how;
        bool wrong;  // counts as a wrong number (the next board sleeps longer)
        void (*shut)(GameHarness&, GrownUpsGate*);
    };
    const Case cases[] = {
        {"wrong number", true,
         [](GameHarness& g, GrownUpsGate* gate) { answerGate(g.platform(), gate->answer() == 1234 ? 4321 : 1234); }},
        {"back key", false, [](GameHarness& g, GrownUpsGate*) { g.back(); }},
        {"close key", false,
         [](GameHarness& g, GrownUpsGate* gate) { testsupport::tapNode(g.platform(), gate->closeKey()); }},
    };
    std::set<int> asked;
    float sleep = GrownUpsGate::kFirstWake;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        game.tap(kParentsX, kParentsY);
        GrownUpsGate* gate = GrownUpsGate::shown();
        ASSERT_NE(gate, nullptr);
        EXPECT_FLOAT_EQ(gate->wakeSeconds(), sleep);
        asked.insert(gate->answer());
        game.seconds(gate->wakeSeconds());
        c.shut(game, gate);
        game.frames(1);
        EXPECT_EQ(GrownUpsGate::shown(), nullptr);
        EXPECT_EQ(ParentsCorner::shown(), nullptr);
        EXPECT_EQ(GrownUpsGate::passes() - passesBefore, 0);
        EXPECT_EQ(game.scene(), "Splash");
        EXPECT_TRUE(menu->menu()->isEnabled());
        EXPECT_EQ(AlertIndex, 0);
        if (c.wrong) sleep *= 2;
    }
    EXPECT_EQ(asked.size(), 3u);
}

TEST(GrownUpsGate, WrongNumbersInARowMakeTheKeysSleepLongerUntilARightOneOrFiveQuietMinutes) {
    GameHarness game;
    Splash* menu = readyMenu(game);
    auto board = [&] {
        menu->askGrownUp([] {});
        return GrownUpsGate::shown();
    };
    const float expected[] = {1, 2, 4, 8, 16, 30, 30};
    for (float seconds : expected) {
        GrownUpsGate* gate = board();
        ASSERT_NE(gate, nullptr);
        EXPECT_FLOAT_EQ(gate->wakeSeconds(), seconds);
        game.seconds(seconds - 0.05);
        EXPECT_FALSE(gate->keysAwake());
        ASSERT_TRUE(answerGate(game.platform(), gate->answer() == 1111 ? 2222 : 1111));
    }
    ASSERT_TRUE(board());
    ASSERT_TRUE(answerGate(game.platform()));
    EXPECT_FLOAT_EQ(board()->wakeSeconds(), GrownUpsGate::kFirstWake);
    ASSERT_TRUE(answerGate(game.platform(), GrownUpsGate::shown()->answer() == 1111 ? 2222 : 1111));
    EXPECT_FLOAT_EQ(board()->wakeSeconds(), 2 * GrownUpsGate::kFirstWake);
    game.back();
    game.seconds(GrownUpsGate::kForgetSeconds);
    EXPECT_FLOAT_EQ(board()->wakeSeconds(), GrownUpsGate::kFirstWake);
}

// A child at the gate: taps on the keys and anywhere, swipes, several fingers, the back key and
// pauses, 100,000 of them, the board opened again by the grown-ups' button whenever it shut.
TEST(GrownUpsGate, OneHundredThousandRandomTapsSwipesAndBackKeysNeverGetThrough) {
    GameHarness game;
    const int passesBefore = GrownUpsGate::passes();  // counted over the whole process
    readyMenu(game);
    std::mt19937_64 rng(20);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    long boards = 0, digits = 0, fullNumbers = 0;
    for (int event = 0; event < 100000; ++event) {
        GrownUpsGate* gate = GrownUpsGate::shown();
        if (!gate) {
            ASSERT_EQ(game.scene(), "Splash");
            game.tap(kParentsX, kParentsY);
            ++boards;
            continue;
        }
        const std::size_t typedBefore = gate->typed().size();
        const int kind = pick(0, 99);
        if (kind < 55) {
            const int k = pick(0, 11);
            const eng::Node* key = k < 10 ? gate->key(k) : k == 10 ? gate->eraseKey() : gate->closeKey();
            const eng::Vec2 at = testsupport::centreOf(key);
            game.platform().touchDown(1, at + eng::Vec2(float(uniform(-30, 30)), float(uniform(-30, 30))));
            game.frames(pick(1, 3));
            game.platform().touchUp(1);
        } else if (kind < 70) {
            game.tap(float(uniform(-20, 1044)), float(uniform(-20, 788)));
        } else if (kind < 80) {
            float x = float(uniform(0, 1024)), y = float(uniform(0, 768));
            game.down(2, x, y);
            for (int step = pick(2, 6); step > 0; --step) {
                x += float(uniform(-150, 150));
                y += float(uniform(-60, 60));
                game.move(2, x, y);
                game.frames(1);
            }
            game.up(2);
        } else if (kind < 85) {
            for (int id = 3; id <= 5; ++id) game.down(id, float(uniform(480, 900)), float(uniform(150, 600)));
            game.frames(pick(1, 4));
            for (int id = 3; id <= 5; ++id) game.up(id);
        } else if (kind < 89) {
            game.back();
        } else {
            game.frames(pick(1, 40));
        }
        if (GrownUpsGate::shown() == gate && gate->typed().size() > typedBefore) ++digits;
        if (GrownUpsGate::shown() != gate && typedBefore == GrownUpsGate::kDigits - 1) ++fullNumbers;
        ASSERT_EQ(GrownUpsGate::passes() - passesBefore, 0) << "event " << event;
        ASSERT_EQ(ParentsCorner::shown(), nullptr) << "event " << event;
    }
    // It was a real hammering: thousands of boards, and the keys' waits held it to a few dozen
    // four-digit numbers in well over an hour of game time (the figures go to --gtest_output).
    RecordProperty("boards", int(boards));
    RecordProperty("digits", int(digits));
    RecordProperty("fourDigitNumbers", int(fullNumbers));
    RecordProperty("gameSeconds", int(eng::Director::getInstance()->getTotalTime()));
    EXPECT_GT(boards, 1000);
    EXPECT_GT(digits, 100);
    EXPECT_GT(fullNumbers, 20);
    EXPECT_GT(eng::Director::getInstance()->getTotalTime(), 3600.0);
    EXPECT_EQ(game.scene(), "Splash");
}

// --- every way out of the game ---

namespace {

struct OutsidePath {
    const char* name;
    void (*open)();           ///< shows the screen (null: a race)
    bool panel;               ///< the button lies in the selection screens' folding panel
    bool loggedIn;            ///< the login-or-share button shows Share
    float x, y;               ///< the button's design point
    const char* leftLine;     ///< the log line that shows the path left the game
    const char* leftTag;
};

const OutsidePath kPaths[] = {
    {"main menu more games", &ScreenManager::onSplash, false, false, 97, 80, "more apps: ", "java"},
    {"theme more games", &ScreenManager::onChooseTheme, true, false, 269, 49, "more apps: ", "java"},
    {"car more games", &ScreenManager::onChooseCar, true, false, 269, 49, "more apps: ", "java"},
    {"level more games", &ScreenManager::onLevelSelect, true, false, 269, 49, "more apps: ", "java"},
    {"theme login", &ScreenManager::onChooseTheme, false, false, 462, 49, "##FB local: login requested", "kit"},
    {"car share", &ScreenManager::onChooseCar, false, true, 462, 49, "##FB local: share dialog opened", "kit"},
    {"level invite", &ScreenManager::onLevelSelect, false, true, 562, 49, "##FB local: invitation requested", "kit"},
    {"car invite", &ScreenManager::onChooseCar, false, false, 562, 49, "##FB local: login requested", "kit"},
    {"race more games", nullptr, false, false, 365, 650, "more apps: ", "java"},
};

/// Shows the path's screen ready for a press (the panel or the race's menu slid out).
std::string showScreen(GameHarness& game, const OutsidePath& path) {
    stored::IsFirstScroll.set(ChooseTheme::kScrollHintLimit + 1);
    selectedTheme = 1;
    localFacebook().setLoggedIn(path.loggedIn);
    if (path.open) {
        path.open();
    } else {
        game.race(1, 1, 1);
    }
    game.settle();
    game.seconds(menutest::kLoadingOver);
    if (path.panel) game.tap(89, 49);
    if (!path.open) game.tap(185, 650);
    game.seconds(0.6);
    eng::clearLogLines();
    return game.scene();
}

}  // namespace

TEST(GrownUpsGate, EveryWayOutWaitsForAGrownUpThenWorksAndLinksAndSocialOffHidesIt) {
    FreshKit fresh;
    GameHarness game;
    installDesktopActivityStandIn(true);
    for (const auto& path : kPaths) {
        SCOPED_TRACE(path.name);
        stored::LinksSocialOff.set(false);
        const std::string scene = showScreen(game, path);
        game.tap(path.x, path.y);
        game.frames(2);
        ASSERT_NE(GrownUpsGate::shown(), nullptr);
        EXPECT_FALSE(eng::logContains(path.leftTag, path.leftLine));
        // A child's back key shuts the board and stays on the screen; nothing has left.
        game.back();
        game.frames(2);
        EXPECT_EQ(GrownUpsGate::shown(), nullptr);
        EXPECT_EQ(game.scene(), scene);
        EXPECT_FALSE(eng::logContains(path.leftTag, path.leftLine));
        // A grown-up's answer, and the path does what it always did.
        game.tap(path.x, path.y);
        game.frames(2);
        ASSERT_TRUE(answerGate(game.platform()));
        game.frames(2);
        EXPECT_TRUE(eng::logContains(path.leftTag, path.leftLine));
        EXPECT_EQ(game.scene(), scene);

        // With links and social off the button is not there and a press reaches nothing.
        stored::LinksSocialOff.set(true);
        showScreen(game, path);
        game.tap(path.x, path.y);
        game.frames(2);
        EXPECT_EQ(GrownUpsGate::shown(), nullptr);
        EXPECT_FALSE(eng::logContains(path.leftTag, path.leftLine));
        if (auto* screen = running<MenuScreen>()) {
            for (auto* button : {screen->moreGamesButton(), screen->facebookButton(), screen->inviteButton()})
                if (button) {
                    EXPECT_FALSE(button->isVisible());
                }
        }
    }
}

// --- the parents' corner ---

TEST(ParentsCorner, EachSwitchFlipsItsStoredSettingAndTheMainMenuFollowsAtOnce) {
    GameHarness game;
    Splash* menu = readyMenu(game);
    auto openCorner = [&] {
        game.tap(kParentsX, kParentsY);
        EXPECT_TRUE(answerGate(game.platform()));
        game.frames(1);
        return ParentsCorner::shown();
    };
    ParentsCorner* corner = openCorner();
    ASSERT_NE(corner, nullptr);
    using S = ParentsCorner::Switch;
    // What a first run shows: sound on, helping hand on, little driver off, links and social on.
    const std::pair<S, bool> firstRun[] = {{S::Sound, true}, {S::HelpingHand, true}, {S::LittleDriver, false},
                                           {S::LinksSocial, true}};
    for (const auto& [which, on] : firstRun) {
        SCOPED_TRACE(int(which));
        EXPECT_EQ(ParentsCorner::isOn(which), on);
        EXPECT_EQ(pictureOf(corner->switchButton(which)), on ? "switch_on.png" : "switch_off.png");
        testsupport::tapNode(game.platform(), corner->switchButton(which));
        game.frames(1);
        EXPECT_EQ(ParentsCorner::isOn(which), !on);
        EXPECT_EQ(pictureOf(corner->switchButton(which)), on ? "switch_off.png" : "switch_on.png");
    }
    EXPECT_FALSE(game.storedBool("isSound"));
    EXPECT_TRUE(game.storedBool("HelpingHandOff"));
    EXPECT_TRUE(game.storedBool("LittleDriver"));
    EXPECT_TRUE(game.storedBool("LinksSocialOff"));
    EXPECT_FALSE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying() &&
                 !eng::AudioEngine::getInstance()->isBackgroundMusicPaused());
    EXPECT_EQ(pictureOf(menu->soundButton()), "mute.png");
    EXPECT_FALSE(menu->moreGamesButton()->isVisible());

    // Closed by its key; the next visit shows what was stored, and flips back.
    testsupport::tapNode(game.platform(), corner->closeKey());
    game.frames(1);
    EXPECT_EQ(ParentsCorner::shown(), nullptr);
    corner = openCorner();
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(pictureOf(corner->switchButton(S::LinksSocial)), "switch_off.png");
    testsupport::tapNode(game.platform(), corner->switchButton(S::LinksSocial));
    testsupport::tapNode(game.platform(), corner->switchButton(S::Sound));
    game.frames(1);
    EXPECT_TRUE(menu->moreGamesButton()->isVisible());
    EXPECT_EQ(pictureOf(menu->soundButton()), "sound.png");
    EXPECT_TRUE(game.storedBool("isSound"));
}

TEST(ParentsCorner, LinksAndSocialOffHidesTheShareNoteWithItsButtonOnThemeSelection) {
    GameHarness game;
    stored::LinksSocialOff.set(true);
    stored::IsFirstScroll.set(ChooseTheme::kScrollHintLimit + 1);
    ScreenManager::onChooseTheme();
    game.settle();
    auto* theme = running<ChooseTheme>();
    ASSERT_NE(theme, nullptr);
    EXPECT_FALSE(theme->facebookButton()->isVisible());
    EXPECT_FALSE(theme->inviteButton()->isVisible());
    EXPECT_FALSE(theme->moreGamesButton()->isVisible());
    // The gamepad cannot reach them either.
    for (auto* node : eng::FocusRing::reachable())
        for (auto* hidden : {theme->facebookButton(), theme->inviteButton(), theme->moreGamesButton()})
            EXPECT_NE(node, hidden);
}

// --- no social network on the desktop ---

TEST(DesktopKit, LoginShareAndInviteFailWithTheirOwnMessagesAndPayNothing) {
    GameHarness game;
    installDesktopActivityStandIn(true);
    kit::PluginKit::setInstance(std::make_unique<kit::DesktopPluginKit>());
    auto& desktop = dynamic_cast<kit::DesktopPluginKit&>(kit::PluginKit::instance());
    stored::IsFirstScroll.set(ChooseTheme::kScrollHintLimit + 1);
    ScreenManager::onChooseTheme();
    game.settle();
    auto* theme = running<ChooseTheme>();
    ASSERT_NE(theme, nullptr);
    const int coins = coinBalance();
    eng::clearShownMessages();
    eng::clearLogLines();

    // Login and Invite behind the gate: the login fails, which the game only logs.
    for (float x : {462.0f, 562.0f}) {
        game.tap(x, 49);
        ASSERT_TRUE(answerGate(game.platform()));
        game.frames(2);
    }
    EXPECT_EQ(desktop.social().refused(), 2);
    EXPECT_FALSE(desktop.facebook().isLoggedIn());
    EXPECT_TRUE(eng::logContains("menus", std::string("##FB isLogin: 0, error: ") + kit::NoSocialNetwork::kNoNetwork));
    EXPECT_EQ(pictureOf(theme->facebookButton()), "BT_Login.png");
    for (const auto& box : eng::shownMessages()) EXPECT_NE(box.title, "Successfully Login");

    // A share and an invitation asked of the service fail too: the share's box, no coins.
    auto* link = social::SocialLink::find(theme);
    ASSERT_NE(link, nullptr);
    desktop.facebook().setListener(link);
    desktop.facebook().dialog(social::shareRecord());
    desktop.facebook().inviteFriends(social::kAppLinkUrl, social::kPreviewImageUrl);
    game.frames(2);
    ASSERT_EQ(eng::shownMessages().size(), 1u);
    EXPECT_EQ(eng::shownMessages()[0].title, "share failed");
    EXPECT_EQ(eng::shownMessages()[0].text, kit::NoSocialNetwork::kNoNetwork);
    EXPECT_TRUE(eng::logContains("menus", "##FB on invite friends error="));
    EXPECT_EQ(theme->alerts().popping(), 0);
    EXPECT_EQ(coinBalance(), coins);
    kit::PluginKit::setInstance(nullptr);
}
