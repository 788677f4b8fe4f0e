// The JNI bridge and AdmobHelper against a real JVM running the Java test doubles.
#include "engine/java/JniJavaBridge.h"

#include <gtest/gtest.h>

#include <thread>

#include "JvmTestSupport.h"
#include "core/AdmobHelper.h"
#include "engine/base/Log.h"
#include "engine/java/EmbeddedJvm.h"

namespace {
// Runs the bridge and the helpers built on it in a live JVM, then asks the Java side what arrived.
// AppActivityClassName is a global that picks the Java class the helpers call, so tests repoint it
// at a class that records calls, one that throws or one without the methods. The fixture installs
// a bridge as the shared instance and removes it again, while the last test makes its own bridges
// to compare lookups with and without a class loader. Failures on the Java side show up in the
// engine log under the "java" tag.
constexpr const char* kActivity = "com/tarnholm/wumple/AppActivity";
constexpr const char* kThrowing = "com/tarnholm/wumple/ThrowingActivity";
constexpr const char* kBare = "com/tarnholm/wumple/BareActivity";
constexpr const char* kHidden = "com/tarnholm/wumple/hidden/HiddenActivity";

// Counts lines instead of just finding one, so that tests can tell a message logged once from one
// repeated per call.
int javaLinesContaining(const std::string& needle) {
    int count = 0;
    for (const auto& line : eng::logLines())
        if (line.tag == "java" && line.text.find(needle) != std::string::npos) ++count;
    return count;
}

// Makes exactly four calls, one per void helper; the expected totals below rest on that number.
void callEveryHelper(const char* address) {
    AdmobHelper::loadAdmob();
    AdmobHelper::showAd();
    AdmobHelper::hideAd();
    AdmobHelper::showMoreApps(address);
}

class AdmobHelperJniTest : public JniTest {
protected:
    void SetUp() override {
        JniTest::SetUp();
        AppActivityClassName = kActivity;
        eng::JavaBridge::setInstance(std::make_unique<eng::JniJavaBridge>(testVm()));
    }
    void TearDown() override {
        // Undoes SetUp in reverse, dropping the bridge before the base fixture is torn down. The
        // class name is reset because tests change it and it outlives them.
        eng::JavaBridge::setInstance(nullptr);
        AppActivityClassName = kActivity;
        JniTest::TearDown();
    }
};

TEST_F(AdmobHelperJniTest, EachCallArrivesWithItsArgument) {
    callEveryHelper("https://play.example/store/apps/dev?id=Tarnholm&hl=en");
    // One comparison covers the order, the argument and the absence of extra calls.
    EXPECT_EQ(callStaticString(kActivity, "takeCalls"),
              "loadAdmob\nshowAd\nhideAd\nshowMoreApps https://play.example/store/apps/dev?id=Tarnholm&hl=en");

    setConnectivity(true, false);
    EXPECT_TRUE(AdmobHelper::isInternetConnected());
    setConnectivity(false, false);
    EXPECT_FALSE(AdmobHelper::isInternetConnected());
    EXPECT_TRUE(eng::logLines().empty());
}

TEST_F(AdmobHelperJniTest, AddressArrivesAsTheSameUnicodeText) {
    const std::string replacement = "\xEF\xBF\xBD";  // U+FFFD
    struct Case {
        const char* name;
        std::string sent;
        std::string received;
    };
    // Well-formed text must come through unchanged, including characters beyond the BMP, which
    // Java holds as two units: U+1F994 becomes D83E DD94. Broken input yields one U+FFFD per bad
    // sequence, not per byte, so the three bytes ED A0 80 give a single one, and an intact
    // character after it survives, as in "\xE6\x97x".
    const Case cases[] = {
        {"ascii", "https://example.org/a?b=c", "https://example.org/a?b=c"},
        {"latin", "https://example.org/T\xC3\xA4rnholm/\xC3\xB8", "https://example.org/T\xC3\xA4rnholm/\xC3\xB8"},
        {"cjk", "https://例え.jp/日本語", "https://例え.jp/日本語"},
        {"beyond the BMP", "https://example.org/\xF0\x9F\xA6\x94/\xF0\x9D\x84\x9E", "https://example.org/\xF0\x9F\xA6\x94/\xF0\x9D\x84\x9E"},
        {"empty", "", ""},
        {"truncated at end", "a\xE6\x97", "a" + replacement},
        {"broken sequence", "\xE6\x97x", replacement + "x"},
        {"lone continuation", "\x80z", replacement + "z"},
        {"overlong", "\xC0\xAF", replacement},
        {"encoded surrogate", "\xED\xA0\x80", replacement},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", replacement},
        {"invalid lead", "\xFF!", replacement + "!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdmobHelper::showMoreApps(c.sent.c_str());
        EXPECT_EQ(callStaticBytes(kActivity, "lastAddressUtf8"), c.received);
    }
    // Shows that the empty and broken addresses were really delivered, with one call for each case
    // and none dropped or doubled.
    EXPECT_EQ(callStaticInt(kActivity, "callCount"), static_cast<int>(std::size(cases)));
}

TEST_F(AdmobHelperJniTest, MissingClassOrMethodDoesNothingAndLeavesNoException) {
    struct Case {
        const char* activity;
        const char* why;
    };
    for (const Case& c : {Case{"com/tarnholm/wumple/NoSuchActivity", "class missing"}, Case{kBare, "method missing"}}) {
        SCOPED_TRACE(c.activity);
        eng::clearLogLines();
        AppActivityClassName = c.activity;
        // Two rounds make eight failing calls but must log only four lines, so a failed lookup is
        // reported the first time and stays quiet after that.
        for (int round = 0; round < 2; ++round) {
            callEveryHelper("https://example.org");
            EXPECT_FALSE(env->ExceptionCheck());
        }
        EXPECT_EQ(javaLinesContaining("not found: " + AppActivityClassName), 4) << "once per method";
        EXPECT_EQ(javaLinesContaining(c.why), 4);
    }
    EXPECT_EQ(callStaticInt(kActivity, "callCount"), 0);

    eng::JavaMethodInfo info;
    auto& bridge = eng::JavaBridge::instance();
    // The first two lookups name a real class but get the return type or the method name wrong.
    // The next three misspell the class: with spaces, with dots instead of slashes, and in the
    // L...; form used inside signatures.
    EXPECT_FALSE(bridge.getStaticMethodInfo(info, "com/tarnholm/wumple/Connectivity", "isConnected", "()I"));
    EXPECT_FALSE(bridge.getStaticMethodInfo(info, "com/tarnholm/wumple/Connectivity", "isOnline", "()Z"));
    EXPECT_FALSE(bridge.getStaticMethodInfo(info, "not a class name", "isConnected", "()Z"));
    EXPECT_FALSE(bridge.getStaticMethodInfo(info, "com.tarnholm.wumple.Connectivity", "isConnected", "()Z"));
    EXPECT_FALSE(bridge.getStaticMethodInfo(info, "Lcom/tarnholm/wumple/Connectivity;", "isConnected", "()Z"));
    EXPECT_FALSE(env->ExceptionCheck());
    // A failed lookup must leave the info empty, which is what makes the two calls below do
    // nothing.
    EXPECT_EQ(info.env, nullptr);
    EXPECT_EQ(info.classRef, nullptr);
    bridge.callStaticVoidMethod(info);  // a failed lookup's info is inert
    EXPECT_FALSE(bridge.callStaticBooleanMethod(info));
}

TEST_F(AdmobHelperJniTest, ThrowingJavaLeavesNoExceptionPending) {
    AppActivityClassName = kThrowing;
    // The first flag reports a connection, so the false expected from isInternetConnected below
    // comes from the exception and not from the network state.
    setConnectivity(true, true);
    struct Case {
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*call)();
        const char* logged;
    };
    const Case cases[] = {
        {AdmobHelper::loadAdmob, "from a void method: java.lang.RuntimeException: loadAdmob broke"},
        {AdmobHelper::showAd, "from a void method: java.lang.RuntimeException: showAd broke"},
        {AdmobHelper::hideAd, "from a void method: java.lang.RuntimeException: hideAd broke"},
        {[] { AdmobHelper::showMoreApps("https://example.org/x"); },
         "from a void(String) method: java.lang.IllegalArgumentException: bad address https://example.org/x"},
        {[] { EXPECT_FALSE(AdmobHelper::isInternetConnected()); },
         "from a boolean method: java.lang.IllegalStateException: network check failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        c.call();
        EXPECT_FALSE(env->ExceptionCheck());
        EXPECT_EQ(javaLinesContaining(c.logged), 1);
    }

    // An exception someone else left pending is reported and cleared rather than breaking the lookup.
    AppActivityClassName = kActivity;
    jclass type = env->FindClass("java/lang/IllegalStateException");
    ASSERT_NE(type, nullptr);
    // From here an exception is pending, and JNI permits only a few functions in that state.
    // DeleteLocalRef is one of them; FindClass is not, so the class had to be looked up earlier.
    env->ThrowNew(type, "left over");
    env->DeleteLocalRef(type);
    AdmobHelper::showAd();
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(javaLinesContaining("left over"), 1);
    // The call itself still has to go through once the old exception is out of the way.
    EXPECT_EQ(callStaticString(kActivity, "takeCalls"), "showAd");
}

TEST_F(AdmobHelperJniTest, RepeatedCallsLeakNoLocalReferences) {
    // Every path that makes local references: success, string argument, boolean, a Java
    // exception, and a class found without the method. The fixture's frame holds only
    // kFrameCapacity references, and -Xcheck:jni warns (failing the test) once they are outgrown.
    setConnectivity(true, false);
    constexpr int kRounds = 2000;
    int connected = 0;
    for (int i = 0; i < kRounds; ++i) {
        AppActivityClassName = kActivity;
        callEveryHelper("https://example.org/\xC3\xBC");
        connected += AdmobHelper::isInternetConnected();
        AppActivityClassName = kThrowing;
        AdmobHelper::showMoreApps("https://example.org/");
        AppActivityClassName = kBare;
        AdmobHelper::showAd();
    }
    EXPECT_EQ(connected, kRounds);
    // Only the four helpers per round reach this class: 4 * 2000 = 8000. The calls to the throwing
    // and the bare class are not counted here.
    EXPECT_EQ(callStaticInt(kActivity, "callCount"), 4 * kRounds);
    // Exceptions are logged on every call, unlike failed lookups, so there is one line per round.
    EXPECT_EQ(javaLinesContaining("bad address"), kRounds);
    EXPECT_EQ(eng::takeJvmOutput(), "");
}

TEST_F(AdmobHelperJniTest, NativeThreadIsAttachedForTheCallAndDetachedAtItsEnd) {
    bool attachedDuringCall = false;
    std::thread native([&] {
        AdmobHelper::showAd();
        void* threadEnv = nullptr;
        // GetEnv succeeds only on an attached thread. The thread never attaches itself, so the
        // bridge must have done so, and the attachment has to last beyond the call.
        attachedDuringCall = testVm()->GetEnv(&threadEnv, JNI_VERSION_1_6) == JNI_OK;
    });
    // Joining first makes the flag readable here and ensures the thread has ended before Java is
    // asked whether its caller is still alive.
    native.join();
    EXPECT_TRUE(attachedDuringCall);
    EXPECT_EQ(callStaticString(kActivity, "takeCalls"), "showAd");
    EXPECT_FALSE(callStaticBool(kActivity, "lastCallerAlive")) << "the native thread was not detached";
}

TEST_F(JniTest, ClassLoaderReachesClassesOutsideTheClassPath) {
    jobject loader = classLoaderOver(CRITTERDRIVE_HIDDEN_CLASS_DIR);
    ASSERT_NE(loader, nullptr);
    eng::JniJavaBridge plain(testVm());
    // Both bridges use the same JVM and differ only in the loader, so a class found by this one
    // alone was found through the loader.
    eng::JniJavaBridge loading(env, loader);
    env->DeleteLocalRef(loader);  // the bridge keeps its own reference

    eng::JavaMethodInfo info;
    EXPECT_FALSE(plain.getStaticMethodInfo(info, kHidden, "showAd", "()V"));
    ASSERT_TRUE(loading.getStaticMethodInfo(info, kHidden, "showAd", "()V"));
    loading.callStaticVoidMethod(info);
    auto hidden = static_cast<jclass>(info.classRef);
    // Asked through the class reference in info, since a lookup by name without the loader does
    // not find this class. It must happen before releaseMethodInfo gives the reference back.
    jmethodID shownCount = env->GetStaticMethodID(hidden, "shownCount", "()I");
    ASSERT_NE(shownCount, nullptr);
    EXPECT_EQ(env->CallStaticIntMethod(hidden, shownCount), 1);
    EXPECT_FALSE(env->ExceptionCheck());
    loading.releaseMethodInfo(info);

    // Classes on the class path are still found through the loader's parent; missing ones are not.
    ASSERT_TRUE(loading.getStaticMethodInfo(info, kActivity, "showAd", "()V"));
    loading.callStaticVoidMethod(info);
    loading.releaseMethodInfo(info);
    // A count of 1 also shows that the loader handed out the same class the fixture sees; a second
    // copy would have its own static counter and leave this one at 0.
    EXPECT_EQ(callStaticInt(kActivity, "callCount"), 1);
    EXPECT_FALSE(loading.getStaticMethodInfo(info, "com/tarnholm/wumple/hidden/Nothing", "showAd", "()V"));
    EXPECT_TRUE(eng::logContains("java", "not found: com/tarnholm/wumple/hidden/Nothing.showAd ()V (class missing)"));
}

}  // namespace
