// The scene graph: drawing order, geometry, running state, ownership and refused input.

#include <algorithm>
#include <cmath>
#include <limits>

#include "CoreFixture.h"

namespace coretest {
namespace {

using eng::Node;
using eng::Rect;
using eng::Size;
using eng::Sprite;
using eng::Vec2;

// Builds small node trees on the running scene, steps frames by hand and checks what the engine
// made of them. Drawing is read from the render queue through drawnNodes(), geometry from bounding
// boxes and space conversions, and refusals from the engine's log. Changes to order and visibility
// are checked after a further frame, since the queue still holds the last frame's quads until
// then. ExitNoter and Watched report from inside the nodes, the one on leaving the stage and the
// other on destruction. The director is shared by the tests, and switches such as setDrawing
// outlast the call that sets them.
class SceneGraph : public CoreTest {};

// Children are added out of drawing order on purpose. With z values 0, -1, 0 and 2, `below` goes
// under the parent, `a` and `b` keep their arrival order and `top` comes last. The child list
// itself ends up in that order as well, not just the queue.
TEST_F(SceneGraph, DrawsByZOrderThenArrivalWithNegativeZUnderTheParent) {
    eng::Scene* scene = runNewScene();
    Sprite* parent = Sprite::create(kPic100x40);
    parent->setPosition(200, 200);
    scene->addChild(parent);
    Sprite* a = Sprite::create(kPic60x60);
    Sprite* below = Sprite::create(kPic60x60);
    Sprite* b = Sprite::create(kPic60x60);
    Sprite* top = Sprite::create(kPic60x60);
    parent->addChild(a);
    parent->addChild(below, -1);
    parent->addChild(b);
    parent->addChild(top, 2);
    frames(1);
    EXPECT_EQ(drawnNodes(), (std::vector<const Node*>{below, parent, a, b, top}));
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{below, a, b, top}));

    // Raising `a` from 0 to 5 carries it past `b` and past `top` at 2, so an order already settled
    // by one frame has to be settled again.
    a->setLocalZOrder(5);
    frames(1);
    EXPECT_EQ(drawnNodes(), (std::vector<const Node*>{below, parent, b, top, a}));
}

// A node that notes the order in which nodes leave the stage.
class ExitNoter : public Node {
public:
    // The list is borrowed and must outlive the node's time on stage. Both tests using this class
    // keep it in a local variable, and so remove every noter before they return.
    explicit ExitNoter(std::vector<const Node*>& exits) : exits_(exits) {}
    void onExit() override {
        exits_.push_back(this);
        Node::onExit();
    }

private:
    std::vector<const Node*>& exits_;
};

// Frames nobody shows draw nothing, yet leave children in drawing order as a drawn frame would
// (removal, and so every onExit, follows that order); hidden branches stay as drawing leaves them.
TEST_F(SceneGraph, FramesWithoutDrawingQueueNothingAndLeaveTheTreeAsDrawingWould) {
    eng::Scene* scene = runNewScene();
    std::vector<const Node*> exits;
    Node* shown = Node::create();
    Node* hidden = Node::create();
    scene->addChild(shown);
    scene->addChild(hidden);
    hidden->setVisible(false);
    // Adds z 2, 0 and -1, the reverse of drawing order, so an unsorted child list cannot pass for
    // a sorted one. The result keeps arrival order: index 2 is the node at z -1.
    auto fill = [&](Node* parent) {
        std::vector<const Node*> kids;
        for (int z : {2, 0, -1}) {
            // Built by hand because the constructor takes an argument. autorelease() gives up the
            // reference that came with new, leaving the parent's hold to keep the node.
            auto* kid = new ExitNoter(exits);
            kid->init();
            kid->autorelease();
            parent->addChild(kid, z);
            kids.push_back(kid);
        }
        return kids;
    };
    const auto shownKids = fill(shown);
    const auto hiddenKids = fill(hidden);
    // Something that would draw, so that an empty queue shows drawing was skipped. It is no
    // ExitNoter and leaves no entry in `exits`.
    shown->addChild(Sprite::create(kPic60x60));

    director()->setDrawing(false);
    frames(1);
    EXPECT_TRUE(director()->getRenderQueue().commands().empty());
    // The visible branch was sorted by the frame and empties as -1, 0, 2. The hidden one was
    // passed over and empties in arrival order, 2, 0, -1.
    shown->removeAllChildren();
    hidden->removeAllChildren();
    EXPECT_EQ(exits, (std::vector<const Node*>{shownKids[2], shownKids[1], shownKids[0], hiddenKids[0], hiddenKids[1],
                                               hiddenKids[2]}));

    shown->addChild(Sprite::create(kPic60x60));
    frames(1);
    EXPECT_TRUE(director()->getRenderQueue().commands().empty());
    // The switch goes back on with a reset, so a test that turned drawing off does not silence the
    // next.
    director()->reset();
    EXPECT_TRUE(director()->isDrawing());
}

// Such frames walk only into nodes with children: a leaf that grows children, a node emptied
// and filled again and a branch moved under another parent are all still put in order.
TEST_F(SceneGraph, FramesWithoutDrawingArrangeBranchesThatGrewEmptiedOrMoved) {
    eng::Scene* scene = runNewScene();
    director()->setDrawing(false);
    std::vector<const Node*> exits;
    auto kid = [&](Node* parent, int z) {
        auto* k = new ExitNoter(exits);
        k->init();
        k->autorelease();
        parent->addChild(k, z);
        return static_cast<const Node*>(k);
    };
    Node* a = Node::create();
    Node* b = Node::create();
    Node* deep = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    // At the first frame `b` has children while `a` and `deep` are still leaves, which gives each
    // of the three a different history before the changes below.
    const Node* b0 = kid(b, 0);
    b->addChild(deep);
    frames(1);

    kid(a, 1);
    kid(a, 0);
    // Emptied with no frame since it was filled, then filled again, so the next frame must notice
    // the new children rather than rely on what it knew of the old ones.
    a->removeAllChildren();
    const Node* a3 = kid(a, 3);
    const Node* aLow = kid(a, -2);
    const Node* d4 = kid(deep, 4);
    const Node* d1 = kid(deep, 1);
    // The extra reference covers the moment when `b` has no parent, so its life does not depend on
    // what removeChild gives up. It is returned once `a` has taken the node.
    b->retain();
    scene->removeChild(b);
    a->addChild(b, 9);
    b->release();
    const Node* b7 = kid(b, 7);
    const Node* bLow = kid(b, -1);
    frames(1);

    // Emptying `a` and moving `b` off the scene have already noted exits, and those would spoil
    // the comparison.
    exits.clear();
    deep->removeAllChildren();
    EXPECT_EQ(exits, (std::vector<const Node*>{d1, d4}));
    exits.clear();
    // Exits run depth first through the sorted tree: -2 and 3 under `a`, then `b` at 9 with its
    // own -1, 0 and 7. `deep` is a plain node, emptied above, and adds nothing.
    a->removeAllChildren();
    EXPECT_EQ(exits, (std::vector<const Node*>{aLow, a3, bLow, b0, b7}));
}

TEST_F(SceneGraph, OpacityMultipliesDownTheTreeAndHiddenBranchesDrawNothing) {
    eng::Scene* scene = runNewScene();
    Sprite* parent = Sprite::create(kPic100x40);
    Sprite* child = Sprite::create(kPic60x60);
    parent->addChild(child);
    parent->setPosition(200, 200);
    scene->addChild(parent);
    parent->setOpacity(128);
    child->setOpacity(128);
    frames(1);
    const auto& commands = director()->getRenderQueue().commands();
    ASSERT_EQ(commands.size(), 2u);
    // The queue holds the parent first. Its alpha stays 128, and the child's becomes 128 * 128 /
    // 255, about 64.25, kept as 64.
    EXPECT_EQ(std::get<eng::QuadCommand>(commands[0]).color.a, 128);
    EXPECT_EQ(std::get<eng::QuadCommand>(commands[1]).color.a, 64);

    // Only the parent is hidden. The child's own flag is untouched, yet it must vanish with the
    // branch.
    parent->setVisible(false);
    frames(1);
    EXPECT_TRUE(director()->getRenderQueue().commands().empty());
}

// One row of the bounding box table. The size is the content size before scaling, the rotation is
// in degrees and the expected box is in the parent's space.
struct BoxCase {
    const char* name;
    Size size;
    Vec2 anchor;
    Vec2 position;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Rect expected;
};

// Left out whatever the anchor, turn and scale of the picture and its parent: a point inside the
// screen keeps it, whichever corner reaches there.
TEST_F(SceneGraph, QuadsWhollyOffScreenAreLeftOutOfTheFrame) {
    eng::Scene* scene = runNewScene();
    const Size screen = director()->getVisibleSize();
    // The defaults describe a centred, unscaled, unturned picture placed straight on the scene, so
    // a row names only what differs.
    struct Case {
        Vec2 position;
        bool drawn;
        Vec2 anchor = Vec2(0.5f, 0.5f);
        float scale = 1.0f, rotation = 0.0f, parentScale = 1.0f;
    };
    // Rows come in pairs just either side of an edge. At scale 3 the half width is 90, so a centre
    // at -89 reaches x = 1 and one at -91 stops at -1. Under the doubled parent, -29 becomes -58
    // with a half width of 60 and reaches 2, while -31 becomes -62 and stops at -2.
    const Case cases[] = {
        {{100, 100}, true},
        {{-29, 100}, true},                     // 60-wide picture: one point still shows
        {{-31, 100}, false},
        {{screen.width + 29, 100}, true},
        {{screen.width + 31, 100}, false},
        {{100, -31}, false},
        {{100, screen.height + 31}, false},
        {{screen.width + 119, 100}, true, {2.0f, 0.5f}},  // anchored 120 points right of its left edge
        {{screen.width + 121, 100}, false, {2.0f, 0.5f}},
        {{-40, 100}, true, {0.5f, 0.5f}, 1.0f, 45.0f},   // half a diagonal, 42.4 points, reaches in
        {{-44, 100}, false, {0.5f, 0.5f}, 1.0f, 45.0f},
        {{-89, 100}, true, {0.5f, 0.5f}, 3.0f},
        {{-91, 100}, false, {0.5f, 0.5f}, 3.0f},
        {{-29, 50}, true, {0.5f, 0.5f}, 1.0f, 0.0f, 2.0f},  // a parent twice the size: 60 points each side
        {{-31, 50}, false, {0.5f, 0.5f}, 1.0f, 0.0f, 2.0f},
    };
    std::vector<Sprite*> sprites;
    for (const auto& c : cases) {
        Sprite* sprite = Sprite::create(kPic60x60);
        sprite->setPosition(c.position);
        sprite->setAnchorPoint(c.anchor);
        sprite->setScale(c.scale);
        sprite->setRotation(c.rotation);
        // The parent stays at the origin, so its scale doubles the sprite's position along with
        // its size.
        if (c.parentScale != 1.0f) {
            eng::Node* parent = eng::Node::create();
            parent->setScale(c.parentScale);
            parent->addChild(sprite);
            scene->addChild(parent);
        } else {
            scene->addChild(sprite);
        }
        // Kept in step with `cases`, as the index ties each sprite to its expectation below.
        sprites.push_back(sprite);
    }
    frames(1);
    const auto drawn = drawnNodes();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const bool found = std::find(drawn.begin(), drawn.end(), sprites[i]) != drawn.end();
        EXPECT_EQ(found, cases[i].drawn) << i << ": " << cases[i].position.x << ", " << cases[i].position.y;
    }
}

TEST_F(SceneGraph, BoundingBoxFollowsAnchorScaleAndClockwiseRotation) {
    // Half the diagonal of a 100 point square, about 70.7: how far its corners reach from the
    // centre after an eighth turn.
    const float r = 50.0f * std::sqrt(2.0f);
    // With an ignored anchor the position names the unscaled corner, while scaling still works
    // about the anchor. In the last row the anchor lies at (10 + 50, 20 + 20) = (60, 40), and a
    // 200 x 80 box centred there starts at (-40, 0). The mirrored row expects a positive width,
    // with the origin moved to the left instead.
    const BoxCase cases[] = {
        {"plain", {100, 40}, {0, 0}, {10, 20}, 1, 1, 0, false, {10, 20, 100, 40}},
        {"centred anchor", {100, 40}, {0.5f, 0.5f}, {100, 100}, 1, 1, 0, false, {50, 80, 100, 40}},
        {"scaled about the anchor", {100, 40}, {0.5f, 0.5f}, {100, 100}, 2, 2, 0, false, {0, 60, 200, 80}},
        {"per-axis scale", {100, 40}, {0, 0}, {0, 0}, 2, 0.5f, 0, false, {0, 0, 200, 20}},
        {"mirrored", {100, 40}, {0, 0}, {0, 0}, -1, 1, 0, false, {-100, 0, 100, 40}},
        {"quarter turn about the centre", {100, 40}, {0.5f, 0.5f}, {100, 100}, 1, 1, 90, false, {80, 50, 40, 100}},
        // Clockwise: the right edge swings below the anchor.
        {"quarter turn about the corner", {100, 40}, {0, 0}, {0, 0}, 1, 1, 90, false, {0, -100, 40, 100}},
        {"eighth turn", {100, 100}, {0.5f, 0.5f}, {0, 0}, 1, 1, 45, false, {-r, -r, 2 * r, 2 * r}},
        {"ignored anchor names the corner", {100, 40}, {0.5f, 0.5f}, {10, 20}, 1, 1, 0, true, {10, 20, 100, 40}},
        {"ignored anchor still scales about it", {100, 40}, {0.5f, 0.5f}, {10, 20}, 2, 2, 0, true, {-40, 0, 200, 80}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        node->setContentSize(c.size);
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        const Rect box = node->getBoundingBox();
        EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-3f);
        EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-3f);
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3f);
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3f);
    }
}

TEST_F(SceneGraph, LayersFillTheScreenCornerPositionedAndScaleAboutTheCentre) {
    eng::Scene* scene = runNewScene();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    EXPECT_EQ(layer->getContentSize(), Size(kWidth, kHeight));
    EXPECT_EQ(scene->getContentSize(), Size(kWidth, kHeight));
    // The layer's own corner lands on the screen's corner, so its position names that corner and
    // not the centre.
    EXPECT_EQ(layer->convertToWorldSpace({0, 0}), Vec2(0, 0));

    // Doubling about the centre leaves the middle of the screen where it was. Scaling about the
    // corner would send it to (1024, 768).
    layer->setScale(2.0f);
    const Vec2 centre = layer->convertToWorldSpace({kWidth / 2, kHeight / 2});
    EXPECT_NEAR(centre.x, kWidth / 2, 1e-3f);
    EXPECT_NEAR(centre.y, kHeight / 2, 1e-3f);

    // World and node spaces invert each other through a turned, scaled, moved chain.
    Node* child = Node::create();
    // The layer is still doubled here, so the round trip passes through two scales, one of them
    // uneven, and a turn.
    child->setPosition(300, 200);
    child->setRotation(30);
    child->setScale(0.5f, 1.5f);
    layer->addChild(child);
    const Vec2 local(12, -7);
    const Vec2 back = child->convertToNodeSpace(child->convertToWorldSpace(local));
    EXPECT_NEAR(back.x, local.x, 1e-3f);
    EXPECT_NEAR(back.y, local.y, 1e-3f);
    EXPECT_EQ(child->getScene(), scene);
}

TEST_F(SceneGraph, NonFiniteGeometryIsRefusedAndLogged) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Node* node = Node::create();
    node->setPosition(5, 6);
    node->setScale(2, 3);
    node->setRotation(15);
    // One bad coordinate refuses the whole call: y must stay 6 and not become the finite 1.
    node->setPosition(nan, 1);
    node->setPositionY(inf);
    node->setScale(nan);
    node->setScaleX(-inf);
    node->setRotation(nan);
    EXPECT_EQ(node->getPosition(), Vec2(5, 6));
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_EQ(node->getScaleY(), 3.0f);
    EXPECT_EQ(node->getRotation(), 15.0f);
    int refusals = 0;
    // Adds one for each matching line. The five bad calls must give exactly five lines, so a
    // setter that logs twice fails as surely as a silent one.
    for (const auto& line : eng::logLines()) refusals += line.tag == "engine" && line.text.find("non-finite") != std::string::npos;
    EXPECT_EQ(refusals, 5);
}

TEST_F(SceneGraph, RemovedNodesLiveUntilTheSafePointAndStrayRemovalsAreHarmless) {
    eng::Scene* scene = runNewScene();
    bool alive = false;
    auto* child = Watched<Node>::create(&alive);
    scene->addChild(child);
    frames(1);
    ASSERT_TRUE(alive);

    // Removal detaches the node and stops it at once, but its memory stays until the next frame's
    // safe point, so `child` may still be used up to the frames(1) below and not after.
    scene->removeChild(child);
    EXPECT_TRUE(alive);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_FALSE(child->isRunning());
    scene->removeChild(child);  // twice
    child->removeFromParent();  // orphan
    EXPECT_TRUE(eng::logContains("engine", "not a child"));
    frames(1);
    EXPECT_FALSE(alive);

    // A node of another parent is neither removed nor re-parented.
    Node* other = Node::create();
    Node* kept = Node::create();
    other->addChild(kept);
    // Both calls are refused because `kept` belongs to `other`. Moving a node takes a removal from
    // its real parent first.
    scene->removeChild(kept);
    scene->addChild(kept);
    EXPECT_EQ(kept->getParent(), other);
    EXPECT_TRUE(eng::logContains("engine", "already has a parent"));
    // `other` already holds `kept`, so accepting this would close a ring.
    kept->addChild(other);  // a cycle
    EXPECT_EQ(other->getParent(), nullptr);
}

TEST_F(SceneGraph, RunningStateFollowsAttachmentToTheRunningScene) {
    eng::Scene* scene = runNewScene();
    Node* branch = Node::create();
    Node* leaf = Node::create();
    branch->addChild(leaf);
    EXPECT_FALSE(leaf->isRunning());
    // Attaching the branch starts everything already in it, and a node added later to a running
    // leaf starts straight away.
    scene->addChild(branch);
    EXPECT_TRUE(branch->isRunning());
    EXPECT_TRUE(leaf->isRunning());
    Node* late = Node::create();
    leaf->addChild(late);
    EXPECT_TRUE(late->isRunning());

    // Leaving the scene stops the branch all the way down, including the node that joined late.
    branch->removeFromParent();
    EXPECT_FALSE(branch->isRunning());
    EXPECT_FALSE(late->isRunning());
}

}  // namespace
}  // namespace coretest
