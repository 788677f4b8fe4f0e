// What the Facebook buttons of theme, car and level selection do once a grown-up has passed the
// gate, played through the game with the local kit (a stand-in that logs in and posts): the
// network check, login, the share dialog's three endings, invitations, answers for a screen that
// has gone, and no secret in the log or on the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "app/ScreenManager.h"
#include "core/DesktopActivity.h"
#include "core/GameState.h"
#include "kit/LocalPluginKit.h"
#include "menus/Social.h"

using menutest::pictureOf;
using menutest::running;
using testsupport::GameHarness;

namespace {

using Outcome = kit::LocalFacebookService::ShareOutcome;
using Messages = std::vector<std::pair<std::string, std::string>>;  // title, text

// The name must equal what the harness reports as the current scene, because open() compares the
// two after the switch.
struct Screen {
    const char* name;
    void (*open)();
};
// Tests pick entries by index (0 theme, 1 car, 2 level), so reordering the table changes which
// screen they play on.
const Screen kScreens[] = {{"ChooseTheme", &ScreenManager::onChooseTheme},
                           {"ChooseCar", &ScreenManager::onChooseCar},
                           {"ChooseLevel", &ScreenManager::onLevelSelect}};

// Flattens the boxes into title and text pairs in the order shown, so one EXPECT_EQ checks number,
// order and wording together.
Messages shown() {
    Messages out;
    for (const auto& m : eng::shownMessages()) out.emplace_back(m.title, m.text);
    return out;
}

// Counts lines, not occurrences: a line holding the needle twice still counts once.
int linesContaining(const std::string& needle) {
    const auto& lines = eng::logLines();
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const eng::LogLine& l) { return l.text.find(needle) != std::string::npos; }));
}

class SocialTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so the network answer is set once the game
    // exists, and again for each test. The offline test relies on this when it switches the answer
    // to false.
    SocialTest() { installDesktopActivityStandIn(true); }

    // The cast is to a reference, so an instance of another kit type throws std::bad_cast instead
    // of yielding null.
    kit::LocalPluginKit& kit() { return dynamic_cast<kit::LocalPluginKit&>(kit::PluginKit::instance()); }
    kit::LocalFacebookService& fb() { return kit().localFacebook(); }
    /// The screen's Facebook link, as its buttons reach it once a grown-up has passed the gate
    /// (GrownUpsGateTest plays the gate in front of it).
    static social::SocialLink* link(MenuScreen* screen) {
        // Looked up on each call, as the link belongs to the screen passed in. EXPECT is used
        // because a fatal ASSERT cannot stand in a function that returns a value.
        social::SocialLink* found = social::SocialLink::find(screen);
        EXPECT_NE(found, nullptr);
        return found;
    }

    /// Shows a selection screen and forgets what its way there logged or showed.
    MenuScreen* open(const Screen& screen) {
        // The order matters: settling lets the slide finish before the screen is looked up, and
        // the clearing comes last so that tests can compare whole message lists and log contents
        // without leftovers from the way there.
        screen.open();
        game.settle();
        MenuScreen* s = running<MenuScreen>();
        EXPECT_EQ(game.scene(), screen.name);
        eng::clearShownMessages();
        eng::clearLogLines();
        game.clearHeard();
        return s;
    }

    /// A fresh local kit for each test (and none left logged in for the next).
    struct FreshKit {
        // Declared before the game, so the instance is reset before the harness is built and, as
        // members are destroyed in reverse, again after the harness has gone.
        FreshKit() { kit::PluginKit::setInstance(nullptr); }
        ~FreshKit() { kit::PluginKit::setInstance(nullptr); }
    } fresh;
    GameHarness game;
};

TEST_F(SocialTest, OfflineEitherButtonShowsTheConnectionBoxAndNothingReachesTheKit) {
    // The screen is opened while the network still answers yes; the connection is taken away
    // afterwards, so the press itself has to notice it.
    MenuScreen* screen = open(kScreens[0]);
    installDesktopActivityStandIn(false);
    const int coins = coinBalance();
    // Four passes on one screen: each button, logged out and logged in. Being logged in must not
    // bypass the network check.
    for (bool loggedIn : {false, true}) {
        for (bool share : {true, false}) {
            SCOPED_TRACE(testing::Message() << (share ? "share" : "invite") << (loggedIn ? " logged in" : ""));
            fb().setLoggedIn(loggedIn);
            eng::clearShownMessages();
            game.clearHeard();
            if (share)
                link(screen)->onDialogLink();
            else
                link(screen)->onInviteFriends();
            // Checked before any frame runs, since a frame would deliver a waiting answer and hide
            // that the kit had been asked.
            EXPECT_EQ(fb().pendingAnswers(), 0u);
            game.frames(3);
            // Whole lists are compared, so a second box or another sound fails too; that is why
            // both records are cleared in each pass.
            EXPECT_EQ(shown(), (Messages{{"Please check internet connection", ""}}));
            EXPECT_EQ(game.effectsHeard(), std::vector<std::string>{MenuScreen::kClickSound});
            EXPECT_EQ(fb().isLoggedIn(), loggedIn);
        }
    }
    // These totals cover all four passes together.
    EXPECT_TRUE(fb().posts().empty());
    EXPECT_TRUE(fb().invitations().empty());
    EXPECT_EQ(coinBalance(), coins);
}

TEST_F(SocialTest, EitherButtonLogsInOnEveryScreenAndTheShareButtonSwitchesAtOnce) {
    for (const auto& where : kScreens) {
        for (bool share : {true, false}) {
            SCOPED_TRACE(testing::Message() << where.name << (share ? " share button" : " invite button"));
            // The kit lives through all six passes and the previous one left it logged in. Logging
            // out has to come before the screen opens, because the button is expected to start
            // with the login picture.
            fb().setLoggedIn(false);
            MenuScreen* screen = open(where);
            ASSERT_NE(screen, nullptr);
            auto* button = screen->facebookButton();
            EXPECT_EQ(pictureOf(button), "BT_Login.png");
            const int coins = coinBalance();
            if (share)
                link(screen)->onDialogLink();
            else
                link(screen)->onInviteFriends();
            EXPECT_TRUE(eng::shownMessages().empty());  // the answer comes with the next frame
            game.frames(1);
            EXPECT_TRUE(fb().isLoggedIn());
            EXPECT_EQ(shown(), (Messages{{"Successfully Login", ""}}));
            // The same button pointer is asked again, which shows that the picture changes on the
            // open screen, for the normal and the pressed state alike.
            EXPECT_EQ(pictureOf(button), "BT_Share.png");
            EXPECT_EQ(pictureOf(button->getSelectedImage()), "BT_Share.png");
            EXPECT_TRUE(eng::logContains("menus", "##FB isLogin: 1, error: logged in"));
            // The extra line is expected on the theme screen's share button alone. It does not
            // contain the next line's needle, as other words stand between the prefix and the
            // method name, so the two checks stay independent.
            const bool tryLine = share && std::string(where.name) == "ChooseTheme";
            EXPECT_EQ(eng::logContains("menus", "##FB Try To Login onDialogLink"), tryLine);
            EXPECT_EQ(eng::logContains("menus", "##FB onDialogLink"), share);
            // The permissions are checked one frame after the login answer, two frames after the
            // press.
            game.frames(1);
            EXPECT_EQ(fb().granted(), (std::set<std::string>{"publish_actions", "user_friends"}));
            // A login is only a login: no post, no invitation, no coins.
            EXPECT_TRUE(fb().posts().empty());
            EXPECT_TRUE(fb().invitations().empty());
            EXPECT_EQ(coinBalance(), coins);
        }
    }
}

TEST_F(SocialTest, AFailedLoginOnlyLogs) {
    fb().setLoginFails(true);
    MenuScreen* screen = open(kScreens[1]);
    link(screen)->onDialogLink();
    // A successful login answers within one frame, so three leave room for a late box to show up.
    game.frames(3);
    EXPECT_TRUE(eng::shownMessages().empty());
    EXPECT_TRUE(eng::logContains("menus", "##FB isLogin: 0, error: the login was refused"));
    EXPECT_EQ(pictureOf(screen->facebookButton()), "BT_Login.png");
    EXPECT_TRUE(fb().granted().empty());
}

TEST_F(SocialTest, OnlyAPostedShareEarnsThirtyCoinsThroughTheScreensRewardAlert) {
    // The coins also serve as the flag for a posted share: non-zero expects one reward alert and
    // one new post, zero expects neither.
    struct Case {
        Outcome outcome;
        Messages messages;
        int coins;
    };
    const Case cases[] = {
        {Outcome::Posted, {}, 30},
        {Outcome::Cancelled, {{"Share cancelled", ""}}, 0},
        {Outcome::Failed, {{"share failed", "the page is gone"}}, 0},
    };
    fb().setLoggedIn(true);
    for (const auto& where : kScreens) {
        MenuScreen* screen = open(where);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << where.name << " outcome " << int(c.outcome));
            // The reason is handed over with each outcome but belongs in the box of a failed share
            // alone; the other two rows prove it stays out.
            fb().setShareOutcome(c.outcome, "the page is gone");
            eng::clearShownMessages();
            const int before = coinBalance();
            const std::size_t posts = fb().posts().size();
            link(screen)->onDialogLink();
            game.frames(1);
            EXPECT_EQ(shown(), c.messages);
            EXPECT_EQ(coinBalance(), before + c.coins);
            EXPECT_EQ(screen->alerts().popping(), c.coins ? 1 : 0);
            EXPECT_EQ(fb().posts().size(), posts + (c.coins ? 1 : 0));
            // Without this wait the reward alert of the posted case would still be counted as
            // popping in the cancelled one.
            game.seconds(3.0);  // the alert has gone again
        }
    }
    ASSERT_FALSE(fb().posts().empty());
    // The first record comes from the theme screen, the first one visited.
    const kit::ShareRecord& post = fb().posts().front();
    EXPECT_EQ(post.kind, kit::ShareRecord::Kind::Link);
    EXPECT_EQ(post.link, social::kStorePageUrl);
    EXPECT_EQ(post.title, "Wumple Critterdrive by Tarnholm Studio");
    EXPECT_EQ(post.text, "Let's have a some fun with Critterdrive Special for Kids");
    EXPECT_EQ(post.image, social::kPreviewImageUrl);
}

TEST_F(SocialTest, SharesAndInvitationsOnAFullPurseKeepTheBalanceAtTheLargestInt) {
    constexpr int kMax = std::numeric_limits<int>::max();
    fb().setLoggedIn(true);
    fb().setShareOutcome(Outcome::Posted, "");
    MenuScreen* screen = open(kScreens[2]);
    // Ten below the limit, a reward of 30 would overflow by 20, so the sum has to be capped. The
    // invitation below then starts exactly at the limit.
    stored::PhoneCoinValue.set(kMax - 10);
    link(screen)->onDialogLink();
    game.frames(1);
    EXPECT_EQ(coinBalance(), kMax);
    game.seconds(3.0);
    link(screen)->onInviteFriends();
    game.frames(2);
    EXPECT_EQ(fb().invitations().size(), 1u);
    EXPECT_EQ(coinBalance(), kMax);
}

TEST_F(SocialTest, EachInvitationSentEarnsThirtyCoinsAndAFailedOneNothing) {
    MenuScreen* screen = open(kScreens[2]);
    const int start = coinBalance();
    // Logged out, the first press only logs in; the button must be pressed again to invite.
    for (int press = 0; press < 3; ++press) {
        // Three presses give one login and two invitations, hence 2 x 30 = 60 coins. Two frames
        // per press let each answer arrive before the next press.
        link(screen)->onInviteFriends();
        game.frames(2);
    }
    EXPECT_EQ(fb().invitations(), (std::vector<std::string>{social::kAppLinkUrl, social::kAppLinkUrl}));
    EXPECT_EQ(coinBalance(), start + 60);
    EXPECT_EQ(linesContaining("on invite friends ok= '3 friends invited'"), 2);

    fb().setInviteFails(true, "nobody to invite");
    link(screen)->onInviteFriends();
    game.frames(1);
    EXPECT_EQ(coinBalance(), start + 60);
    EXPECT_TRUE(eng::logContains("menus", "on invite friends error= 'nobody to invite'"));
    // Nothing was cleared since the screen opened, so the single box is the one from the first
    // press; neither sent nor failed invitations add any.
    EXPECT_TRUE(eng::shownMessages().size() == 1u);  // only the login's box
}

TEST_F(SocialTest, AnAnswerForAScreenThatHasGoneIsDropped) {
    // The car screen takes over as listener; the main menu does not listen at all.
    struct Case {
        void (*leave)();
        bool nextListens;
    };
    const Case cases[] = {{&ScreenManager::onChooseCar, true}, {&ScreenManager::onSplash, false}};
    fb().setLoggedIn(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nextListens ? "to car selection" : "to the main menu");
        MenuScreen* theme = open(kScreens[0]);
        const int coins = coinBalance();
        const std::size_t posts = fb().posts().size(), invitations = fb().invitations().size();
        // No frame runs between the two requests and the change of screen, so both answers are
        // still outstanding when the theme screen is left.
        link(theme)->onDialogLink();
        link(theme)->onInviteFriends();
        c.leave();
        game.settle();
        game.frames(2);
        // Heard answers would have added 30 coins for the post and 30 for the invitation.
        EXPECT_EQ(coinBalance(), coins);
        EXPECT_TRUE(eng::shownMessages().empty());
        // The kit still did what was asked; only the answers went unheard.
        EXPECT_EQ(fb().posts().size(), posts + 1);
        EXPECT_EQ(fb().invitations().size(), invitations + 1);
        MenuScreen* next = running<MenuScreen>();
        ASSERT_NE(next, nullptr);
        // The listener must be the new screen's own link or null; a pointer left to the old screen
        // would dangle.
        EXPECT_EQ(kit().facebook().getListener(), c.nextListens ? social::SocialLink::find(next) : nullptr);
    }
}

TEST_F(SocialTest, NoTokenOrKeyReachesTheLogOrTheScreen) {
    const std::string session = "EAAsessiontoken1234567890";
    const auto settings = kit::buildKitSettings();
    fb().setSessionToken(session);
    MenuScreen* screen = open(kScreens[0]);
    link(screen)->onDialogLink();
    game.frames(2);
    ASSERT_TRUE(fb().isLoggedIn());
    // The failure text carries all three secrets on purpose, so that both the box and the log have
    // something to redact.
    fb().setShareOutcome(Outcome::Failed, "token " + session + " rejected for app " + settings.appToken + "/" +
                                              settings.appKey);
    fb().setInviteFails(true, "session " + session + " expired");
    link(screen)->onDialogLink();
    link(screen)->onInviteFriends();
    game.frames(2);

    // The login's box and the failed share's; the failed invitation is only logged.
    ASSERT_EQ(eng::shownMessages().size(), 2u);
    EXPECT_EQ(eng::shownMessages().back().title, "share failed");
    EXPECT_EQ(eng::shownMessages().back().text, "token [redacted] rejected for app [redacted]/[redacted]");
    std::vector<std::string> everything;
    for (const auto& line : eng::logLines()) everything.push_back(line.text);
    for (const auto& box : eng::shownMessages()) everything.push_back(box.title + " " + box.text);
    for (const auto& text : everything)
        for (const std::string& secret : {session, settings.appToken, settings.appKey})
            EXPECT_EQ(text.find(secret), std::string::npos) << text;
    // Shows that the failure did reach the log, so the search above had a redacted line to
    // examine.
    EXPECT_TRUE(eng::logContains("menus", "##FB onSharedFailed:token [redacted]"));
}

}  // namespace
