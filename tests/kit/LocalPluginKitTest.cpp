// The local plug-in kit: answers only at pump() and only to the listener that asked, the desktop
// outcomes of each request, and the redaction of secrets from the kit's messages.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "kit/LocalPluginKit.h"

namespace {

/// Writes every call-back it receives as one line.
struct RecordingListener : kit::FacebookListener, kit::ChartboostListener {
    std::vector<std::string> calls;
    // This is the answer the listener gives to "should display". Set to false, it lets a test stop
    // a show after the question and before the display.
    bool allowDisplay = true;

    void onLogin(bool ok, const std::string& m) override { calls.push_back("login " + flag(ok) + " " + m); }
    void onSharedSuccess(const std::string& m) override { calls.push_back("shared " + m); }
    void onSharedFailed(const std::string& m) override { calls.push_back("share failed " + m); }
    void onSharedCancel() override { calls.push_back("share cancelled"); }
    void onInviteFriendsResult(bool ok, const std::string& m) override { calls.push_back("invite " + flag(ok) + " " + m); }
    // The message is dropped here, so tests compare just the outcome: two granted requests give
    // two identical "permission ok" lines whatever was asked for.
    void onPermission(bool ok, const std::string&) override { calls.push_back("permission " + flag(ok)); }

    // The question is recorded before the answer is returned, so a refused show still leaves its
    // "should display" line for the test to see.
    bool onChartboostShouldDisplay(const std::string& l) override {
        calls.push_back("should display " + l);
        return allowDisplay;
    }
    void onChartboostDisplay(const std::string& l) override { calls.push_back("display " + l); }
    void onChartboostCached(const std::string& l) override { calls.push_back("cached " + l); }
    void onChartboostDismiss(const std::string& l) override { calls.push_back("dismiss " + l); }
    void onChartboostClose(const std::string& l) override { calls.push_back("close " + l); }
    void onChartboostFailedToLoad(const std::string& l, unsigned e) override {
        calls.push_back("failed " + l + " " + std::to_string(e));
    }

    static std::string flag(bool ok) { return ok ? "ok" : "error"; }
};

// One listener serves both services, so social and interstitial call-backs land in a single list
// and their relative order can be checked.
class LocalKitTest : public ::testing::Test {
protected:
    // The log is recorded but not echoed, and emptied first, because it lives outside the fixture
    // and a line left by an earlier test could satisfy logContains(). The listener is attached
    // after both services have started, so the tests begin with a started kit and one known
    // listener.
    LocalKitTest() {
        eng::setLogEcho(false);
        eng::setLogRecording(true);
        eng::clearLogLines();
        kit.init(kit::buildKitSettings());
        kit.facebook().init();
        kit.chartboost().init();
        kit.facebook().setListener(&listener);
        kit.chartboost().setListener(&listener);
    }
    kit::LocalFacebookService& fb() { return kit.localFacebook(); }
    kit::LocalChartboostService& cb() { return kit.localChartboost(); }
    /// The call-backs of one pump.
    std::vector<std::string> pump() {
        // Clearing first limits the result to what this pump delivers. It also discards anything
        // recorded since the last pump, so a test that wants to prove that nothing arrived early
        // has to read listener.calls before calling this.
        listener.calls.clear();
        kit.pump();
        return listener.calls;
    }

    kit::LocalPluginKit kit;
    RecordingListener listener;
};

using Calls = std::vector<std::string>;

TEST_F(LocalKitTest, AnswersWaitForThePumpAndWhatAnAnswerAsksForWaitsForTheNextOne) {
    fb().login();
    // Read directly and not through pump(), which would clear the evidence. Both the call-back and
    // the logged-in state must still be untouched right after the request.
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_FALSE(fb().isLoggedIn());
    EXPECT_EQ(pump(), Calls{"login ok logged in"});
    EXPECT_TRUE(fb().isLoggedIn());

    cb().cache("Default");
    EXPECT_FALSE(cb().hasInterstitial("Default"));
    EXPECT_EQ(pump(), Calls{"cached Default"});
    ASSERT_TRUE(cb().hasInterstitial("Default"));
    cb().show("Default");
    // The question and the display belong to the same pump: a listener that agrees sees the
    // interstitial at once, while the close is a follow-up request and is left for the next pump.
    EXPECT_EQ(pump(), (Calls{"should display Default", "display Default"}));
    // A display uses up the cached interstitial, so another show at this location needs a new
    // cache() first.
    EXPECT_FALSE(cb().hasInterstitial("Default"));
    EXPECT_EQ(cb().displays(), 1);
    EXPECT_TRUE(eng::logContains("kit", "interstitial displayed at \"Default\""));
    // The display's own close comes one pump later, and then nothing is left.
    EXPECT_EQ(pump(), (Calls{"dismiss Default", "close Default"}));
    EXPECT_EQ(pump(), Calls{});
}

TEST_F(LocalKitTest, AnAnswerGoesOnlyToTheListenerThatAskedButTheServiceStateStillChanges) {
    RecordingListener next;
    fb().login();
    cb().cache("Default");
    // Both listeners change while the answers are still pending: the social service gets a
    // successor, the interstitial service gets none. Neither the old nor the new listener may hear
    // anything at the next pump.
    fb().setListener(&next);
    kit.chartboost().removeListener(&listener);
    EXPECT_EQ(pump(), Calls{});
    EXPECT_TRUE(next.calls.empty());
    // The requests themselves were carried out. A screen that takes over later finds the user
    // logged in and the interstitial cached, though no one was told.
    EXPECT_TRUE(fb().isLoggedIn());
    EXPECT_TRUE(cb().hasInterstitial("Default"));

    // Re-registering after a change is a new claim, even for the same listener object.
    fb().dialog({kit::ShareRecord::Kind::Link, "https://store/page", "t", "x", "https://img"});
    // The dialog was asked for while "next" was registered. Putting the first listener back must
    // not hand it that answer, and "next" has lost its claim by being replaced, so the pump is
    // silent for both.
    fb().setListener(&listener);
    EXPECT_EQ(pump(), Calls{});
    EXPECT_TRUE(next.calls.empty());

    // Removing someone who is not the listener leaves the listener in place.
    fb().removeListener(&next);
    EXPECT_EQ(kit.facebook().getListener(), &listener);
}

// Each row sets the desktop outcome, opens one dialog and compares the single line that comes
// back, along with the number of posts the service has recorded.
TEST_F(LocalKitTest, ShareDialogEndsAsTheDesktopSettingSays) {
    using Outcome = kit::LocalFacebookService::ShareOutcome;
    const kit::ShareRecord post{kit::ShareRecord::Kind::Link, "https://store/page", "Title", "Text", "https://img"};
    struct Case {
        Outcome outcome;
        kit::ShareRecord record;
        std::string answer;
        std::size_t posts;
    };
    // In the last two rows the setting is Posted, so their failure can come from the record alone.
    // The reason text handed to setShareOutcome() must then give way to the service's own message.
    const Case cases[] = {
        {Outcome::Posted, post, "shared posted", 1},
        {Outcome::Cancelled, post, "share cancelled", 0},
        {Outcome::Failed, post, "share failed the server said no", 0},
        // A record with nothing to point at fails whatever the setting.
        {Outcome::Posted, {kit::ShareRecord::Kind::Link, "", "Title", "Text", "https://img"},
         "share failed the post has nothing to share", 0},
        {Outcome::Posted, {kit::ShareRecord::Kind::Photo, "https://store/page", "T", "X", ""},
         "share failed the post has nothing to share", 0},
    };
    for (const auto& c : cases) {
        // A new kit per row keeps the post count independent: with a shared one, the post of the
        // first row would still be counted in the rows that expect 0.
        kit::LocalPluginKit fresh;
        fresh.localFacebook().init();
        fresh.facebook().setListener(&listener);
        // The reason is passed in every row but must show up in the Failed one only; the posted
        // and cancelled answers ignore it.
        fresh.localFacebook().setShareOutcome(c.outcome, "the server said no");
        fresh.facebook().dialog(c.record);
        // The listener outlives the kits of the loop, so the line of the previous row has to go
        // before this row's pump.
        listener.calls.clear();
        fresh.pump();
        EXPECT_EQ(listener.calls, Calls{c.answer});
        EXPECT_EQ(fresh.localFacebook().posts().size(), c.posts);
    }
}

TEST_F(LocalKitTest, LoginInvitationsAndPermissionsNeedAStartedServiceAndALoggedInUser) {
    // Both requests are made before any login. They are still answered, each with its own error
    // and in the order they were made.
    fb().inviteFriends("https://fb.me/app", "https://img");
    fb().requestPublishPermissions({"publish_actions"});
    EXPECT_EQ(pump(), (Calls{"invite error not logged in", "permission error"}));

    fb().setLoginFails(true);
    fb().login();
    EXPECT_EQ(pump(), Calls{"login error the login was refused"});
    EXPECT_FALSE(fb().isLoggedIn());

    fb().setLoginFails(false);
    fb().login();
    // The logged-in state changes at the pump and not at login(), so this one has to run before
    // the requests that need a user.
    pump();
    fb().inviteFriends("https://fb.me/app", "https://img");
    fb().requestPublishPermissions({"publish_actions"});
    fb().requestReadPermissions({"user_friends"});
    EXPECT_EQ(pump(), (Calls{"invite ok 3 friends invited", "permission ok", "permission ok"}));
    // Two invitations have been sent by now but one link is listed: the one refused before the
    // login left no record.
    EXPECT_EQ(fb().invitations(), std::vector<std::string>{"https://fb.me/app"});
    // Read and publish permissions are collected in the same set, so the second request adds to
    // the first and does not replace it.
    EXPECT_EQ(fb().granted(), (std::set<std::string>{"publish_actions", "user_friends"}));

    fb().setInviteFails(true, "nobody there");
    fb().inviteFriends("https://fb.me/app", "https://img");
    EXPECT_EQ(pump(), Calls{"invite error nobody there"});

    // Neither this kit nor its services are initialised. Requests to it must still end in an
    // answer at the pump, so that a caller waiting for one is not left hanging.
    kit::LocalPluginKit unstarted;
    unstarted.facebook().setListener(&listener);
    unstarted.chartboost().setListener(&listener);
    unstarted.facebook().login();
    unstarted.chartboost().cache("Default");
    listener.calls.clear();
    unstarted.pump();
    EXPECT_EQ(listener.calls, (Calls{"login error the social service is not started",
                                     "failed Default " + std::to_string(kit::LocalChartboostService::kNotStarted)}));
}

TEST_F(LocalKitTest, InterstitialFailuresAndRefusalsLeaveNothingDisplayed) {
    // Nothing has been cached, so the show fails without asking the listener: there is no "should
    // display" line before the failure.
    cb().show("Default");
    EXPECT_EQ(pump(), Calls{"failed Default " + std::to_string(kit::LocalChartboostService::kNoAdFound)});

    cb().setLoadError(3);
    cb().cache("Default");
    // Two requests for the same location are not merged. Each gets its own failure, with the
    // number set by setLoadError().
    cb().cache("Default");
    EXPECT_EQ(pump(), (Calls{"failed Default 3", "failed Default 3"}));
    EXPECT_FALSE(cb().hasInterstitial("Default"));

    // Zero switches the load error off again, so the next cache() succeeds.
    cb().setLoadError(0);
    cb().cache("Default");
    pump();
    listener.allowDisplay = false;
    cb().show("Default");
    EXPECT_EQ(pump(), Calls{"should display Default"});
    // A refusal does not use up the interstitial. The next show below relies on it still being
    // there, with no second cache().
    EXPECT_TRUE(cb().hasInterstitial("Default"));

    // A show whose asker has gone is not displayed over whoever came next.
    listener.allowDisplay = true;
    cb().show("Default");
    // The listener goes between the show and its pump. Not even the question is asked, although
    // allowDisplay is true again, and the interstitial stays cached for later.
    kit.chartboost().removeListener(&listener);
    EXPECT_EQ(pump(), Calls{});
    EXPECT_TRUE(cb().hasInterstitial("Default"));
    // The count covers the whole test: the show with nothing cached, the refused one and the
    // orphaned one have all displayed nothing.
    EXPECT_EQ(cb().displays(), 0);
}

// Adjacent occurrences are replaced one by one, so SECRETSECRET becomes two markers and not one.
TEST(KitRedaction, EveryOccurrenceOfEverySecretIsReplaced) {
    EXPECT_EQ(kit::redactAll("a SECRET and SECRETSECRET, key", {"SECRET", "", "key"}),
              "a [redacted] and [redacted][redacted], [redacted]");
    // A secret that occurs in the replacement text itself does not loop.
    EXPECT_EQ(kit::redactAll("red", {"red"}), "[redacted]");
    EXPECT_EQ(kit::redactAll("nothing here", {}), "nothing here");
}

TEST(KitRedaction, TheKitRedactsItsBuildSecretsAndTheSessionToken) {
    // The kit's own init() is not called here. The settings read further down for comparison must
    // be covered by redact() all the same.
    kit::LocalPluginKit kit;
    kit.localFacebook().init();
    kit.localFacebook().setSessionToken("EAAsession42");
    kit.facebook().login();
    kit.pump();
    const auto settings = kit::buildKitSettings();
    // The text holds two build settings and the token of the logged-in session. The words around
    // them are there to show that redaction replaces the value and leaves the rest: "user
    // EAAsession42" has to become "user [redacted]".
    const std::string text = kit.redact("token " + settings.appToken + " key " + settings.appKey + " user EAAsession42");
    EXPECT_EQ(text.find(settings.appToken), std::string::npos) << text;
    EXPECT_EQ(text.find(settings.appKey), std::string::npos) << text;
    EXPECT_EQ(text.find("EAAsession42"), std::string::npos) << text;
    EXPECT_NE(text.find("user [redacted]"), std::string::npos) << text;
}

}  // namespace
