/*
 * Builds and maintains the scene graph: links between parents and children, geometry, the running
 * state and the drawing walk. Adding and removing pass through attachChild and detachChild, which
 * keep the child list, the branch list, the reference count and the enter and exit calls in step.
 * Child order is restored lazily: changes set a dirty flag, and sortChildren does the work when
 * somebody next needs the order. Actions and timers are forwarded to the shared scheduler, which
 * in turn updates counters stored in the node. Drawing starts in visit, which combines transform
 * and opacity on the way down and hands over to visitContents.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Stage.h"

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979323846f;

bool finite(float v) { return std::isfinite(v); }

detail::Scheduler& scheduler() { return detail::Scheduler::instance(); }

// The added 127 rounds to the nearest step instead of down. A factor of 255 leaves the other value
// exactly as it was, and 128 with 128 gives (16384 + 127) / 255 = 64.
std::uint8_t combineOpacity(std::uint8_t parent, std::uint8_t own) {
    return std::uint8_t((unsigned(parent) * unsigned(own) + 127u) / 255u);
}
}  // namespace

Node::Node() = default;

// The scheduler is told first, while the node's counters are still there for it to read and
// adjust. Children lose their parent pointer before the release, because a child that somebody
// else still holds lives on and must not point at a destroyed parent.
Node::~Node() {
    scheduler().forget(this);
    Stage::nodeDestroyed(this);
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
}

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool Node::init() { return true; }

// --- tree ---

void Node::addChild(Node* child) {
    if (child) addChild(child, child->localZOrder_);
    else warn("engine", "addChild: null child ignored");
}

void Node::addChild(Node* child, int localZOrder) {
    // A widget with an inner container sends the child there, so the child's parent is then the
    // container and not this node. The call repeats on the target until a node names itself as its
    // container.
    Node* target = childContainer();
    if (target != this) {
        target->addChild(child, localZOrder);
        return;
    }
    attachChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // The tag is set before attaching because attachChild may call the child's onEnter, which can
    // then already read it.
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::attachChild(Node* child, int localZOrder) {
    if (!child) {
        warn("engine", "addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        warn("engine", "addChild: node already has a parent; ignored");
        return;
    }
    // Starting at this node also catches adding a node to itself. A loop in the parent links would
    // make every walk to the root, such as getScene, run forever.
    for (const Node* n = this; n; n = n->parent_)
        if (n == child) {
            warn("engine", "addChild: a node cannot become its own descendant; ignored");
            return;
        }
    // This is the parent's own reference. It is given back by detachChild through the pool, or by
    // the destructor directly.
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    // Numbers only grow within one parent, so no two of its children tie in sortChildren while the
    // counter has not wrapped.
    child->arrival_ = nextArrival_++;
    // The child goes to the end, so order breaks only if the last one has a higher z-order: adding
    // 0 after 5 needs a sort, adding 5 after 5 does not.
    if (!children_.empty() && children_.back()->localZOrder_ > localZOrder) childrenDirty_ = true;
    // The first child turns this node from a leaf into a branch, so its parent must start listing
    // it. The test has to come before the push below, while the list is still empty.
    if (children_.empty() && parent_) parent_->branches_.push_back(this);
    if (!child->children_.empty()) branches_.push_back(child);
    children_.push_back(child);
    // Entering comes last, when all links and lists are complete, since onEnter may itself change
    // the tree.
    if (running_) child->onEnter();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    if (child->parent_ != this) {
        // Mirrors the redirection in addChild: callers may name the outer widget although the
        // child's parent is its inner container.
        Node* container = childContainer();
        if (container != this && child->parent_ == container) {
            container->removeChild(child, cleanup);
            return;
        }
        warn("engine", "removeChild: not a child of this node; ignored");
        return;
    }
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // The child leaves while it is still linked, so its onExit can reach its parent and scene.
    // Cleanup follows, which also drops whatever onExit has just scheduled.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanupRecursive();
    // onExit may already have detached it (a subclass removing itself).
    if (child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    if (!child->children_.empty()) std::erase(branches_, child);
    // Checked after the erase: having lost its last child, this node is a leaf again and leaves
    // its parent's branch list.
    if (children_.empty() && parent_) std::erase(parent_->branches_, this);
    child->parent_ = nullptr;
    // The parent's reference goes to the pool: the child outlives any call-back that removed it.
    child->autorelease();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    // Detaching edits children_ and may run onExit code that removes siblings, so the loop walks a
    // copy and skips those that have already left.
    const std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot)
        if (child->parent_ == this) detachChild(child, true);
}

void Node::removeFromParent() {
    // The parent pointer names the node that really holds this one, so no container lookup is
    // needed.
    if (parent_) parent_->detachChild(this, true);
}

Node* Node::getChildByTag(int tag) const {
    // Searches direct children only, in drawing order: of two with the same tag, the one with the
    // lower z-order is returned.
    for (Node* child : getChildren())
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren())
        if (child->name_ == name) return child;
    return nullptr;
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    // std::sort does not keep the order of equal elements, so arrival decides between equal
    // z-orders. Without it, overlapping siblings could swap places.
    std::sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
        return l->localZOrder_ != r->localZOrder_ ? l->localZOrder_ < r->localZOrder_ : l->arrival_ < r->arrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return children_;
}

std::size_t Node::getChildrenCount() const { return children_.size(); }

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    // Gives null when the topmost node is not a Scene, as in a subtree that has not been attached
    // yet.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    // Only marks the parent, so many changes in a row cost a single sort.
    if (parent_) parent_->childrenDirty_ = true;
}

// --- geometry ---

void Node::setPosition(const Vec2& p) {
    // The old value stays on refusal. A NaN let in here would spread through the transforms of the
    // whole subtree.
    if (!finite(p.x) || !finite(p.y)) {
        warn("engine", "setPosition: non-finite position refused (node '%s')", name_.c_str());
        return;
    }
    position_ = p;
}

void Node::setPosition(float x, float y) { setPosition(Vec2(x, y)); }
void Node::setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
void Node::setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

void Node::setAnchorPoint(const Vec2& anchor) {
    if (!finite(anchor.x) || !finite(anchor.y)) {
        warn("engine", "setAnchorPoint: non-finite anchor refused (node '%s')", name_.c_str());
        return;
    }
    anchor_ = anchor;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }

void Node::setContentSize(const Size& size) {
    if (!finite(size.width) || !finite(size.height)) {
        warn("engine", "setContentSize: non-finite size refused (node '%s')", name_.c_str());
        return;
    }
    contentSize_ = size;
}

void Node::setScale(float s) { setScale(s, s); }

void Node::setScale(float sx, float sy) {
    // Both axes are checked before either is stored, so a refused call never changes just one of
    // them.
    if (!finite(sx) || !finite(sy)) {
        warn("engine", "setScale: non-finite scale refused (node '%s')", name_.c_str());
        return;
    }
    scaleX_ = sx;
    scaleY_ = sy;
}

void Node::setScaleX(float sx) { setScale(sx, scaleY_); }
void Node::setScaleY(float sy) { setScale(scaleX_, sy); }

void Node::setRotation(float degrees) {
    if (!finite(degrees)) {
        warn("engine", "setRotation: non-finite rotation refused (node '%s')", name_.c_str());
        return;
    }
    rotation_ = degrees;
}

AffineTransform Node::getNodeToParentTransform() const {
    // The pivot is the anchor in the node's own points, and origin is where it lands in the
    // parent. For size 100 x 50, anchor (0.5, 0.5), position (10, 20) and the anchor ignored,
    // pivot is (50, 25) and origin (60, 45).
    const Vec2 pivot(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    const Vec2 origin = ignoreAnchor_ ? position_ + pivot : position_;
    float cosR = 1.0f, sinR = 0.0f;
    if (rotation_ != 0.0f) {
        const float radians = rotation_ * kPi / 180.0f;
        cosR = std::cos(radians);
        sinR = std::sin(radians);
    }
    // translate(origin) · rotate(clockwise) · scale · translate(-pivot)
    AffineTransform t;
    // With y up, positive degrees turn clockwise: at 90 the node's x axis (1, 0) maps to (0, -1),
    // straight down.
    t.a = cosR * scaleX_;
    t.b = -sinR * scaleX_;
    t.c = sinR * scaleY_;
    t.d = cosR * scaleY_;
    // Chosen so that the pivot lands exactly on origin. In the example above, scale 2 without
    // rotation gives tx = 60 - 100 = -40, so the node spans -40 to 160 around 60.
    t.tx = origin.x - (t.a * pivot.x + t.c * pivot.y);
    t.ty = origin.y - (t.b * pivot.x + t.d * pivot.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is applied on the outside of what has been gathered so far. Nothing is cached,
    // so the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Rect Node::getBoundingBox() const {
    const AffineTransform t = getNodeToParentTransform();
    // All four corners are needed, because rotation or a negative scale can make any of them the
    // extreme. A 100 x 50 node at (0, 0), anchor (0, 0), turned 90 degrees covers about x 0 to 50
    // and y -100 to 0.
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}),
                             t.apply({contentSize_.width, contentSize_.height}), t.apply({0, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- running state ---

void Node::onEnter() {
    // Set before the children are entered: a child added by an onEnter is then entered by
    // attachChild at once, and the loop's running_ test keeps it from entering twice.
    running_ = true;
    // A snapshot: an onEnter may add or remove siblings.
    const std::vector<Node*> snapshot = getChildren();
    for (Node* child : snapshot)
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
    const std::vector<Node*> snapshot = getChildren();
    for (Node* child : snapshot)
        if (child->parent_ == this && child->running_) child->onExit();
    // Cleared last, so children leave while their parent still counts as running, the reverse of
    // onEnter.
    running_ = false;
}

void Node::cleanupRecursive() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (Node* child : children_) child->cleanupRecursive();
}

// --- actions ---

Action* Node::runAction(ActionPtr action) {
    if (!action) return nullptr;
    return scheduler().addAction(this, std::move(action));
}

void Node::stopAllActions() { scheduler().removeAllActions(this); }

void Node::stopAction(Action* action) { scheduler().removeAction(this, action); }

// The scheduler lowers the counter as soon as an action is killed, even if its entry is swept
// later.
std::size_t Node::getNumberOfRunningActions() const { return actionCount_; }

// --- scheduling ---

void Node::scheduleUpdate() { scheduler().scheduleUpdate(this); }
void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }
void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    scheduler().schedule(this, std::move(callback), interval, false, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // One-shot and repeating timers share one set of keys per node, so either kind replaces the
    // other under the same key.
    scheduler().schedule(this, std::move(callback), delay, true, key);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(this, key); }
void Node::unscheduleAllCallbacks() { scheduler().unscheduleAll(this); }
bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(this, key); }

// --- drawing ---

void Node::draw(RenderQueue&, const AffineTransform&, std::uint8_t) {}

void Node::visit(RenderQueue& queue, const AffineTransform& parentTransform, std::uint8_t parentOpacity) {
    if (!visible_) return;
    // A course's hundreds of coins are leaves, nearly all off screen: their corners lie within
    // reach of where their anchor lands, whatever their turn and scale, so the bound decides
    // without the turn's sine and cosine what draw() would leave out of the list anyway.
    if (children_.empty() && queue.isLimited()) {
        const float reach = drawnReach();
        if (reach >= 0.0f) {
            const Vec2 pivot(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
            const Vec2 at = parentTransform.apply(ignoreAnchor_ ? position_ + pivot : position_);
            // The larger absolute scale covers both axes, and fabs keeps a mirrored node from
            // giving a negative reach. Reach 20 with scale (1, -2) gives 40, and an unrotated
            // parent at scale 0.5 makes rx 20.
            const float r = reach * std::max(std::fabs(scaleX_), std::fabs(scaleY_));
            const float rx = (std::fabs(parentTransform.a) + std::fabs(parentTransform.c)) * r;
            const float ry = (std::fabs(parentTransform.b) + std::fabs(parentTransform.d)) * r;
            if (!queue.mayShow(at.x - rx, at.y - ry, at.x + rx, at.y + ry)) return;
        }
    }
    const AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    // Opacity is multiplied level by level: a parent at 128 and a node at 128 hand 64 to the
    // contents.
    visitContents(queue, transform, combineOpacity(parentOpacity, opacity_));
}

void Node::arrangeForVisit() {
    if (!visible_) return;
    sortChildren();
    // Leaves (most of a course's hundreds of coins) have nothing to arrange, and each node's
    // order is its own, so the walk takes only the branches, in any order. A transition is only
    // ever the running scene, never a child, so its own override is not skipped.
    for (Node* child : branches_) child->arrangeForVisit();
}

void Node::visitContents(RenderQueue& queue, const AffineTransform& transform, std::uint8_t opacity) {
    sortChildren();
    std::size_t i = 0;
    // Relies on the sort above: the loop stops at the first z-order that is not negative, and the
    // second loop carries on from the same index. Z-orders -2, -1, 0, 3 draw two children, the
    // node, then two more.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(queue, transform, opacity);
    draw(queue, transform, opacity);
    for (; i < children_.size(); ++i) children_[i]->visit(queue, transform, opacity);
}

// --- Scene and Layer ---

namespace {
// Full screen, with the position naming the lower-left corner and scaling pivoting on the centre.
void makeFullScreen(Node* node) {
    // The size is read once, when init runs.
    node->setContentSize(Stage::visibleSize());
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setIgnoreAnchorPointForPosition(true);
}
}  // namespace

Scene* Scene::create() { return createAndInit<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    makeFullScreen(this);
    return true;
}

Layer* Layer::create() { return createAndInit<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    makeFullScreen(this);
    return true;
}

}  // namespace eng
