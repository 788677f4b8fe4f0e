/*
 * Tests the bridge that answers Java calls with C++ handlers registered by class, method name and
 * signature. Most tests follow the same path: register a handler, look it up into a
 * JavaMethodInfo, call through that info, then release it with the bridge that filled it. Results
 * are read from variables the handlers capture by reference, from the bridge's list of calls and
 * from the recorded log. The last test leaves the fixture aside and checks how the process-wide
 * bridge instance is replaced.
 */
#include "engine/java/StandInJavaBridge.h"

#include <gtest/gtest.h>

#include "JavaCallPrint.h"
#include "engine/base/Log.h"

namespace {
using eng::JavaCall;
using eng::JavaMethodInfo;
using eng::StandInJavaBridge;

constexpr const char* kClass = "com/example/Host";

// Counts recorded log lines tagged "java" that contain needle. It needs log recording switched on,
// and the count covers the lines kept since the last clearLogLines().
int linesContaining(const std::string& needle) {
    int count = 0;
    for (const auto& line : eng::logLines())
        if (line.tag == "java" && line.text.find(needle) != std::string::npos) ++count;
    return count;
}

class StandInJavaBridgeTest : public testing::Test {
protected:
    void SetUp() override {
        eng::setLogEcho(false);
        eng::setLogRecording(true);
        eng::clearLogLines();
        // A new bridge keeps no calls until told to, as the test without recording shows, so tests
        // that read calls() depend on this line.
        bridge.setRecording(true);
    }
    StandInJavaBridge bridge;
};

// Six calls go through three lookups. The handlers must run with the right argument, and the list
// must hold the calls in the order they were made.
TEST_F(StandInJavaBridgeTest, CallsRegisteredHandlersAndLogsEveryCall) {
    int pings = 0;
    std::string received;
    bool answer = true;
    bridge.addVoidMethod(kClass, "ping", [&] { ++pings; });
    bridge.addStringMethod(kClass, "open", [&](const std::string& text) { received = text; });
    bridge.addBooleanMethod(kClass, "ready", [&] { return answer; });

    JavaMethodInfo ping, open, ready;
    ASSERT_TRUE(bridge.getStaticMethodInfo(ping, kClass, "ping", "()V"));
    ASSERT_TRUE(bridge.getStaticMethodInfo(open, kClass, "open", "(Ljava/lang/String;)V"));
    ASSERT_TRUE(bridge.getStaticMethodInfo(ready, kClass, "ready", "()Z"));
    EXPECT_EQ(bridge.heldMethodInfos(), 3);

    bridge.callStaticVoidMethod(ping);
    bridge.callStaticVoidMethod(ping);
    bridge.callStaticVoidMethod(open, "h\xC3\xA9llo");
    bridge.callStaticVoidMethod(open, nullptr);
    EXPECT_TRUE(bridge.callStaticBooleanMethod(ready));
    // The handler captured answer by reference, so the same lookup now returns false without being
    // registered again.
    answer = false;
    EXPECT_FALSE(bridge.callStaticBooleanMethod(ready));

    EXPECT_EQ(pings, 2);
    EXPECT_EQ(received, "");  // null arrives as an empty string
    // The last field tells a method without a parameter (nullopt) from one that was passed null
    // (an empty string).
    const std::vector<JavaCall> expected{
        {kClass, "ping", "()V", std::nullopt},
        {kClass, "ping", "()V", std::nullopt},
        {kClass, "open", "(Ljava/lang/String;)V", "h\xC3\xA9llo"},
        {kClass, "open", "(Ljava/lang/String;)V", ""},
        {kClass, "ready", "()Z", std::nullopt},
        {kClass, "ready", "()Z", std::nullopt},
    };
    EXPECT_EQ(bridge.calls(), expected);

    // Each release gives back one held lookup, taking the count from 3 to 0, and clears the
    // caller's info.
    for (auto* info : {&ping, &open, &ready}) bridge.releaseMethodInfo(*info);
    EXPECT_EQ(bridge.heldMethodInfos(), 0);
    EXPECT_EQ(ping.methodId, nullptr);
    bridge.releaseMethodInfo(ping);  // releasing twice is harmless
    // The second release of ping must leave the count at 0 instead of taking it to -1.
    EXPECT_EQ(bridge.heldMethodInfos(), 0);

    bridge.clearCalls();
    EXPECT_TRUE(bridge.calls().empty());
}

TEST_F(StandInJavaBridgeTest, WithoutRecordingHandlersStillRunAndNoCallIsKept) {
    StandInJavaBridge game;  // as the desktop game has it
    int pings = 0;
    game.addVoidMethod(kClass, "ping", [&] { ++pings; });
    JavaMethodInfo ping;
    ASSERT_TRUE(game.getStaticMethodInfo(ping, kClass, "ping", "()V"));
    // A thousand calls must run the handler a thousand times and still leave the list empty, so a
    // long session does not pile up entries.
    for (int i = 0; i < 1000; ++i) game.callStaticVoidMethod(ping);
    game.releaseMethodInfo(ping);
    EXPECT_EQ(pings, 1000);
    EXPECT_TRUE(game.calls().empty());

    bridge.setRecording(false);
    EXPECT_TRUE(bridge.calls().empty());
}

// A lookup matches only when class, name and signature all agree. Each case is tried twice and
// must log once, so a caller that keeps retrying does not flood the log.
TEST_F(StandInJavaBridgeTest, MissingMethodsFailOnceLoggedPerLookup) {
    bridge.addVoidMethod(kClass, "ping", [] {});
    struct Case {
        const char* classPath;
        const char* method;
        const char* signature;
        const char* why;
    };
    const Case cases[] = {
        {"com/example/Nowhere", "ping", "()V", "class missing"},
        {kClass, "pong", "()V", "method missing"},
        {kClass, "ping", "()Z", "method missing"},  // same name, other signature
        {"com/example/Hos", "ping", "()V", "class missing"},  // a prefix of a registered class is not it
        {nullptr, "ping", "()V", "class missing"},
    };
    for (const auto& c : cases) {
        // A std::string cannot be built from a null pointer, so the null class path gets a
        // printable substitute for the trace.
        SCOPED_TRACE(std::string(c.classPath ? c.classPath : "(null)") + "." + c.method + " " + c.signature);
        // Cleared for each case so that the counts of 1 below concern this lookup alone.
        eng::clearLogLines();
        JavaMethodInfo info{&bridge, &bridge, &bridge};  // stale content must be reset
        EXPECT_FALSE(bridge.getStaticMethodInfo(info, c.classPath, c.method, c.signature));
        EXPECT_FALSE(bridge.getStaticMethodInfo(info, c.classPath, c.method, c.signature));
        EXPECT_EQ(info.env, nullptr);
        EXPECT_EQ(info.methodId, nullptr);
        // Two failed lookups give one line. The next case still logs its own, because the limit
        // applies to each different lookup and not to the bridge as a whole.
        EXPECT_EQ(linesContaining("not found"), 1);
        EXPECT_EQ(linesContaining(c.why), 1);
    }
    // Failed lookups hold nothing, so callers have nothing to release after a false result.
    EXPECT_EQ(bridge.heldMethodInfos(), 0);
    EXPECT_TRUE(bridge.calls().empty());
}

// The info is obtained while the first handler is registered and called after the second has taken
// its place. The result 2 shows that a held lookup reaches the current handler and not a copy of
// the old one.
TEST_F(StandInJavaBridgeTest, ReplacedHandlerServesHeldLookups) {
    int which = 0;
    bridge.addVoidMethod(kClass, "ping", [&] { which = 1; });
    JavaMethodInfo info;
    ASSERT_TRUE(bridge.getStaticMethodInfo(info, kClass, "ping", "()V"));
    bridge.addVoidMethod(kClass, "ping", [&] { which = 2; });
    bridge.callStaticVoidMethod(info);
    EXPECT_EQ(which, 2);
    bridge.releaseMethodInfo(info);
}

// The outer handler looks up, calls and releases another method while its own call is still
// running, so the bridge must tolerate changes to its state in the middle of a call.
TEST_F(StandInJavaBridgeTest, HandlerMayCallBackIntoTheBridge) {
    int inner = 0;
    bridge.addVoidMethod(kClass, "inner", [&] { ++inner; });
    bridge.addVoidMethod(kClass, "outer", [&] {
        JavaMethodInfo info;
        // ASSERT_TRUE is allowed here because the lambda returns void. On failure it leaves only
        // the lambda, not the test.
        ASSERT_TRUE(bridge.getStaticMethodInfo(info, kClass, "inner", "()V"));
        bridge.callStaticVoidMethod(info);
        bridge.releaseMethodInfo(info);
    });
    JavaMethodInfo outer;
    ASSERT_TRUE(bridge.getStaticMethodInfo(outer, kClass, "outer", "()V"));
    bridge.callStaticVoidMethod(outer);
    bridge.releaseMethodInfo(outer);
    EXPECT_EQ(inner, 1);
    // One entry for outer and one for inner: nested calls are recorded too.
    EXPECT_EQ(bridge.calls().size(), 2u);
}

TEST_F(StandInJavaBridgeTest, RejectsMismatchedCallsAndForeignInfos) {
    int pings = 0;
    bridge.addVoidMethod(kClass, "ping", [&] { ++pings; });
    JavaMethodInfo ping;
    ASSERT_TRUE(bridge.getStaticMethodInfo(ping, kClass, "ping", "()V"));
    // Passing text to a "()V" method and asking it for a boolean are both refused. Neither runs
    // the handler, each logs one "ignored" line, and the boolean call answers false.
    bridge.callStaticVoidMethod(ping, "text");
    EXPECT_FALSE(bridge.callStaticBooleanMethod(ping));
    EXPECT_EQ(pings, 0);
    EXPECT_EQ(linesContaining("ignored"), 2);

    StandInJavaBridge other;
    // This handler shares the pings counter, so the test would notice whichever of the two bridges
    // wrongly ran its handler.
    other.addVoidMethod(kClass, "ping", [&] { ++pings; });
    JavaMethodInfo foreign;
    ASSERT_TRUE(other.getStaticMethodInfo(foreign, kClass, "ping", "()V"));
    bridge.callStaticVoidMethod(foreign);
    bridge.callStaticVoidMethod(JavaMethodInfo{});
    EXPECT_EQ(pings, 0);
    // Each info goes back to the bridge that issued it, even though the other one refused to use
    // it.
    other.releaseMethodInfo(foreign);
    bridge.releaseMethodInfo(ping);
}

TEST(JavaBridgeInstance, IsAStandInUntilAnotherIsInstalled) {
    eng::JavaBridge::setInstance(nullptr);
    auto* standIn = dynamic_cast<StandInJavaBridge*>(&eng::JavaBridge::instance());
    ASSERT_NE(standIn, nullptr);
    standIn->addVoidMethod(kClass, "ping", [] {});

    auto replacement = std::make_unique<StandInJavaBridge>();
    // The address is kept because ownership moves into setInstance. After the next replacement it
    // serves for comparison only and must not be dereferenced.
    auto* raw = replacement.get();
    eng::JavaBridge::setInstance(std::move(replacement));
    EXPECT_EQ(&eng::JavaBridge::instance(), raw);

    eng::JavaBridge::setInstance(nullptr);
    EXPECT_NE(&eng::JavaBridge::instance(), raw);
    JavaMethodInfo info;
    EXPECT_FALSE(eng::JavaBridge::instance().getStaticMethodInfo(info, kClass, "ping", "()V"));  // a fresh table
}

}  // namespace
