// The deterministic backend: launch order, frame time, fingers and keys, background and foreground.

#include "MediaFixture.h"

namespace mediatest {
namespace {

using eng::Director;
using eng::HeadlessPlatform;
using eng::Vec2;

/// Writes down the call-backs it gets and, when launched, runs a scene of the view's size.
class RecordingApp : public eng::Application {
public:
    void initGLContextAttrs() override { calls.push_back("attrs"); }
    // Sets up the view and the scene that the tests later ask the Director for. Returning true
    // reports a successful launch.
    bool applicationDidFinishLaunching() override {
        calls.push_back("launched");
        Director* director = Director::getInstance();
        director->setOpenGLView(eng::GLView::create("Critterdrive"));
        director->runWithScene(eng::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

/// A fresh platform with `options` over the suite's assets (the fixture's own platform is replaced).
class HeadlessPlatformTest : public MediaTest {
protected:
    // The options are taken by value so that the asset root can be replaced without touching the
    // caller's copy. The new platform is built before the assignment destroys the previous one,
    // and references returned by earlier calls are invalid from then on.
    HeadlessPlatform& restart(HeadlessPlatform::Options options) {
        options.assetRoot = assets();
        own_ = std::make_unique<HeadlessPlatform>(options);
        return *own_;
    }
    void TearDown() override {
        // The base fixture is torn down while the platform still exists; only then is the platform
        // destroyed.
        MediaTest::TearDown();
        own_.reset();
    }

private:
    std::unique_ptr<HeadlessPlatform> own_;
};

TEST_F(HeadlessPlatformTest, LaunchRunsTheApplicationsCallbacksInOrder) {
    HeadlessPlatform::Options options;
    options.size = eng::Size(800, 480);
    HeadlessPlatform& headless = restart(options);
    RecordingApp app;
    EXPECT_TRUE(headless.launch(app));
    // The 800 by 480 size asked for in the options has to reach both the view's frame and the
    // Director's visible area.
    EXPECT_EQ(Director::getInstance()->getOpenGLView()->getFrameSize(), eng::Size(800, 480));
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), eng::Size(800, 480));

    headless.enterBackground();
    headless.enterForeground();
    // The attributes come before the launch call-back, and each call-back is heard exactly once.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launched", "background", "foreground"}));
}

// Time moves in whole frames of 1/fps: 0.4 s at 60 fps is 24 frames and 0.5 s at 30 fps is 15.
// Zero and negative times run no frame. Since 1/60 has no exact binary form, the division must not
// lose a frame to rounding.
TEST_F(HeadlessPlatformTest, FramesAdvanceGameTimeByTheFixedStep) {
    struct Case {
        double fps;
        double seconds;
        unsigned frames;
    };
    for (const Case& c : {Case{60, 0.4, 24}, Case{60, 1.0, 60}, Case{30, 0.5, 15}, Case{60, 0.0, 0}, Case{60, -1.0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.seconds << " s");
        HeadlessPlatform::Options options;
        options.fps = c.fps;
        HeadlessPlatform& headless = restart(options);
        RecordingApp app;
        headless.launch(app);
        // Frames and time are compared as differences, so whatever launching already counted does
        // not matter.
        const unsigned before = Director::getInstance()->getTotalFrames();
        const double start = Director::getInstance()->getTotalTime();
        EXPECT_DOUBLE_EQ(headless.frameTime(), 1.0 / c.fps);
        headless.advance(c.seconds);
        EXPECT_EQ(Director::getInstance()->getTotalFrames() - before, c.frames);
        // The tolerance leaves room for the rounding error that builds up over up to 60 added
        // steps.
        EXPECT_NEAR(Director::getInstance()->getTotalTime() - start, c.frames / c.fps, 1e-5);
    }
}

TEST_F(HeadlessPlatformTest, FingersAndKeysReachListenersInScreenPoints) {
    HeadlessPlatform::Options options;
    options.size = eng::Size(1024, 768);
    HeadlessPlatform& headless = restart(options);
    RecordingApp app;
    headless.launch(app);
    headless.frame();

    std::vector<std::string> heard;
    // Builds a listener that notes the event name, the whole-number position and the frame it was
    // heard in. The inner lambda copies what, because that parameter is gone once record returns,
    // while heard must stay alive as long as the listeners.
    auto record = [&](const char* what) {
        return [&heard, what](const std::vector<eng::Touch*>& touches, eng::Event*) {
            for (const eng::Touch* touch : touches)
                heard.push_back(std::string(what) + " " + std::to_string(int(touch->getLocation().x)) + "," +
                                std::to_string(int(touch->getLocation().y)) + " frame " +
                                std::to_string(Director::getInstance()->getTotalFrames()));
        };
    };
    auto* fingers = eng::EventListenerTouchAllAtOnce::create();
    fingers->onTouchesBegan = record("began");
    fingers->onTouchesMoved = record("moved");
    fingers->onTouchesEnded = record("ended");
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [&heard](eng::KeyCode key, eng::Event*) {
        heard.push_back(key == eng::KeyCode::Back ? "back" : "other key");
    };
    eng::Scene* scene = Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    // Both listeners are tied to the running scene, which is why the scene is required to exist
    // first.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(fingers, scene);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);

    // Read before any input, so the expected texts are relative to the current frame and not to an
    // absolute number.
    const unsigned frame = Director::getInstance()->getTotalFrames();
    const std::string now = " frame " + std::to_string(frame);
    const std::string next = " frame " + std::to_string(frame + 1);
    // A tap takes one frame: it begins in the current frame and ends in the next. The separate
    // finger calls below run no frame, so they all carry the later number.
    headless.tap(Vec2(100, 700));
    headless.touchDown(3, Vec2(10, 20));
    headless.touchMove(3, Vec2(30, 40));
    headless.touchUp(3);
    // Finger 3 is already up, so this second release must reach no listener; the expected list has
    // a single "ended 30,40".
    headless.touchUp(3);
    headless.keyRelease(eng::KeyCode::Back);
    EXPECT_EQ(heard, (std::vector<std::string>{"began 100,700" + now, "ended 100,700" + next, "began 10,20" + next,
                                               "moved 30,40" + next, "ended 30,40" + next, "back"}));
}

// Leaves traces in the shared caches, audio and log, then builds a second platform with the same
// options. Everything but the log must be as new.
TEST_F(HeadlessPlatformTest, ConstructionStartsAFreshDeterministicRun) {
    HeadlessPlatform::Options options;
    options.seed = 99;
    restart(options);
    // Drawn right after construction, so that the second run can be compared from its very first
    // random number.
    const int a = eng::randomInt(0, 1000000), b = eng::randomInt(0, 1000000);

    eng::Director::getInstance()->getTextureCache()->addImage("pictures/red.png");
    // Removing unused textures raises the purge count, which gives the check for 0 below something
    // to detect.
    eng::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kTortoiseSheet);
    eng::AudioEngine::getInstance()->playBackgroundMusic("sounds/theme.mp3", true);
    eng::log("media", "kept line");

    restart(options);
    // The same seed must give the same two numbers in the same order, despite the work done in
    // between.
    EXPECT_EQ(eng::randomInt(0, 1000000), a);
    EXPECT_EQ(eng::randomInt(0, 1000000), b);
    EXPECT_EQ(eng::Director::getInstance()->getTextureCache()->count(), 0u);
    EXPECT_EQ(eng::Director::getInstance()->getTextureCache()->purgeCount(), 0u);
    EXPECT_FALSE(eng::SpriteFrameCache::getInstance()->isSpriteSheetLoaded(kTortoiseSheet));
    EXPECT_FALSE(eng::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_TRUE(eng::AudioEngine::getInstance()->calls().empty());
    EXPECT_TRUE(eng::FileUtils::getInstance()->requestedNames().empty());
    EXPECT_EQ(eng::FileUtils::getInstance()->getAssetRoot(), assets());
    // The log is deliberately checked as an exception: lines written before the restart remain
    // readable.
    EXPECT_TRUE(eng::logContains("media", "kept line"));

    HeadlessPlatform::Options defaults;
    // With no asset root in the options, the platform falls back to the default one and replaces
    // the test's root in the shared FileUtils.
    HeadlessPlatform fallback(defaults);
    EXPECT_EQ(eng::FileUtils::getInstance()->getAssetRoot(), eng::defaultAssetRoot());
    EXPECT_FALSE(eng::defaultAssetRoot().empty());
}

}  // namespace
}  // namespace mediatest
