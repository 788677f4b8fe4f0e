// AdmobHelper over the stand-in bridge: the exact lookups it makes, and the desktop activity.
#include <gtest/gtest.h>

#include "JavaCallPrint.h"
#include "core/AdmobHelper.h"
#include "core/DesktopActivity.h"
#include "engine/base/Log.h"
#include "engine/java/StandInJavaBridge.h"

namespace {
using eng::JavaCall;
using eng::StandInJavaBridge;

// Runs AdmobHelper against a recording StandInJavaBridge and judges it by the calls the bridge
// received or by the lines logged under "java". SetUp hands a new bridge to the process-wide
// eng::JavaBridge instance and keeps a plain pointer to it, through which the tests register host
// methods and read calls back. TearDown uses the same pointer to check that each method lookup was
// released, then clears the instance. AppActivityClassName is a global, so it is set before and
// after each test.
class AdmobHelperStandInTest : public testing::Test {
protected:
    void SetUp() override {
        eng::setLogEcho(false);
        eng::setLogRecording(true);
        eng::clearLogLines();
        AppActivityClassName = "com/tarnholm/wumple/AppActivity";
        auto fresh = std::make_unique<StandInJavaBridge>();
        fresh->setRecording(true);
        // The pointer has to be taken before the move, which leaves `fresh` empty.
        bridge = fresh.get();
        eng::JavaBridge::setInstance(std::move(fresh));
    }
    void TearDown() override {
        // Must come before setInstance(nullptr), because the instance owns the bridge this pointer
        // refers to.
        EXPECT_EQ(bridge->heldMethodInfos(), 0) << "a lookup was not released";
        eng::JavaBridge::setInstance(nullptr);
        AppActivityClassName = "com/tarnholm/wumple/AppActivity";
    }
    // Not owned. A test that swaps the instance has to point this at the new bridge, since
    // TearDown reads it.
    StandInJavaBridge* bridge = nullptr;
};

// The class name is changed first to show that the helper uses the current AppActivityClassName
// for the four activity calls, while isConnected is still looked up on its fixed Connectivity
// class.
TEST_F(AdmobHelperStandInTest, CallsTheActivityMethodsWithTheirSignatures) {
    AppActivityClassName = "org/example/OtherActivity";
    const std::string activity = AppActivityClassName;
    for (const char* name : {"loadAdmob", "showAd", "hideAd"}) bridge->addVoidMethod(activity, name, [] {});
    bridge->addStringMethod(activity, "showMoreApps", [](const std::string&) {});
    bool connected = true;
    // Captures by reference, so changing `connected` later changes the answer without registering
    // the method again.
    bridge->addBooleanMethod("com/tarnholm/wumple/Connectivity", "isConnected", [&] { return connected; });

    AdmobHelper::loadAdmob();
    AdmobHelper::showAd();
    AdmobHelper::hideAd();
    AdmobHelper::showMoreApps("https://example.org/apps");
    EXPECT_TRUE(AdmobHelper::isInternetConnected());
    connected = false;
    EXPECT_FALSE(AdmobHelper::isInternetConnected());

    // Compared in call order. The two equal isConnected entries show that each question reaches
    // the host and no earlier answer is reused. In the signatures V is a void result and Z a
    // boolean.
    const std::vector<JavaCall> expected{
        {activity, "loadAdmob", "()V", std::nullopt},
        {activity, "showAd", "()V", std::nullopt},
        {activity, "hideAd", "()V", std::nullopt},
        {activity, "showMoreApps", "(Ljava/lang/String;)V", "https://example.org/apps"},
        {"com/tarnholm/wumple/Connectivity", "isConnected", "()Z", std::nullopt},
        {"com/tarnholm/wumple/Connectivity", "isConnected", "()Z", std::nullopt},
    };
    EXPECT_EQ(bridge->calls(), expected);
}

// Nothing is registered here, so each lookup fails: no call is recorded, and connectivity falls
// back to false.
TEST_F(AdmobHelperStandInTest, DoesNothingWhenTheHostLacksTheMethods) {
    AdmobHelper::loadAdmob();
    AdmobHelper::showAd();
    AdmobHelper::hideAd();
    AdmobHelper::showMoreApps("https://example.org");
    EXPECT_FALSE(AdmobHelper::isInternetConnected());
    EXPECT_TRUE(bridge->calls().empty());
    EXPECT_TRUE(eng::logContains("java", "not found: com/tarnholm/wumple/AppActivity.showMoreApps"));
    EXPECT_TRUE(eng::logContains("java", "not found: com/tarnholm/wumple/Connectivity.isConnected"));
    // rfind with position 0 is a prefix test, so a log line of another kind fails here.
    for (const auto& line : eng::logLines()) EXPECT_EQ(line.text.rfind("not found: ", 0), 0u) << line.text;
}

TEST_F(AdmobHelperStandInTest, DesktopActivityShowsBannerLogsAddressAndAnswersConnectivity) {
    installDesktopActivityStandIn(true);
    EXPECT_FALSE(desktopBannerShown());
    AdmobHelper::loadAdmob();
    AdmobHelper::showAd();
    EXPECT_TRUE(desktopBannerShown());
    AdmobHelper::hideAd();
    EXPECT_FALSE(desktopBannerShown());
    // Shows the banner again so that the second install below has something to reset.
    AdmobHelper::showAd();
    // The escapes are the two UTF-8 bytes of one letter, which must reach the log unchanged.
    AdmobHelper::showMoreApps("https://play.example/dev?id=T\xC3\xA4rnholm");
    EXPECT_TRUE(eng::logContains("java", "more apps: https://play.example/dev?id=T\xC3\xA4rnholm"));
    EXPECT_TRUE(AdmobHelper::isInternetConnected());

    installDesktopActivityStandIn(false);  // re-installing resets the banner and replaces the answer
    EXPECT_FALSE(desktopBannerShown());
    EXPECT_FALSE(AdmobHelper::isInternetConnected());
}

TEST_F(AdmobHelperStandInTest, DesktopActivityReplacesAForeignBridge) {
    // Refuses every lookup, so the true answer at the end of the test cannot come from this
    // bridge.
    class Foreign final : public eng::JavaBridge {
        bool getStaticMethodInfo(eng::JavaMethodInfo&, const char*, const char*, const char*) override { return false; }
        void callStaticVoidMethod(const eng::JavaMethodInfo&) override {}
        void callStaticVoidMethod(const eng::JavaMethodInfo&, const char*) override {}
        bool callStaticBooleanMethod(const eng::JavaMethodInfo&) override { return false; }
        void releaseMethodInfo(eng::JavaMethodInfo&) override {}
    };
    eng::JavaBridge::setInstance(std::make_unique<Foreign>());
    installDesktopActivityStandIn(true);
    // The first setInstance above replaced the bridge from SetUp, so the fixture's pointer is
    // renewed for TearDown. The cast also proves that the installed bridge is a StandInJavaBridge.
    bridge = dynamic_cast<StandInJavaBridge*>(&eng::JavaBridge::instance());
    ASSERT_NE(bridge, nullptr);
    EXPECT_TRUE(AdmobHelper::isInternetConnected());
}

}  // namespace
