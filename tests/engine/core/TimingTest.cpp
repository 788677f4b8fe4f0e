// Actions and schedules: frame-exact timing, order within a frame, and changes made while ticking.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CoreFixture.h"

namespace coretest {
namespace {

using eng::ActionPtr;
using eng::CallFunc;
using eng::DelayTime;
using eng::Node;
using eng::Sequence;
using eng::Vec2;

// Runs frames of chosen length and checks on which frame actions, schedules and updates act, and
// in what order. Tests put a node on a scene, start something whose call-back counts or logs, then
// advance and compare. The running scene matters: actions and schedules advance only while their
// node is attached to it. Call-backs write into the test's local variables by reference, so what
// they touch must live as long as they can still fire. At kFrame, 60 frames make one second.
class Timing : public CoreTest {
protected:
    /// A node on a freshly run scene.
    Node* runningNode() {
        Node* node = Node::create();
        runNewScene()->addChild(node);
        return node;
    }
    /// Frames until `done` is set (at most `limit`); the frame number it was set on, or -1.
    static int frameWhen(const bool& done, int limit = 10000, float dt = kFrame) {
        // Counts from 1 and looks after each frame, so something that fires in the very first one
        // gives 1. `done` is a reference and sees the call-back's write.
        for (int frame = 1; frame <= limit; ++frame) {
            CoreTest::frames(1, dt);
            if (done) return frame;
        }
        return -1;
    }
};

TEST_F(Timing, DelayThenCallBackFiresOnTheExactFrame) {
    struct Case {
        float delay;
        float dt;
        int frame;
    };
    Node* node = runningNode();
    // Three 0.1 s frames sum to a hair under 0.3 s in floating point: the tolerance counts it as reached.
    for (const Case c : {Case{0.4f, kFrame, 24}, Case{0.5f, kFrame, 30}, Case{1.0f, kFrame, 60}, Case{0.0f, kFrame, 1},
                         Case{0.3f, 0.1f, 3}}) {
        SCOPED_TRACE(c.delay);
        bool fired = false;
        node->runAction(Sequence::create(DelayTime::create(c.delay), CallFunc::create([&] { fired = true; })));
        // The frame is the delay over the step, 0.4 s x 60 = 24; even a delay of 0 waits for the
        // next tick and gives 1.
        EXPECT_EQ(frameWhen(fired, 10000, c.dt), c.frame);
    }
}

TEST_F(Timing, IntervalSchedulesKeepTheirBeatAndFireAtMostOnceAFrame) {
    Node* node = runningNode();
    std::vector<unsigned> fired;
    std::vector<float> elapsed;
    // The call-back runs inside a frame that the total does not include yet, hence the + 1: a beat
    // of 16 s falls on frame 16 x 60 = 960.
    node->schedule([&](float e) { fired.push_back(director()->getTotalFrames() + 1); elapsed.push_back(e); }, 16.0f, "beat");
    frames(60 * 50);
    EXPECT_EQ(fired, (std::vector<unsigned>{960, 1920, 2880}));
    EXPECT_NEAR(elapsed.at(0), 16.0f, 1e-3f);

    int calls = 0;
    node->schedule([&](float) { ++calls; }, 0.1f, "fast");
    EXPECT_TRUE(node->isScheduled("fast"));
    // The nine beats missed in the long frame are dropped. The next call comes a full 0.1 s later,
    // after two frames of 0.05 s.
    frames(1, 1.0f);  // ten beats' worth in one frame
    EXPECT_EQ(calls, 1);
    frames(1, 0.05f);
    EXPECT_EQ(calls, 1);
    frames(1, 0.05f);
    EXPECT_EQ(calls, 2);
}

TEST_F(Timing, OneShotsFireOnceAndCallBacksMayRescheduleWhileTicking) {
    Node* node = runningNode();
    int once = 0;
    node->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
    // 0.5 s is 30 frames: 29 must not be enough, and the next one fires it and frees the key.
    frames(29);
    EXPECT_EQ(once, 0);
    frames(1);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(node->isScheduled("once"));
    frames(60);
    EXPECT_EQ(once, 1);

    // Cancelling itself, and adding a schedule that waits for the next frame.
    int self = 0, added = 0;
    node->schedule(
        [&](float) {
            if (++self == 3) {
                // The call-back goes on using its captures after cancelling itself, so the
                // scheduler must keep the running function alive until it returns.
                node->unschedule("self");
                node->schedule([&](float) { ++added; }, 0.0f, "added");
            }
        },
        0.0f, "self");
    // `self` is called on frames 1 to 3 and adds the other schedule in the third, which is first
    // called on the fourth.
    frames(3);
    EXPECT_EQ(self, 3);
    EXPECT_EQ(added, 0);
    frames(2);
    EXPECT_EQ(self, 3);
    EXPECT_EQ(added, 2);

    // Re-scheduling under the same key replaces the running call-back from inside it.
    int replaced = 0;
    node->schedule([&](float) { node->schedule([&](float) { ++replaced; }, 0.0f, "added"); }, 0.0f, "added");
    // The first frame runs the outer call-back, which puts the counter in its own place; frames 2
    // and 3 then count.
    frames(3);
    EXPECT_EQ(replaced, 2);
}

TEST_F(Timing, FrameRunsUpdatesThenTimersThenActionsEachInTheirOwnOrder) {
    std::vector<std::string> order;
    struct Ticker : Node {
        std::vector<std::string>* order = nullptr;
        void update(float) override { order->push_back("update " + getName()); }
    };
    eng::Scene* scene = runNewScene();
    auto* a = eng::createAndInit<Ticker>();
    auto* b = eng::createAndInit<Ticker>();
    for (auto [node, name] : {std::pair<Ticker*, const char*>{a, "a"}, std::pair<Ticker*, const char*>{b, "b"}}) {
        node->setName(name);
        node->order = &order;
        scene->addChild(node);
    }
    auto action = [&](const char* label) {
        return eng::RepeatForever::create(CallFunc::create([&order, label] { order.push_back(label); }));
    };
    // Registration order is mixed on purpose: `b` is first for actions and updates, `a` for
    // timers, and the scene holds `a` before `b`. The result shows that each kind keeps its own
    // order and the tree plays no part.
    b->runAction(action("action b"));
    a->schedule([&](float) { order.push_back("timer a"); }, 0.0f, "t");
    a->runAction(action("action a"));
    b->scheduleUpdate();
    b->schedule([&](float) { order.push_back("timer b"); }, 0.0f, "t");
    a->scheduleUpdate();
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"update b", "update a", "timer a", "timer b", "action b", "action a"}));
}

TEST_F(Timing, LongStepsCarryOverThroughSequencesAndRepeats) {
    Node* node = runningNode();
    bool reached = false;
    // The two moves use 0.2 s of the 0.5 s frame, so each passes its surplus on and the call-back
    // is reached in the same tick.
    node->runAction(Sequence::create(eng::MoveBy::create(0.1f, {10, 0}), eng::MoveBy::create(0.1f, {0, 10}),
                                     CallFunc::create([&] { reached = true; })));
    frames(1, 0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
    EXPECT_TRUE(reached);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    int rounds = 0;
    node->runAction(eng::Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++rounds; })), 3));
    frames(1, 1.0f);
    EXPECT_EQ(rounds, 3);

    // Each round restarts with the time the last one left over: 0.25 s rounds at 0.1 s frames
    // end on frames 3, 5, 8 and 10 (not 3, 6, 9, 12).
    std::vector<unsigned> ends;
    const unsigned start = director()->getTotalFrames();
    node->runAction(eng::RepeatForever::create(Sequence::create(
        DelayTime::create(0.25f), CallFunc::create([&] { ends.push_back(director()->getTotalFrames() + 1 - start); }))));
    // Rounds end at 0.25, 0.5, 0.75 and 1.0 s, and each is seen on the first frame that reaches
    // it: 0.3, 0.5, 0.8 and 1.0 s.
    frames(10, 0.1f);
    EXPECT_EQ(ends, (std::vector<unsigned>{3, 5, 8, 10}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(std::isinf(node->runAction(eng::RepeatForever::create(DelayTime::create(1)))->getDuration()));
}

TEST_F(Timing, IntervalActionsInterpolateFromWhereTheyStart) {
    struct Case {
        const char* name;
        ActionPtr (*make)();
        void (*prepare)(Node*);
        bool (*atHalf)(const Node*);
        bool (*atEnd)(const Node*);
    };
    // Half of a 1 s action is exact in floating point, so positions and scales are compared with
    // ==. FadeTo goes from 255 to 55 and passes 155; the fades between 0 and 255 pass 127.5, which
    // is stored as 128.
    const Case cases[] = {
        {"MoveTo", [] { return eng::MoveTo::create(1, {100, 0}); }, [](Node* n) { n->setPosition(0, 50); },
         [](const Node* n) { return n->getPosition() == Vec2(50, 25); }, [](const Node* n) { return n->getPosition() == Vec2(100, 0); }},
        {"MoveBy", [] { return eng::MoveBy::create(1, {100, -10}); }, [](Node* n) { n->setPosition(10, 10); },
         [](const Node* n) { return n->getPosition() == Vec2(60, 5); }, [](const Node* n) { return n->getPosition() == Vec2(110, 0); }},
        {"ScaleTo", [] { return eng::ScaleTo::create(1, 3); }, [](Node*) {},
         [](const Node* n) { return n->getScaleX() == 2 && n->getScaleY() == 2; }, [](const Node* n) { return n->getScale() == 3; }},
        {"ScaleTo x/y", [] { return eng::ScaleTo::create(1, 2, 4); }, [](Node*) {},
         [](const Node* n) { return n->getScaleX() == 1.5f && n->getScaleY() == 2.5f; },
         [](const Node* n) { return n->getScaleX() == 2 && n->getScaleY() == 4; }},
        {"FadeTo", [] { return eng::FadeTo::create(1, 55); }, [](Node*) {},
         [](const Node* n) { return n->getOpacity() == 155; }, [](const Node* n) { return n->getOpacity() == 55; }},
        {"FadeIn", [] { return eng::FadeIn::create(1); }, [](Node* n) { n->setOpacity(0); },
         [](const Node* n) { return n->getOpacity() == 128; }, [](const Node* n) { return n->getOpacity() == 255; }},
        {"FadeOut", [] { return eng::FadeOut::create(1); }, [](Node*) {},
         [](const Node* n) { return n->getOpacity() == 128; }, [](const Node* n) { return n->getOpacity() == 0; }},
        {"Hide then Show", [] { return Sequence::create(eng::Hide::create(), DelayTime::create(1), eng::Show::create()); },
         [](Node*) {}, [](const Node* n) { return !n->isVisible(); }, [](const Node* n) { return n->isVisible(); }},
    };
    eng::Scene* scene = runNewScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        scene->addChild(node);
        c.prepare(node);
        node->runAction(c.make());
        frames(1, 0.5f);
        EXPECT_TRUE(c.atHalf(node));
        frames(1, 0.5f);
        EXPECT_TRUE(c.atEnd(node));
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(Timing, NegativeOrNaNDurationsAreInstant) {
    Node* node = runningNode();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float duration : {-1.0f, nan}) {
        SCOPED_TRACE(duration);
        // Back to the origin, or the second duration could pass on the first one's result.
        node->setPosition(0, 0);
        eng::Action* move = node->runAction(eng::MoveTo::create(duration, {40, 30}));
        EXPECT_EQ(move->getDuration(), 0.0f);
        bool fired = false;
        node->runAction(Sequence::create(DelayTime::create(duration), CallFunc::create([&] { fired = true; })));
        frames(1);
        EXPECT_EQ(node->getPosition(), Vec2(40, 30));
        EXPECT_TRUE(fired);
    }
    EXPECT_EQ(eng::TransitionMoveInR::create(-2.0f, eng::Scene::create())->getDuration(), 0.0f);
    EXPECT_EQ(node->runAction(nullptr), nullptr);
}

TEST_F(Timing, ActionsAndSchedulesAdvanceOnlyWhileRunningAndDieWithTheirNode) {
    eng::Scene* scene = runNewScene();
    eng::RefPtr<Node> held = Node::create();  // a detached node lives only while someone holds it
    Node* node = held.get();
    node->runAction(eng::MoveBy::create(1, {60, 0}));
    frames(30);
    EXPECT_EQ(node->getPositionX(), 0.0f);  // not attached yet
    scene->addChild(node);
    frames(30);
    // Only the 0.5 s after attaching count: half of 60 is 30.
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);

    // Removed with cleanup: everything of the node and of its children stops.
    Node* child = Node::create();
    node->addChild(child);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, 0.0f, "tick");
    node->runAction(eng::RepeatForever::create(CallFunc::create([&] { ++ticks; })));
    frames(1);
    EXPECT_EQ(ticks, 2);
    node->removeFromParent();
    // `held` still owns the node, so it can be asked after the removal.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));

    // Kept while detached, then destroyed: its action is dropped and never fires.
    bool alive = false;
    auto* gone = Watched<Node>::create(&alive);
    scene->addChild(gone);
    int calls = 0;
    gone->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })));
    // False leaves the action in place, but with the parent gone nobody owns the node and the
    // frame's end destroys it.
    scene->removeChild(gone, false);
    frames(1);
    EXPECT_FALSE(alive);
    frames(20);
    EXPECT_EQ(calls, 0);

    // Removing itself mid-sequence ends the sequence there; the node goes at the frame's end.
    bool selfAlive = false;
    auto* self = Watched<Node>::create(&selfAlive);
    scene->addChild(self);
    bool after = false;
    // Neither step takes time, so without the removal the call-back would run in the same frame.
    self->runAction(Sequence::create(eng::RemoveSelf::create(), CallFunc::create([&] { after = true; })));
    frames(1);
    EXPECT_FALSE(selfAlive);
    frames(1);
    EXPECT_FALSE(after);
}

TEST_F(Timing, AnimateShowsEachFrameForItsDelay) {
    eng::Texture2D* strip = director()->getTextureCache()->addImage(kStrip90x30);
    ASSERT_NE(strip, nullptr);
    std::vector<eng::SpriteFrame*> frames3;
    for (int i = 0; i < 3; ++i) frames3.push_back(eng::SpriteFrame::create(strip, eng::Rect(30.0f * i, 0, 30, 30)));
    // Held by a RefPtr because it is used again further down, after many frames have let go of
    // unowned objects.
    eng::RefPtr<eng::Animation> animation = eng::Animation::createWithSpriteFrames(frames3, 0.1f, 2);
    eng::Sprite* sprite = eng::Sprite::create();
    runNewScene()->addChild(sprite);
    sprite->runAction(eng::Animate::create(animation.get()));
    std::vector<float> shown;
    for (int f = 0; f < 6; ++f) {
        frames(6);  // 0.1 s
        // Sampled every 0.1 s, the left edge of the shown part tells the frame: x 30 is frame 1.
        // At 0.3 s the second loop starts with 0, and at 0.6 s the action is over and 60 stays.
        shown.push_back(sprite->getTextureRect().origin.x);
    }
    // Frame k shows from k x 0.1 s; two loops, ending on the last frame.
    EXPECT_EQ(shown, (std::vector<float>{30, 60, 0, 30, 60, 60}));
    EXPECT_EQ(sprite->getContentSize(), eng::Size(30, 30));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);

    Node* plain = Node::create();
    sprite->addChild(plain);
    plain->runAction(eng::Animate::create(animation.get()));  // not a sprite: left alone
    // Two loops of three frames last 0.6 s, or 36 frames; 40 let the action run out on a node it
    // cannot animate.
    frames(40);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace coretest
