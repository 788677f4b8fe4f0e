// The event dispatcher: priority by drawing order, swallowing, enabling, finger tracking and
// listeners that go away while input is being delivered.

#include <string>
#include <vector>

#include "CoreFixture.h"

namespace coretest {
namespace {

using eng::EventListenerTouchOneByOne;
using eng::Node;
using eng::Touch;
using eng::Vec2;

// Feeds touches and keys to the dispatcher by hand and checks which listeners hear them, and in
// what order. listen() hangs a one-by-one listener on a node and logs its phases into `heard`,
// which the tests compare and clear between steps. Whether the began call-back claims decides if
// later phases arrive, and the swallow flag decides if listeners further down get a claimed touch
// at all. Tests replace single call-backs to refuse a finger, stop an event or take listeners and
// nodes away during delivery.
class Input : public CoreTest {
protected:
    /// A one-by-one listener on `node` that logs "<name> <phase>" and claims when `claim` says so.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim = true, bool swallow = false) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // Captured by value, because the listener outlives this call. A refused touch still logs
        // its began but nothing after it.
        listener->onTouchBegan = [this, name, claim](Touch*, eng::Event*) {
            heard.push_back(name + " began");
            return claim;
        };
        listener->onTouchMoved = [this, name](Touch*, eng::Event*) { heard.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch*, eng::Event*) { heard.push_back(name + " ended"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }
    std::vector<std::string> heard;
};

TEST_F(Input, NodesDrawnLaterAreAskedFirstForTouchesAndKeys) {
    eng::Scene* scene = runNewScene();
    Node* back = Node::create();
    Node* middle = Node::create();
    Node* inner = Node::create();
    Node* front = Node::create();
    scene->addChild(middle);
    scene->addChild(back, -1);
    scene->addChild(front, 1);
    middle->addChild(inner);
    // The nodes were added in an order that differs from the drawing order back, middle, inner,
    // front, so asking by arrival would fail. Nobody claims, so every listener is asked and only
    // began is logged.
    for (auto [node, name] : {std::pair<Node*, const char*>{back, "back"}, {middle, "middle"}, {inner, "inner"}, {front, "front"}}) {
        listen(node, name, false);
        auto* keys = eng::EventListenerKeyboard::create();
        keys->onKeyReleased = [this, name = std::string(name)](eng::KeyCode, eng::Event*) { heard.push_back(name + " key"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
    }
    tap({1, 1});
    dispatcher()->handleKeyReleased(eng::KeyCode::Back);
    EXPECT_EQ(heard, (std::vector<std::string>{"front began", "inner began", "middle began", "back began", "front key",
                                               "inner key", "middle key", "back key"}));

    heard.clear();
    // Z 2 now beats the 1 of `front`, so `back` moves from last asked to first; the listeners
    // themselves are not registered again.
    back->setLocalZOrder(2);
    tap({1, 1});
    EXPECT_EQ(heard, (std::vector<std::string>{"back began", "front began", "inner began", "middle began"}));
}

TEST_F(Input, ASwallowedTouchGoesNoFurtherAndAllAtOnceListenersGetTheRest) {
    eng::Scene* scene = runNewScene();
    Node* low = Node::create();
    Node* high = Node::create();
    scene->addChild(low);
    scene->addChild(high);
    auto* swallower = listen(high, "high", true, true);
    listen(low, "low");
    std::vector<std::vector<int>> allAtOnce;
    auto* all = eng::EventListenerTouchAllAtOnce::create();
    auto record = [&](const std::vector<Touch*>& touches, eng::Event*) {
        std::vector<int> ids;
        for (Touch* t : touches) ids.push_back(t->getID());
        allAtOnce.push_back(ids);
    };
    all->onTouchesBegan = record;
    all->onTouchesEnded = record;
    dispatcher()->addEventListenerWithSceneGraphPriority(all, scene);

    // Finger 1 is claimed and swallowed; finger 2 is refused by the top listener, so the next one
    // claims it without swallowing and all-at-once hears it too.
    swallower->onTouchBegan = [this](Touch* t, eng::Event*) {
        heard.push_back("high began " + std::to_string(t->getID()));
        return t->getID() == 1;
    };
    // Both fingers travel in one call, yet each is routed on its own: the ended phase of 1 goes to
    // `high` and that of 2 to `low`, and the all-at-once listener is handed {2} in both phases.
    dispatcher()->handleTouchesBegin({1, 2}, {{5, 5}, {6, 6}});
    dispatcher()->handleTouchesEnd({1, 2}, {{5, 5}, {6, 6}});
    EXPECT_EQ(heard, (std::vector<std::string>{"high began 1", "high began 2", "low began", "high ended", "low ended"}));
    EXPECT_EQ(allAtOnce, (std::vector<std::vector<int>>{{2}, {2}}));

    // stopPropagation ends delivery for the event.
    heard.clear();
    swallower->onTouchBegan = [this](Touch*, eng::Event* e) {
        heard.push_back("high stops");
        e->stopPropagation();
        // Refusing as well shows that the stop, not a claim, keeps `low` from hearing the touch;
        // with no claimant there is no ended either.
        return false;
    };
    tap({5, 5});
    EXPECT_EQ(heard, (std::vector<std::string>{"high stops"}));
}

TEST_F(Input, DisabledListenersAndListenersOfDetachedNodesHearNothing) {
    eng::Scene* scene = runNewScene();
    Node* node = Node::create();
    scene->addChild(node);
    auto* listener = listen(node, "node");
    listener->setEnabled(false);
    tap({1, 1});
    EXPECT_TRUE(heard.empty());
    listener->setEnabled(true);
    tap({1, 1});
    EXPECT_EQ(heard, (std::vector<std::string>{"node began", "node ended"}));

    // Claimed, then disabled mid-touch: the rest of the touch is not heard either.
    heard.clear();
    touchDown(0, {1, 1});
    listener->setEnabled(false);
    touchUp(0, {1, 1});
    EXPECT_EQ(heard, (std::vector<std::string>{"node began"}));

    heard.clear();
    listener->setEnabled(true);
    // The extra reference keeps the node alive while it has no parent. It is given back only after
    // addChild has made the scene an owner again.
    node->retain();
    node->removeFromParent();
    tap({1, 1});
    EXPECT_TRUE(heard.empty());
    scene->addChild(node);
    node->release();
    tap({1, 1});
    // Began and ended are heard again although nothing was registered anew: the listener stayed
    // with the detached node.
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(Input, FingersAreFollowedByIdFromDownToUp) {
    eng::Scene* scene = runNewScene();
    std::vector<std::string> track;
    auto* listener = EventListenerTouchOneByOne::create();
    auto describe = [&](const char* phase, Touch* t) {
        const Vec2 at = t->getLocation(), prev = t->getPreviousLocation(), start = t->getStartLocation();
        track.push_back(std::string(phase) + " " + std::to_string(t->getID()) + " at " + std::to_string(int(at.x)) + "," +
                        std::to_string(int(at.y)) + " prev " + std::to_string(int(prev.x)) + "," + std::to_string(int(prev.y)) +
                        " start " + std::to_string(int(start.x)) + "," + std::to_string(int(start.y)));
    };
    listener->onTouchBegan = [&](Touch* t, eng::Event*) {
        describe("began", t);
        return t->getID() != 9;
    };
    listener->onTouchMoved = [&](Touch* t, eng::Event*) { describe("moved", t); };
    listener->onTouchEnded = [&](Touch* t, eng::Event*) {
        describe("ended", t);
        const Vec2 view = t->getLocationInView();
        // View coordinates count y from the top: a touch at y 35 gives kHeight - 35, with x
        // unchanged.
        EXPECT_EQ(view, Vec2(t->getLocation().x, kHeight - t->getLocation().y));
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);

    touchDown(1, {10, 10});
    touchDown(2, {500, 400});
    touchDown(9, {0, 0});  // refused: its later phases are not heard
    touchMove(1, {20, 30});
    touchMove(9, {1, 1});
    touchMove(7, {1, 1});  // never went down
    touchUp(1, {25, 35});
    touchUp(2, {510, 400});
    touchUp(9, {1, 1});
    // The previous point is where the last phase left the finger and the start never changes: 1
    // ends with previous 20,30 and start 10,10, while 2, which never moved, ends with previous
    // 500,400.
    EXPECT_EQ(track, (std::vector<std::string>{
                         "began 1 at 10,10 prev 10,10 start 10,10",
                         "began 2 at 500,400 prev 500,400 start 500,400",
                         "began 9 at 0,0 prev 0,0 start 0,0",
                         "moved 1 at 20,30 prev 10,10 start 10,10",
                         "ended 1 at 25,35 prev 20,30 start 10,10",
                         "ended 2 at 510,400 prev 500,400 start 500,400",
                     }));
}

TEST_F(Input, ListenersMayGoAwayInTheirOwnCallBacksAndDieWithTheirNode) {
    eng::Scene* scene = runNewScene();
    Node* low = Node::create();
    Node* high = Node::create();
    scene->addChild(low);
    scene->addChild(high);
    listen(low, "low");
    auto* self = listen(high, "high");
    self->onTouchBegan = [this, self](Touch*, eng::Event*) {
        heard.push_back("high began");
        // The listener is removed while its own call-back runs. Its claim no longer counts, so
        // there is no "high ended", and delivery still goes on to `low`.
        dispatcher()->removeEventListener(self);
        return true;
    };
    EXPECT_EQ(dispatcher()->listenerCount(), 2u);
    tap({1, 1});
    EXPECT_EQ(dispatcher()->listenerCount(), 1u);
    EXPECT_EQ(heard, (std::vector<std::string>{"high began", "low began", "low ended"}));

    // A node removed in a call-back: its listener never hears the rest, and goes with the node.
    // The call-back is a mutable lambda: its own state lasts from one touch to the next.
    heard.clear();
    auto* remover = listen(high, "high2");
    remover->onTouchBegan = [this, low, calls = 0](Touch*, eng::Event*) mutable {
        heard.push_back("remover " + std::to_string(++calls));
        // `low` may be used only on the first touch; by the second one the node has been destroyed
        // and the captured pointer is dead.
        if (calls == 1) low->removeFromParent();
        return false;
    };
    tap({1, 1});
    // `low` was still registered when the touch began, yet it is skipped because its node left
    // before its turn.
    EXPECT_EQ(heard, (std::vector<std::string>{"remover 1"}));
    // A frame has to end before the detached node is freed and its listener goes with it.
    frames(1);
    EXPECT_EQ(dispatcher()->listenerCount(), 1u);  // only `remover` is left
    tap({1, 1});
    EXPECT_EQ(heard, (std::vector<std::string>{"remover 1", "remover 2"}));
}

}  // namespace
}  // namespace coretest
