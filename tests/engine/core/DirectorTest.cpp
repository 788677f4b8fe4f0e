// The director: scene changes, slide-in transitions, pause, the frame loop and message boxes.

#include <cmath>
#include <limits>

#include "CoreFixture.h"

namespace coretest {
namespace {

using eng::Node;
using eng::Scene;
using eng::TransitionScene;
using eng::Vec2;

// Checks what the director does between frames as well as on them. Most checks count frames of
// 1/60 s, so a 0.5 s slide takes 30 of them, and flags cleared by a scene's destructor show when
// it is really freed.
class DirectorTest : public CoreTest {
protected:
    /// A scene holding one picture, so the render queue shows whether and where it is drawn.
    static Scene* pictureScene(bool* alive, eng::Sprite** picture = nullptr) {
        // The flag turns true here and false in the scene's destructor, so it must outlive the
        // scene. Once it is false, the scene pointer must not be used.
        auto* scene = Watched<Scene>::create(alive);
        eng::Sprite* sprite = eng::Sprite::create(kPic60x60);
        sprite->setPosition(100, 100);
        scene->addChild(sprite);
        if (picture) *picture = sprite;
        return scene;
    }
    /// Counts touches that reach `node` (a listener that claims every touch).
    static void countTouches(Node* node, int* count) {
        auto* listener = eng::EventListenerTouchOneByOne::create();
        // Returning true claims the touch. The count is kept through a pointer, so the caller's
        // variable has to live as long as touches can arrive.
        listener->onTouchBegan = [count](eng::Touch*, eng::Event*) { ++*count; return true; };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }
};

TEST_F(DirectorTest, RunWithSceneIsImmediateAndReplacementsWaitForTheNextFrame) {
    bool aliveA = false, aliveB = false;
    Scene* a = pictureScene(&aliveA);
    director()->runWithScene(a);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());

    Scene* b = pictureScene(&aliveB);
    director()->replaceScene(b);
    // The request is only noted here; the old scene stays in charge until the next frame, which
    // swaps the scenes and frees the old one.
    EXPECT_EQ(director()->getRunningScene(), a);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_FALSE(aliveA);
    EXPECT_TRUE(b->isRunning());

    // runWithScene with a scene up behaves as a replacement.
    bool aliveC = false;
    Scene* c = pictureScene(&aliveC);
    director()->runWithScene(c);
    EXPECT_EQ(director()->getRunningScene(), b);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), c);
    EXPECT_FALSE(aliveB);
}

// Runs once with a plain cut and once with a slide. The slide is the harder case: the old screen
// is still drawn for 0.5 s, well past the moment its timers were due.
TEST_F(DirectorTest, TimersOfAReplacedScreenNeverRun) {
    for (bool slide : {false, true}) {
        SCOPED_TRACE(slide ? "slide" : "cut");
        director()->reset();
        // The reset drops the view, so each round has to install another before it runs a scene.
        director()->setOpenGLView(eng::GLView::create("test"));
        Scene* screen = runNewScene();
        bool fired = false;
        screen->scheduleOnce([&](float) { fired = true; }, 0.1f, "later");
        screen->runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::CallFunc::create([&] { fired = true; })));
        // Three frames are 0.05 s, half the delay, so both timers are still pending when the
        // screen is replaced.
        frames(3);
        Scene* next = Scene::create();
        director()->replaceScene(slide ? static_cast<Scene*>(eng::TransitionMoveInR::create(0.5f, next)) : next);
        // 60 frames are a full second, enough for the slide to end and for both timers to have
        // fired if they were still alive.
        frames(60);
        EXPECT_FALSE(fired);
        EXPECT_EQ(director()->getRunningScene(), next);
    }
}

// Each slide is sampled after 1, 15 and 30 frames, against a start one full screen width or height
// away.
TEST_F(DirectorTest, SlideInStartsOneScreenAwayOnItsSide) {
    struct Case {
        TransitionScene* (*make)(float, Scene*);
        Vec2 start;
    };
    const Case cases[] = {{&eng::TransitionMoveInR::create, {kWidth, 0}},
                          {&eng::TransitionMoveInB::create, {0, -kHeight}},
                          {&eng::TransitionMoveInT::create, {0, kHeight}}};
    // A slide needs a scene to leave. After the first round, that is the scene which the round
    // before brought in.
    runNewScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.x + c.start.y);
        Scene* incoming = Scene::create();
        director()->replaceScene(c.make(0.5f, incoming));
        frames(1);  // one thirtieth of the way
        // One frame is (1/60) / 0.5 = 1/30 of the slide, so 29/30 of the distance is left: from
        // the right, 1024 * 29 / 30 = 989.87.
        const Vec2 expected = c.start * (29.0f / 30.0f);
        EXPECT_NEAR(incoming->getPositionX(), expected.x, 0.05f);
        EXPECT_NEAR(incoming->getPositionY(), expected.y, 0.05f);
        // Now 15 of 30 frames have run, so the scene is half-way: x = 512 for the slide from the
        // right.
        frames(14);
        EXPECT_NEAR(incoming->getPositionX(), c.start.x * 0.5f, 0.05f);
        EXPECT_NEAR(incoming->getPositionY(), c.start.y * 0.5f, 0.05f);
        frames(15);
        EXPECT_EQ(director()->getRunningScene(), incoming);
        // The end position is compared exactly, since a tiny leftover offset would shift the whole
        // screen for good.
        EXPECT_EQ(incoming->getPosition(), Vec2(0, 0));
    }
}

TEST_F(DirectorTest, DuringASlideTheIncomingRunsTheOutgoingDrawsUnderneathAndInputWaits) {
    bool aliveOld = false, aliveNew = false;
    eng::Sprite* oldPicture = nullptr;
    eng::Sprite* newPicture = nullptr;
    director()->runWithScene(pictureScene(&aliveOld, &oldPicture));
    Scene* incoming = pictureScene(&aliveNew, &newPicture);
    // High enough in its scene to peek over the bottom edge on the slide's first frame.
    newPicture->setPositionY(740);
    int ticks = 0, touches = 0, keys = 0;
    incoming->schedule([&](float) { ++ticks; }, 0.0f, "tick");
    countTouches(incoming, &touches);
    auto* keyboard = eng::EventListenerKeyboard::create();
    keyboard->onKeyReleased = [&](eng::KeyCode, eng::Event*) { ++keys; };
    dispatcher()->addEventListenerWithSceneGraphPriority(keyboard, incoming);

    director()->replaceScene(eng::TransitionMoveInB::create(0.5f, incoming));
    frames(1);
    EXPECT_TRUE(director()->isInTransition());
    // While sliding, the running scene is the transition itself, not the incoming scene, although
    // the incoming one already counts as running.
    EXPECT_EQ(director()->getRunningScene()->getName(), "transition");
    EXPECT_TRUE(incoming->isRunning());
    // The outgoing picture comes first in the queue, so the incoming one covers it. After one
    // frame the incoming scene sits at y = -742.4, which puts its picture at about -2.4, still
    // reaching over the bottom edge.
    EXPECT_EQ(drawnNodes(), (std::vector<const Node*>{oldPicture, newPicture}));
    tap({100, 100});
    dispatcher()->handleKeyReleased(eng::KeyCode::Back);
    // Neither the tap nor the key is kept for later: the counts below reach 1 from the second tap
    // and key alone.
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(keys, 0);

    // This makes 29 frames, one short of the full 0.5 s, so both scenes must still exist.
    frames(28);
    EXPECT_TRUE(director()->isInTransition());
    EXPECT_TRUE(aliveOld);
    frames(1);  // 0.5 s
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(director()->getRunningScene(), incoming);
    EXPECT_FALSE(aliveOld);
    // The incoming scene's timer ran on each of the 30 slide frames, the first and last included.
    // It doesn't wait for the slide to end.
    EXPECT_EQ(ticks, 30);
    EXPECT_EQ(drawnNodes(), (std::vector<const Node*>{newPicture}));
    tap({100, 100});
    dispatcher()->handleKeyReleased(eng::KeyCode::Back);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(keys, 1);
}

// Covers both kinds of replacement during a slide: first another slide, then a plain cut.
TEST_F(DirectorTest, ReplacingDuringASlideFinishesItFirst) {
    bool aliveA = false, aliveB = false, aliveC = false, aliveD = false;
    director()->runWithScene(pictureScene(&aliveA));
    Scene* b = pictureScene(&aliveB);
    director()->replaceScene(eng::TransitionMoveInR::create(0.5f, b));
    // Ten of 30 frames, so b is still well off its resting place when the next change is asked
    // for.
    frames(10);
    Scene* c = pictureScene(&aliveC);
    director()->replaceScene(eng::TransitionMoveInT::create(0.5f, c));
    // This one frame completes the first slide, which frees a and puts b at (0, 0), and then
    // starts the second slide with b as the scene to leave.
    frames(1);
    EXPECT_FALSE(aliveA);
    EXPECT_TRUE(aliveB);  // now the outgoing one, at rest
    EXPECT_EQ(b->getPosition(), Vec2(0, 0));
    auto* t = dynamic_cast<TransitionScene*>(director()->getRunningScene());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getIncoming(), c);

    Scene* d = pictureScene(&aliveD);
    director()->replaceScene(d);  // a cut in the middle of a slide
    frames(1);
    // The cut lets go of both scenes of the unfinished slide, the outgoing b and the incoming c,
    // which never came to rest.
    EXPECT_FALSE(aliveB);
    EXPECT_FALSE(aliveC);
    EXPECT_EQ(director()->getRunningScene(), d);
    EXPECT_FALSE(director()->isInTransition());
}

TEST_F(DirectorTest, PauseStopsTimeButNotInput) {
    Scene* scene = runNewScene();
    Node* node = Node::create();
    scene->addChild(node);
    int ticks = 0, touches = 0;
    node->schedule([&](float) { ++ticks; }, 0.0f, "tick");
    // 60 units in one second is one unit per frame, so the position counts the frames in which
    // time ran.
    node->runAction(eng::MoveBy::create(1, {60, 0}));
    countTouches(node, &touches);
    frames(10);
    director()->pause();
    EXPECT_TRUE(director()->isPaused());
    frames(30);
    // The 30 paused frames add neither ticks nor movement.
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-3f);
    tap({5, 5});
    EXPECT_EQ(touches, 1);
    director()->resume();
    // The action goes on from 10 to 20; a jump to 50 would mean that the paused frames had been
    // made up.
    frames(10);
    EXPECT_EQ(ticks, 20);
    EXPECT_NEAR(node->getPositionX(), 20.0f, 1e-3f);
}

// The number is the frame after which the pause comes: -1 is before the replacement is requested,
// 0 is after the request but before its first frame, and 15 is half-way. The slide must reach its
// end in each case.
TEST_F(DirectorTest, APauseNeverStrandsASceneChange) {
    // Paused before the replacement, while it waits for its frame, and half-way through the slide.
    for (int pauseAt : {-1, 0, 15}) {
        SCOPED_TRACE(pauseAt);
        director()->reset();
        director()->setOpenGLView(eng::GLView::create("test"));
        Scene* old = runNewScene();
        int touches = 0, keys = 0;
        countTouches(old, &touches);
        auto* keyboard = eng::EventListenerKeyboard::create();
        keyboard->onKeyReleased = [&](eng::KeyCode, eng::Event*) { ++keys; };
        dispatcher()->addEventListenerWithSceneGraphPriority(keyboard, old);
        if (pauseAt < 0) director()->pause();
        Scene* incoming = Scene::create();
        int ticks = 0;
        incoming->schedule([&](float) { ++ticks; }, 0.0f, "tick");
        director()->replaceScene(eng::TransitionMoveInR::create(0.5f, incoming));
        // The leaving screen hears nothing once its replacement is asked for.
        tap({5, 5});
        // Input is cut off at the request itself, since no frame has run between it and this key.
        dispatcher()->handleKeyReleased(eng::KeyCode::Back);
        EXPECT_EQ(touches, 0);
        EXPECT_EQ(keys, 0);
        if (pauseAt == 0) director()->pause();
        frames(15);
        if (pauseAt == 15) director()->pause();
        // Together with the 15 frames above this is exactly the slide's 30, so a pause that
        // delayed it by even one frame would leave it unfinished.
        frames(15);
        EXPECT_EQ(director()->getRunningScene(), incoming);
        EXPECT_FALSE(director()->isInTransition());
        EXPECT_EQ(incoming->getPosition(), Vec2(0, 0));
        // A pause asked for during the slide is the incoming screen's own and stays.
        EXPECT_EQ(director()->isPaused(), pauseAt == 15);
        // A pause made before the slide began is lifted for the incoming scene, which then ticks
        // 30 times. One made at frame 15 freezes that scene's timers at 15, while the slide itself
        // still moves on.
        EXPECT_EQ(ticks, pauseAt == 15 ? 15 : 30);
    }
}

// After a restart, the first frame's measured time is replaced by the animation interval, so a
// long absence doesn't reach timers as one huge step.
TEST_F(DirectorTest, TheFirstFrameAfterARestartIsANormalFrame) {
    Scene* scene = runNewScene();
    std::vector<float> dts;
    scene->schedule([&](float dt) { dts.push_back(dt); }, 0.0f, "dt");
    frames(1);
    director()->stopAnimation();
    frames(5, 30.0f);  // the loop is stopped: nothing happens
    // Only the frame before the stop is counted.
    EXPECT_EQ(director()->getTotalFrames(), 1u);
    director()->startAnimation();
    frames(1, 30.0f);  // the time away is not a frame
    frames(1, 0.02f);
    // The 30 s frame arrives as 1/60 s. The replacement lasts for one frame only, so the next one
    // passes its 0.02 s through unchanged.
    EXPECT_EQ(dts, (std::vector<float>{kFrame, kFrame, 0.02f}));

    director()->setAnimationInterval(0.05);
    director()->setAnimationInterval(-1.0);  // refused
    EXPECT_EQ(director()->getAnimationInterval(), 0.05);
    director()->stopAnimation();
    director()->startAnimation();
    // The substitute follows the interval set above: 9 s becomes 0.05 s, not 1/60 s.
    frames(1, 9.0f);
    EXPECT_FLOAT_EQ(dts.back(), 0.05f);

    const double before = director()->getTotalTime();
    // Negative and not-a-number steps must add nothing to the total time. A single NaN added to it
    // would make it NaN from then on.
    director()->mainLoop(-1.0f);
    director()->mainLoop(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(director()->getTotalTime(), before);
}

TEST_F(DirectorTest, EndAndResetTearEverythingDown) {
    bool alive = false;
    Scene* scene = pictureScene(&alive);
    director()->runWithScene(scene);
    int touches = 0;
    countTouches(scene, &touches);
    director()->pause();
    director()->end();
    EXPECT_TRUE(director()->hasEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    // end() stops the scene at once, but the object is still read here, so it has to survive the
    // call. Its destruction is expected only after the next frame.
    EXPECT_FALSE(scene->isRunning());
    frames(1);
    EXPECT_FALSE(alive);

    // Besides clearing the scene, the reset undoes both the end and the pause, forgets the view
    // and listeners and leaves the release pool empty. A view has to be set again before further
    // use.
    director()->reset();
    EXPECT_FALSE(director()->hasEnded());
    EXPECT_FALSE(director()->isPaused());
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_EQ(director()->getTotalFrames(), 0u);
    EXPECT_EQ(director()->getOpenGLView(), nullptr);
    EXPECT_EQ(dispatcher()->listenerCount(), 0u);
    EXPECT_EQ(eng::ReleasePool::size(), 0u);
}

TEST_F(DirectorTest, MessageBoxesAreRecordedLoggedAndPresented) {
    std::vector<eng::MessageRecord> presented;
    eng::setMessageBoxPresenter([&](const eng::MessageRecord& m) { presented.push_back(m); });
    // The text comes first and the title second, which is easy to swap; the checks below tell them
    // apart.
    eng::messageBox("No connection", "Oops");
    ASSERT_EQ(eng::shownMessages().size(), 1u);
    EXPECT_EQ(eng::shownMessages()[0].title, "Oops");
    EXPECT_EQ(eng::shownMessages()[0].text, "No connection");
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].text, "No connection");
    EXPECT_TRUE(eng::logContains("engine", "No connection"));
    // Null text and title are accepted, and the box still counts as shown.
    eng::messageBox(nullptr, nullptr);
    EXPECT_EQ(eng::shownMessages().size(), 2u);
    eng::clearShownMessages();
    EXPECT_TRUE(eng::shownMessages().empty());
}

TEST_F(DirectorTest, ApplicationIsTheOneThatExists) {
    struct App : eng::Application {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    };
    // Holds only while no other application object is alive in the test process.
    EXPECT_EQ(eng::Application::getInstance(), nullptr);
    {
        // The inner scope ends the object's life, which must also clear the instance, or the last
        // check would see a dangling pointer.
        App app;
        EXPECT_EQ(eng::Application::getInstance(), &app);
    }
    EXPECT_EQ(eng::Application::getInstance(), nullptr);
}

}  // namespace
}  // namespace coretest
